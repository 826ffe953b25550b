#pragma once
// The program's own messages (event-log lines, status-line texts, box texts that are not part of
// the option pages) in the chosen language: section [Messages] of the language file. Every
// engine layer may ask here, as it already asks the settings store for its texts. A message
// carries its English wording at the call site, so a line still reads well before the first
// language load and under a language file of the user's that lacks the key.

#include <QString>

namespace Messages {
// The text `key` of section `section` of the loaded language, or `english` when it has none.
QString textIn(const char *section, const char *key, const char *english);
// The [Messages] text `key` of the loaded language, or `english` when it has none.
QString text(const char *key, const char *english);
// A reason that a lower part of the program gave in English (why a request or a file was
// refused), in the loaded language; a reason it does not know stays as it came.
QString reason(const QString &english);
// The English reasons that have a text of their own, with their keys.
struct Reason {
    const char *english;
    const char *key;
};
const Reason *reasonsBegin();
const Reason *reasonsEnd();
} // namespace Messages
