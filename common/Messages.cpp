/*
 * Turns message keys into texts of the loaded language, falling back to the English wording given
 * at the call. textIn reads the settings store's loaded texts, and text fixes the section to
 * [Messages]. reason finds an English refusal in the table and translates it through text, while
 * the begin and end pointers let the key lists enumerate the table.
 */
#include "common/Messages.h"

#include "common/SettingsStore.h"

#include <iterator>

namespace Messages {

namespace {
// The request parser and the settings file's reader name their refusals in English and know
// no language; their words are turned into the chosen language where a line shows them.
constexpr Reason kReasons[] = {
    {"control character in the request line", "WhyControlInRequestLine"},
    {"not an HTTP request", "WhyNotHttp"},
    {"malformed method", "WhyMalformedMethod"},
    {"malformed HTTP version", "WhyMalformedVersion"},
    {"HTTP version not supported", "WhyVersionNotSupported"},
    {"method not implemented", "WhyMethodNotImplemented"},
    {"duplicate Content-Length", "WhyDuplicateLength"},
    {"bad request body length", "WhyBadBodyLength"},
    {"expectation not supported", "WhyExpectation"},
    {"transfer coding not implemented", "WhyTransferCoding"},
    {"folded header line", "WhyFoldedHeader"},
    {"header line without a colon", "WhyHeaderWithoutColon"},
    {"empty header name", "WhyEmptyHeaderName"},
    {"white space before a header's colon", "WhySpaceBeforeColon"},
    {"malformed header name", "WhyMalformedHeaderName"},
    {"control character in a header", "WhyControlInHeader"},
    {"request header too long", "WhyHeaderTooLong"},
    {"line not ended by CR LF", "WhyNoCrLf"},
    {"request line too long", "WhyRequestLineTooLong"},
    {"request too long", "WhyRequestTooLong"},
    {"request target is not a path", "WhyTargetNotPath"},
    {"malformed request target", "WhyMalformedTarget"},
    {"HTTP/1.1 request without Host", "WhyNoHost"},
    {"more than one Host", "WhyTwoHosts"},
    {"malformed Host", "WhyMalformedHost"},
    {"it is a folder", "WhyIsFolder"},
    {"it is not a plain file", "WhyNotPlainFile"},
};
} // namespace

// The two pointers span the whole kReasons array and are meant to be used as a pair.
const Reason *reasonsBegin() { return std::begin(kReasons); }
const Reason *reasonsEnd() { return std::end(kReasons); }

QString reason(const QString &english)
{
    // A linear, case-sensitive, exact match: "it is a folder" becomes the [Messages] WhyIsFolder
    // text, or stays English when that text is empty. Any wording not in the table is returned
    // unchanged.
    for (const Reason &r : kReasons)
        if (english == QLatin1String(r.english))
            return text(r.key, r.english);
    return english;
}

QString textIn(const char *section, const char *key, const char *english)
{
    const QString loaded = settings().texts.text(QLatin1String(section), QLatin1String(key));
    // An empty loaded text counts as missing, so a language file cannot blank out a message; it
    // always falls back to the English.
    return loaded.isEmpty() ? QString::fromUtf8(english) : loaded;
}

QString text(const char *key, const char *english)
{
    return textIn("Messages", key, english);
}

} // namespace Messages
