#pragma once
// The text rules of the web requests: which page names count as an answer, how the title is
// read from a page, and the "test" key every address carries so that no cache in between can
// answer in place of the server.

#include <QByteArray>
#include <QString>
#include <functional>

namespace WebRequestText {

// A name is an answer unless it is shorter than 2 characters or begins with exactly "http" or
// exactly "HTTP" (the address a browser shows before the page has a title). "Http" passes.
bool passesTitleRule(const QString &name);

// The text of the page's first <title> element: entities decoded, runs of white space made
// one blank, trimmed. Empty when there is none. `contentType` supplies the charset when it
// names one; otherwise UTF-8, or Windows-1252 when the bytes are not valid UTF-8.
QString extractTitle(const QByteArray &body, const QByteArray &contentType = {});

// Decodes the HTML character references in a text (named ones of the common set and numeric).
QString decodeEntities(const QString &text);

// The address with "test=" and the number appended, unless its query has a "test" key already.
QString ensureTestKey(const QString &address, int testNumber);

// A random whole number from 0 to 99999.
int randomTestNumber();

using RandomSource = std::function<int()>;

} // namespace WebRequestText
