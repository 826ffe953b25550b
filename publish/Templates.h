#pragma once
// Page templates: a text with an on-line block and an off-line block between HTML-comment
// markers, and "%%name%%" placeholders. Processing cuts the block that does not fit the
// server's state, fills the placeholders and writes the result under htdocs/temp.
// Templates are handled as bytes: markers and placeholders are ASCII, and whatever encoding
// the user's page is in passes through untouched. Inserted values are written as UTF-8.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace Templates {

inline const QByteArray kAppletStart = "<!-- APPLET Start //-->";
inline const QByteArray kAppletEnd = "<!-- APPLET Ende //-->";
inline const QByteArray kOfflineStart = "<!-- OFFLINE Start //-->";
inline const QByteArray kOfflineEnd = "<!-- OFFLINE Ende //-->";

using Fill = QPair<QByteArray, QByteArray>;  // placeholder, value

// Removes the off-line block while running, else the applet block; at most one block.
QByteArray CutTemplateBlock(const QByteArray &text, bool running);
// Replaces each placeholder in turn over the whole text, left to right; an inserted value is
// not scanned again by the same step, but later steps do see it.
QByteArray applyFills(QByteArray text, const QList<Fill> &fills);

// The whole file, or an empty text when it cannot be read.
QByteArray readTemplate(const QString &path);
// Replaces the file whole (AtomicWrite); false, with the old file kept and the reason logged,
// when it could not be written.
bool writeProcessed(const QString &path, const QByteArray &text);
// htdocs/temp under the program folder, created when missing and given the shipped style
// sheet when it has none (restoreStyleSheet); empty when it cannot be made.
QString tempFolder(const QString &appPath);
// Copies the shipped style sheet (htdocs/style.css) into htdocs/temp when that has none: every
// page links it, and the server serves it from there. One that is there stays as it is. False
// when it is missing and could not be put there.
bool restoreStyleSheet(const QString &appPath);

} // namespace Templates
