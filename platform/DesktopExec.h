#pragma once
// The Exec line of a desktop entry (the freedesktop desktop-entry rules): arguments in
// double quotes with '"', '`', '$' and '\' escaped, '%' doubled, and the string escapes of the
// entry file applied on top. Reading undoes both levels.

#include <QString>
#include <QStringList>
#include <optional>

namespace DesktopExec {

// One argument in quotes, as the quoting rules write it (before the file's string escapes).
QString quoteArgument(const QString &argument);
// The value to write after "Exec=": the program always quoted, other arguments quoted only when
// they hold a reserved character.
QString execValue(const QStringList &argv);
// The arguments of an Exec value as read from the file; nullopt when a quote is not closed.
// Field codes such as %f expand to nothing here.
std::optional<QStringList> parseExecValue(const QString &value);

} // namespace DesktopExec
