/*
 * Carries the settings module's listing requests to the listing client. ListingText turns the
 * client's field pairs into entry text, and ListingSet turns the text back into pairs before
 * sending. The two announcements pass straight through.
 */
#include "publish/ListingRequestsAdapter.h"

#include <QUrl>

// Each pair starts with "&": {("email", "a b")} gives "&email=a%20b", and no pairs give an empty
// string.
QString ListingRequestsAdapter::encodeEntry(const ListingClient::Pairs &entry)
{
    QString text;
    for (const auto &kv : entry)
        text += u'&' + QString::fromLatin1(QUrl::toPercentEncoding(kv.first)) + u'='
            + QString::fromLatin1(QUrl::toPercentEncoding(kv.second));
    return text;
}

// Empty parts, such as the one before the leading "&", are skipped; only the first "=" splits a
// part.
ListingClient::Pairs ListingRequestsAdapter::decodeEntry(const QString &text)
{
    ListingClient::Pairs entry;
    for (const QString &part : text.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        const QString key = eq < 0 ? part : part.left(eq);
        const QString value = eq < 0 ? QString() : part.mid(eq + 1);
        entry.append({QUrl::fromPercentEncoding(key.toUtf8()), QUrl::fromPercentEncoding(value.toUtf8())});
    }
    return entry;
}

QString ListingRequestsAdapter::ListingText()
{
    return encodeEntry(m_client.ListingText());
}

bool ListingRequestsAdapter::ListingSet(const QString &user, const QString &pass, const QString &listingText)
{
    return m_client.ListingSet(user, pass, decodeEntry(listingText));
}

bool ListingRequestsAdapter::ListingNewIP(const QString &user, const QString &pass)
{
    return m_client.ListingNewIP(user, pass);
}

bool ListingRequestsAdapter::ListingOffline(const QString &user, const QString &pass)
{
    return m_client.ListingOffline(user, pass);
}
