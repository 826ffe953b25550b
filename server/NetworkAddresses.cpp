/*
 * Gathers the addresses of every interface that is up and leaves the choice of IPv4 strings, and
 * their form, to NetUtilsRules::pickIpv4.
 */
#include "server/NetworkAddresses.h"

#include "server/NetUtilsRules.h"

#include <QNetworkInterface>

namespace NetworkAddresses {

QStringList hostIpv4Addresses()
{
    QList<QHostAddress> addresses;
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &i : interfaces) {
        // Interfaces that are down are skipped, so their addresses never reach the list.
        if (!i.flags().testFlag(QNetworkInterface::IsUp))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries())
            addresses << e.ip();
    }
    return NetUtilsRules::pickIpv4(addresses);
}

} // namespace NetworkAddresses
