/*
 * Parses HTTP dates and If-None-Match lists and combines them into the not-modified decision.
 * holdsPicture checks the star form first, then any entity-tag list. Only when there is no tag
 * list does it compare the parsed If-Modified-Since date with the picture's Last-Modified, and the
 * two must be exactly equal. Dates pass through readForm, which tries the three forms in turn, and
 * are then checked by QDate and QTime.
 */
#include "server/ConditionalRequest.h"

#include <QDateTime>
#include <QTimeZone>

#include <cstdio>
#include <cstring>

namespace ConditionalRequest {

namespace {

int monthOf(const char *name)
{
    static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int i = 0; i < 12; ++i) {
        if (std::strcmp(name, kMonths[i]) == 0)
            return i + 1;
    }
    // 0 for an unknown name makes the QDate invalid, so parseHttpDate refuses the date.
    return 0;
}

struct Fields {
    int day = 0, year = -1, hour = -1, minute = -1, second = -1;
    char month[4] = {};
};

// One of the three forms, read whole (`consumed` must reach the end of the text).
bool readForm(const QByteArray &s, Fields &f)
{
    const int length = int(s.size());
    char weekday[10] = {};
    int consumed = -1;
    // IMF-fixdate: "Sun, 06 Nov 1994 08:49:37 GMT"
    if (std::sscanf(s.constData(), "%3[A-Za-z], %2d %3s %4d %2d:%2d:%2d GMT%n", weekday, &f.day, f.month, &f.year,
                    &f.hour, &f.minute, &f.second, &consumed) == 7 && consumed == length)
        return true;
    // RFC 850: "Sunday, 06-Nov-94 08:49:37 GMT"; a two-digit year is read as the nearest one
    // in the past century or this one.
    consumed = -1;
    if (std::sscanf(s.constData(), "%9[A-Za-z], %2d-%3[A-Za-z]-%2d %2d:%2d:%2d GMT%n", weekday, &f.day, f.month,
                    &f.year, &f.hour, &f.minute, &f.second, &consumed) == 7 && consumed == length) {
        // Year 94 becomes 1994 and 05 becomes 2005; 70 is the first two-digit year placed in the
        // 1900s.
        f.year += f.year < 70 ? 2000 : 1900;
        return true;
    }
    // asctime: "Sun Nov  6 08:49:37 1994"
    consumed = -1;
    return std::sscanf(s.constData(), "%3[A-Za-z] %3s %2d %2d:%2d:%2d %4d%n", weekday, f.month, &f.day, &f.hour,
                       &f.minute, &f.second, &f.year, &consumed) == 7
        && consumed == length;
}

} // namespace

std::optional<qint64> parseHttpDate(QByteArrayView text)
{
    const QByteArray s = text.trimmed().toByteArray();
    // The size cap and the NUL check make the C string that sscanf reads equal to the whole text,
    // so comparing consumed with length proves the text was read to its end.
    if (s.isEmpty() || s.size() > 64 || s.contains('\0'))
        return std::nullopt;
    Fields f;
    if (!readForm(s, f))
        return std::nullopt;
    const QDate date(f.year, monthOf(f.month), f.day);
    const QTime time(f.hour, f.minute, f.second);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, QTimeZone::utc()).toSecsSinceEpoch();
}

bool etagListMatches(QByteArrayView list, QByteArrayView etag)
{
    const QByteArrayView all = list.trimmed();
    // A bare star matches any present tag, but not an empty one.
    if (all == "*")
        return !etag.isEmpty();
    qsizetype pos = 0;
    while (pos < all.size()) {
        while (pos < all.size() && (all[pos] == ' ' || all[pos] == '\t' || all[pos] == ','))
            ++pos;
        if (all.sliced(pos).startsWith("W/"))
            pos += 2;
        // A list that ends in a separator, or holds anything but a quoted tag here, makes the
        // whole list fail to match.
        if (pos >= all.size() || all[pos] != '"')
            return false;
        const qsizetype close = all.indexOf('"', pos + 1);
        if (close < 0)
            return false;
        // A weak comparison: the weak mark does not count, the quoted text must be equal.
        if (all.sliced(pos, close + 1 - pos) == etag)
            return true;
        pos = close + 1;
    }
    return false;
}

bool asksForNoneAtAll(const Validators &request)
{
    return request.ifNoneMatch.trimmed() == "*";
}

bool holdsPicture(const Validators &request, QByteArrayView lastModified, QByteArrayView etag)
{
    if (asksForNoneAtAll(request))
        return true;
    if (!request.ifNoneMatch.isEmpty())
        return etagListMatches(request.ifNoneMatch, etag);
    if (request.ifModifiedSince.isEmpty())
        return false;
    const std::optional<qint64> asked = parseHttpDate(request.ifModifiedSince);
    const std::optional<qint64> picture = parseHttpDate(lastModified);
    // The weekday is read but never checked, and both dates must parse; only the two instants in
    // seconds are compared.
    return asked && picture && *asked == *picture;
}

} // namespace ConditionalRequest
