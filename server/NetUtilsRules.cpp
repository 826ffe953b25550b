/*
 * Pure rules used by the network utilities. They build and choose the local-address entries, check
 * IPv4 text, cut an address out of the outside pages' answers, and decide where the second address
 * comes from and whether a check restarts the server.
 */
#include "server/NetUtilsRules.h"

namespace NetUtilsRules {

QStringList pickIpv4(const QList<QHostAddress> &addresses)
{
    QStringList outside;
    QStringList loopback;
    // Entries that are not IPv4 are skipped before the loopback test, and a text already in its
    // group is not added twice.
    for (const QHostAddress &a : addresses) {
        if (a.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        QStringList &list = a.isLoopback() ? loopback : outside;
        const QString text = a.toString();
        if (!list.contains(text))
            list << text;
    }
    return outside.isEmpty() ? loopback : outside;
}

QString placeholderEntry(int addressCount)
{
    return QStringLiteral("IP ") + QString::number(addressCount + 1);
}

int chosenEntry(int entryCount, int firstIpIndex)
{
    if (firstIpIndex >= 0 && firstIpIndex < entryCount)
        return firstIpIndex;
    return 0;
}

ListenChoice listenAddress(const QStringList &entries, int chosen)
{
    ListenChoice out;
    const QString wanted = entries.value(chosen);
    if (isValidIpv4(wanted)) {
        out.address = wanted;
        return out;
    }
    // fellBack is set even when no valid entry follows, and then the address stays empty.
    out.fellBack = true;
    for (const QString &entry : entries) {
        if (isValidIpv4(entry)) {
            out.address = entry;
            break;
        }
    }
    return out;
}

bool isValidIpv4(const QString &text)
{
    const QStringList parts = text.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &p : parts) {
        if (p.isEmpty() || p.size() > 3 || (p.size() > 1 && p.startsWith(u'0')))
            return false;
        for (const QChar c : p) {
            if (c < u'0' || c > u'9')
                return false;
        }
        if (p.toInt() > 255)
            return false;
    }
    return true;
}

QString addressFromAddressPage(const QString &answer)
{
    return isValidIpv4(answer) ? answer : QString();
}

QString addressFromWhatIsMyIp(const QString &answer)
{
    // The prefix and suffix together take 26 characters. An answer of 38 characters therefore
    // yields the 12 characters from index 11 to 22, and an answer of 26 or fewer yields nothing.
    if (answer.size() <= 26)
        return {};
    const QString address = answer.mid(11, answer.size() - 26);
    return isValidIpv4(address) ? address : QString();
}

SecondIpSource secondIpSource(const CheckIpInput &in)
{
    if (in.useSecondIp != 1)
        return SecondIpSource::None;
    // A stopped server with manual entry off looks the address up. On the button's refresh with
    // manual entry on, `getip2(0)` decides between Lookup and Stored.
    if (in.refresh || (!in.serverRunning && in.manualSecondIp == 0))
        return in.lookupChosen || in.manualSecondIp == 0 ? SecondIpSource::Lookup : SecondIpSource::Stored;
    return SecondIpSource::Typed;
}

bool restartNeeded(const CheckIpInput &in, const QString &localAddress, const QString &secondAddress,
                   const QString &currentIp)
{
    if (!in.serverRunning)
        return false;
    if (localAddress != currentIp && in.useSecondIp == 0)
        return true;
    return !in.refresh && secondAddress != currentIp && in.useSecondIp == 1;
}

} // namespace NetUtilsRules
