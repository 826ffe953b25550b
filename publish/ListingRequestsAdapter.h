#pragma once
// The listing requests that a settings save sends, for the settings module, over the listing
// client. The entry text travels between the two as a query fragment ("&email=...&pname=...")
// whose values are percent-encoded, so it splits back into the same fields whatever the boxes
// hold.

#include "common/SettingsHooks.h"
#include "publish/ListingClient.h"

class ListingRequestsAdapter : public ListingRequests {
public:
    explicit ListingRequestsAdapter(ListingClient &client) : m_client(client) {}

    QString ListingText() override;
    bool ListingSet(const QString &user, const QString &pass, const QString &listingText) override;
    bool ListingNewIP(const QString &user, const QString &pass) override;
    bool ListingOffline(const QString &user, const QString &pass) override;

    static QString encodeEntry(const ListingClient::Pairs &entry);
    // The fields of an encoded entry text; a part without "=" is a key with an empty value.
    static ListingClient::Pairs decodeEntry(const QString &text);

private:
    ListingClient &m_client;
};
