/*
 * Bridges the settings code's listing requests to the listing client. encodePairs turns the
 * client's key/value pairs into one text for ListingText, and decodePairs turns that text back
 * into pairs for ListingSet. The other two requests pass straight through.
 */
#include "server/ListingRequestsAdapter.h"

#include "publish/ListingClient.h"

#include <QStringList>
#include <QUrl>

// Percent-encoding both sides keeps any "=" or "&" inside a key or value from splitting the text:
// the pair ("a b", "x&y") becomes "a%20b=x%26y".
QString ListingRequestsAdapter::encodePairs(const Pairs &pairs)
{
    QStringList parts;
    for (const auto &kv : pairs)
        parts << QString::fromLatin1(QUrl::toPercentEncoding(kv.first)) + u'='
                + QString::fromLatin1(QUrl::toPercentEncoding(kv.second));
    return parts.join(u'&');
}

ListingRequestsAdapter::Pairs ListingRequestsAdapter::decodePairs(const QString &text)
{
    Pairs pairs;
    // Empty parts are skipped. A part without "=" gives its whole text as key with an empty value,
    // and only the first "=" splits a part, so "k=a=b" keeps "a=b" as value.
    for (const QString &part : text.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        const QString key = eq < 0 ? part : part.left(eq);
        const QString value = eq < 0 ? QString() : part.mid(eq + 1);
        pairs.append({QUrl::fromPercentEncoding(key.toLatin1()), QUrl::fromPercentEncoding(value.toLatin1())});
    }
    return pairs;
}

QString ListingRequestsAdapter::ListingText()
{
    return encodePairs(m_client.ListingText());
}

bool ListingRequestsAdapter::ListingSet(const QString &user, const QString &pass, const QString &listingText)
{
    return m_client.ListingSet(user, pass, decodePairs(listingText));
}

bool ListingRequestsAdapter::ListingNewIP(const QString &user, const QString &pass)
{
    return m_client.ListingNewIP(user, pass);
}

bool ListingRequestsAdapter::ListingOffline(const QString &user, const QString &pass)
{
    return m_client.ListingOffline(user, pass);
}
