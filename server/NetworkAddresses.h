#pragma once
// The computer's own IPv4 addresses, as the local-address list shows them.

#include <QStringList>

namespace NetworkAddresses {

// The IPv4 addresses of the interfaces that are up, in the system's order; the loopback
// address only when there is no other.
QStringList hostIpv4Addresses();

} // namespace NetworkAddresses
