#pragma once
// The decisions of the network utilities as pure functions: the local-address list and its
// chosen entry, where the second address comes from, when an address check restarts the
// server, and which answers of outside pages count as an address.

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>

namespace NetUtilsRules {

// The IPv4 addresses in their order, loopback ones only when there is nothing else.
QStringList pickIpv4(const QList<QHostAddress> &addresses);

// The entry that stands for an address the computer does not have yet: "IP " and the
// number of addresses plus 1.
QString placeholderEntry(int addressCount);

// The entry to tick: `firstIpIndex` when the list has it, else the first entry, which is the
// computer's first real address whenever it has one.
int chosenEntry(int entryCount, int firstIpIndex);

// The address a start listens on, from the local-address list and its chosen entry: the entry
// itself when it is one of the computer's addresses, else (the "IP n" placeholder, or an entry
// that is gone) the first real address. Empty when the list holds no real address at all.
struct ListenChoice {
    QString address;
    bool fellBack = false;  // the chosen entry could not be used
};
ListenChoice listenAddress(const QStringList &entries, int chosen);

// Four decimal numbers 0..255 joined by dots, nothing else (no blanks, signs, leading zeros).
bool isValidIpv4(const QString &text);

// The address on the product's address page: its whole title, when that is an address.
QString addressFromAddressPage(const QString &answer);
// The address on the what-is-my-IP page: the title without its 11-character prefix and its
// 15-character suffix, when that is an address.
QString addressFromWhatIsMyIp(const QString &answer);

enum class SecondIpSource {
    None,   // no second address is used
    Lookup, // looked up on the Internet
    Stored, // the stored [Options] "secondip"
    Typed,  // the text of `txtip` as it stands
};

struct CheckIpInput {
    bool serverRunning = false;
    int useSecondIp = 0;
    int manualSecondIp = 0;
    bool refresh = false;      // the second-address button asked for the check
    bool lookupChosen = false; // `getip2(0)`
};

SecondIpSource secondIpSource(const CheckIpInput &in);

// Whether the address check restarts the server: the local address changed while no second
// address is used, or (on a periodic check) the second address changed while one is used.
bool restartNeeded(const CheckIpInput &in, const QString &localAddress, const QString &secondAddress,
                   const QString &currentIp);

} // namespace NetUtilsRules
