#pragma once
// The help topics of the current language: every ".txt" file below the language folder, at
// any depth, named by its path relative to that folder without the extension ("Tips/Server").
// No widgets: the help page shows what these functions find.

#include <QString>
#include <QStringList>

namespace HelpTopics {
// Adds the files of folder (and, with recurse, of its sub-folders, where the search meets
// them) whose lower-cased name matches pattern to results; returns how many were added.
int FindFiles(const QString &folder, QStringList &results, const QString &pattern, bool recurse);
// The topic names of the files found below folder, in the order found.
QStringList topicNames(const QString &folder);
// The names that contain text, compared without regard to case; all of them for empty text.
QStringList filter(const QStringList &names, const QString &text);
// The text of a topic file; nullopt-like false when it cannot be read.
bool readTopic(const QString &folder, const QString &topic, QString *text);
} // namespace HelpTopics
