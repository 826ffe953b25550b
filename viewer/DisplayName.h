#pragma once
// File names as the window shows them. A name may hold a new line or other control
// characters, which would break a one-line label; they are shown as "\uFFFD". A name too long
// for its place is shortened at its end with "…", so the user sees that it goes on.

#include <QFontMetrics>
#include <QString>

namespace displayname {

// The name with every control character replaced, for one line of text.
QString oneLine(const QString &name);
// oneLine(name), shortened with "…" to fit widthPx in the given font.
QString elided(const QString &name, const QFontMetrics &metrics, int widthPx);
// A text for a place that takes "&" for the mark of a shortcut key (a frame's title): every
// "&" doubled, so that it shows as written.
QString withoutMnemonic(const QString &text);

} // namespace displayname
