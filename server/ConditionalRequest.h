#pragma once
// Whether a conditional request names the picture the server is about to send. A client that
// holds a picture says so with the validators it was sent: the entity tag (If-None-Match) or
// the Last-Modified date (If-Modified-Since). Only a validator that names the very picture
// earns "not modified"; any other date or tag gets the picture, since the client's copy is
// something else. When both are sent, the entity tag decides, as HTTP asks.

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace ConditionalRequest {

// The validators a request carries, as sent; empty when absent.
struct Validators {
    QByteArray ifModifiedSince;
    QByteArray ifNoneMatch;
    bool any() const { return !ifModifiedSince.isEmpty() || !ifNoneMatch.isEmpty(); }
};

// Seconds since 1970 (UTC) of an HTTP date in any of the three forms HTTP allows
// ("Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
// "Sun Nov  6 08:49:37 1994"); nothing when the text is no such date.
std::optional<qint64> parseHttpDate(QByteArrayView text);

// Whether an If-None-Match list names the tag: "*", or one of its quoted tags with or without
// the weak mark "W/".
bool etagListMatches(QByteArrayView list, QByteArrayView etag);

// Whether the request asks for the picture only if there is none at all (If-None-Match: *):
// while there is a current picture, whichever it is, its answer is "not modified".
bool asksForNoneAtAll(const Validators &request);

// Whether the client holds the picture whose answer carries `lastModified` and `etag`. A date
// must equal the picture's own: a client asking with an older or a later date holds another
// picture (or made the date up), and gets this one.
bool holdsPicture(const Validators &request, QByteArrayView lastModified, QByteArrayView etag);

} // namespace ConditionalRequest
