#pragma once
// The listing service's requests as the settings code asks for them after a save, served by
// the listing client. The listing entry travels between ListingText and ListingSet as one
// text: its pairs percent-encoded, "key=value" joined by "&", so that no value can break it.

#include "common/SettingsHooks.h"

#include <QList>
#include <QPair>

class ListingClient;

class ListingRequestsAdapter : public ListingRequests {
public:
    using Pairs = QList<QPair<QString, QString>>;

    explicit ListingRequestsAdapter(ListingClient &client) : m_client(client) {}

    QString ListingText() override;
    bool ListingSet(const QString &user, const QString &pass, const QString &listingText) override;
    bool ListingNewIP(const QString &user, const QString &pass) override;
    bool ListingOffline(const QString &user, const QString &pass) override;

    static QString encodePairs(const Pairs &pairs);
    static Pairs decodePairs(const QString &text);

private:
    ListingClient &m_client;
};
