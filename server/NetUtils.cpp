/*
 * Gathers the computer's addresses into the address controls and finds the Internet address
 * through two outside pages. During the address check it compares both with the server's current
 * address to decide on a restart. Hooks supply the language texts, the address source, the service
 * hosts and the test numbers, and each falls back to a default when unset. DnsCheck stores its
 * list and ticked entry, which ListenAddress reads right after, and CheckIP runs ListenAddress and
 * then secondAddress, which may call FindInternetIP. The dial-up parts log failures and count
 * failed redials in ReconnectRetries.
 */
#include "server/NetUtils.h"

#include "common/AppState.h"
#include "common/EventLog.h"
#include "common/Ini.h"
#include "platform/Dialup.h"
#include "server/NetUtilsRules.h"
#include "server/NetworkAddresses.h"
#include "server/NetworkControls.h"
#include "common/NetworkRequests.h"
#include "server/NetworkSettings.h"
#include "common/Waits.h"
#include "common/Messages.h"

#include <QRandomGenerator>

using NetUtilsRules::SecondIpSource;

NetUtils::NetUtils(NetworkRequests &requests, NetworkSettings &settings, NetworkControls &controls,
                   Dialup &dialup)
    : m_requests(requests), m_settings(settings), m_controls(controls), m_dialup(dialup)
{
}

void NetUtils::setHooks(NetUtilsHooks hooks) { m_hooks = std::move(hooks); }

QString NetUtils::text(const char *key) const
{
    const QString k = QString::fromLatin1(key);
    // Without a language hook the key itself is the text.
    return m_hooks.languageText ? m_hooks.languageText(QStringLiteral("main"), k) : k;
}

ServiceHosts NetUtils::hosts() const
{
    // Without the hook the hosts are read from the settings file again on each call, so a changed
    // file takes effect at the next request.
    return m_hooks.serviceHosts ? m_hooks.serviceHosts() : ServiceHosts::read(app().IniFile);
}

int NetUtils::testNumber() const
{
    // Without the hook the number comes from the global generator, in 0..99999.
    return m_hooks.testNumber ? m_hooks.testNumber() : int(QRandomGenerator::global()->bounded(100000));
}

void NetUtils::showError(const QString &message)
{
    app().prompts().ask(message, PromptButtons::Ok, PromptIcon::Critical);
}

QStringList NetUtils::collectAddresses(bool logProgress, bool *waitLogged)
{
    const QStringList found =
        m_hooks.hostAddresses ? m_hooks.hostAddresses() : NetworkAddresses::hostIpv4Addresses();
    QStringList entries;
    for (const QString &address : found) {
        // While the server is not running the wait is shown and the windows stay alive.
        if (!app().flags.ServerRunning) {
            // Only DnsCheck asks for the log line, which is written again for each address;
            // waitLogged tells DnsCheck to close the wait with a result line.
            if (logProgress) {
                LogStatus(QStringLiteral("DNS-Check -> please wait ..."));
                if (waitLogged)
                    *waitLogged = true;
            }
            YieldOnce();
        }
        entries << address;
    }
    return entries;
}

int NetUtils::tickChosen(const QStringList &entries, const std::function<bool(int)> &tick)
{
    // The stored index is tried first. When the control rejects it (say index 4 in a list of 3
    // entries), chosenEntry gives 0, which is stored back in the settings before it is ticked.
    int index = m_settings.FirstIpIndex();
    if (!tick(index)) {
        index = NetUtilsRules::chosenEntry(int(entries.size()), index);
        m_settings.setFirstIpIndex(index);
        tick(index);
    }
    return index;
}

QString NetUtils::DnsCheck()
{
    bool waitLogged = false;
    QStringList entries = collectAddresses(true, &waitLogged);
    // The placeholder after the real addresses keeps the list from ever being empty: two addresses
    // give "IP 3" as the third entry.
    entries << NetUtilsRules::placeholderEntry(int(entries.size()));
    m_controls.setLocalAddresses(entries);
    const int index = tickChosen(entries, [this](int i) { return m_controls.tickLocalAddress(i); });
    // Kept for ListenAddress, which reads this list and tick right after DnsCheck returns.
    m_localEntries = entries;
    m_localIndex = index;
    // The wait lines end with the check's result, so the log never stops at "please wait".
    if (waitLogged) {
        const QString done = m_hooks.languageText ? m_hooks.languageText(QStringLiteral("Program"), QStringLiteral("DnsCheckDone"))
                                                  : QString();
        LogStatus((done.isEmpty() ? QStringLiteral("DNS-Check -> done, address:") : done) + u' ' + entries.value(index));
    }
    return entries.value(index);
}

QString NetUtils::ListenAddress(bool logFallBack)
{
    const QString chosen = DnsCheck();
    // The "IP n" entry stands for an address still to come (a dial-up line); a start with it,
    // or with an entry the computer no longer has, serves on the first real address instead
    // of not listening at all. The address check moves the server once the address is there.
    const NetUtilsRules::ListenChoice choice = NetUtilsRules::listenAddress(m_localEntries, m_localIndex);
    // With no real address in the list, DnsCheck's choice itself is returned, which may be the
    // placeholder.
    if (choice.address.isEmpty())
        return chosen;
    if (choice.fellBack && logFallBack)
        LogStatus(Messages::text("NotALocalAddress", "%1 is not an address of this computer; listening on %2").arg(chosen, choice.address));
    return choice.address;
}

QString NetUtils::DnsCheckWizard()
{
    const QStringList entries = collectAddresses(false, nullptr);
    m_controls.setWizardAddresses(entries);
    const int index = tickChosen(entries, [this](int i) { return m_controls.selectWizardAddress(i); });
    return entries.value(index);
}

QString NetUtils::secondAddress(int source)
{
    // Only Lookup and Stored write the `txtip` control, while Typed reads it as it stands.
    switch (SecondIpSource(source)) {
    case SecondIpSource::None: return {};
    case SecondIpSource::Lookup: {
        const QString found = FindInternetIP();
        m_controls.setSecondAddress(found);
        return found;
    }
    case SecondIpSource::Stored: {
        QString stored = ReadIni(app().IniFile, QStringLiteral("Options"), QStringLiteral("secondip"));
        if (stored.isEmpty())
            stored = QStringLiteral("127.0.0.1");
        m_controls.setSecondAddress(m_settings.SecondIp());
        return stored;
    }
    case SecondIpSource::Typed: return m_controls.secondAddress();
    }
    return {};
}

void NetUtils::restartServer()
{
    if (m_hooks.stopWebcam)
        m_hooks.stopWebcam();
    WaitMilliseconds(250);
    if (m_hooks.startWebcam)
        m_hooks.startWebcam();
}

void NetUtils::CheckIP(bool refresh)
{
    // The flag keeps a second check out while this one yields in the lookups. No path returns
    // early after it is set, so it is always cleared at the end.
    if (IpCheckBusy)
        return;
    IpCheckBusy = true;
    // The status line shown before the check is put back afterwards, unless the server was
    // restarted.
    QString savedStatus = app().lblDriver.text();
    LogStatus(QStringLiteral("IP check."));
    if (app().flags.ServerRunning && m_settings.KeepConnection() == 1)
        MaintainConnection();
    const QString local = ListenAddress(false);

    NetUtilsRules::CheckIpInput in;
    in.serverRunning = app().flags.ServerRunning;
    in.useSecondIp = m_settings.UseSecondIp();
    in.manualSecondIp = m_settings.ManualSecondIp();
    in.refresh = refresh;
    in.lookupChosen = m_controls.lookupChosen();
    const QString second = secondAddress(int(NetUtilsRules::secondIpSource(in)));

    // The lookups above yield; the server may have stopped meanwhile.
    in.serverRunning = app().flags.ServerRunning;
    if (NetUtilsRules::restartNeeded(in, local, second, app().CurrentIp)) {
        restartServer();
        savedStatus.clear();
    }
    if (!savedStatus.isEmpty())
        LogStatus(savedStatus);
    IpCheckBusy = false;
}

void NetUtils::get_sec_ip_Click()
{
    AppFlags &flags = app().flags;
    flags.SecondIpLookup = true;
    const int saved = m_settings.UseSecondIp();
    // With UseSecondIp forced to 1 and refresh true, restartNeeded matches neither of its clauses,
    // so the button never restarts the server. The stored setting is put back afterwards.
    m_settings.setUseSecondIp(1);
    CheckIP(true);
    m_settings.setUseSecondIp(saved);
    flags.SecondIpLookup = false;
}

QString NetUtils::FindInternetIP()
{
    const ServiceHosts h = hosts();
    const QString first = m_requests.requestWindow(h.addressPage(testNumber()));
    // A "-1" reply counts as a failed request. Any other reply that is no valid address moves on
    // to the second page, and a log line is written only when that reply was not empty.
    if (first != u"-1") {
        const QString address = NetUtilsRules::addressFromAddressPage(first);
        if (!address.isEmpty())
            return address;
        if (!first.isEmpty())
            LogStatus(Messages::text("AddressPageInvalid", "The address page answered no valid address."));
    }
    // A stop request skips the second page.
    if (app().flags.StopRequested)
        return {};
    const QString second = m_requests.requestWindow(h.whatIsMyIpPage(testNumber()));
    // Only a failed second request shows the error box. An invalid answer is just logged and
    // returns empty.
    if (second == u"-1") {
        if (m_settings.ShowMessages() == 1)
            showError(QStringLiteral("Can't locate Internet-IP !"));
        return {};
    }
    const QString address = NetUtilsRules::addressFromWhatIsMyIp(second);
    if (address.isEmpty() && !second.isEmpty())
        LogStatus(Messages::text("WhatIsMyIpInvalid", "The what-is-my-IP page answered no valid address."));
    return address;
}

void NetUtils::CheckInternet()
{
    const ServiceHosts h = hosts();
    // Without the product's host there is nothing to check against; saying that the
    // Internet cannot be reached would be wrong.
    if (!h.hasServiceHost()) {
        LogStatus(Messages::text("ReachabilitySkipped", "Reachability check skipped: no service host is set."));
        return;
    }
    const QString reply = m_requests.hiddenRequest(h.dummyPage(testNumber()), kCheckInternetTicks, h.dummyPage());
    // The error box appears only when messages are on and keeping the line alive is off.
    if (reply == u"-1" && m_settings.ShowMessages() == 1 && m_settings.KeepConnection() == 0)
        showError(text("Fehler23"));
}

void NetUtils::MaintainConnection()
{
    const QString address = hosts().portalPage(testNumber());
    // Without a portal page nothing keeps the line busy, and redialling a line that may
    // well be up would only drop it.
    if (address.isEmpty()) {
        LogStatus(Messages::text("KeepAliveSkipped", "Maintainence of connection skipped: no portal page is set."));
        return;
    }
    // Any reply other than "-1" means the line answered, and nothing more is done.
    if (m_requests.hiddenRequest(address, kMaintainTicks) != u"-1")
        return;
    LogStatus(QStringLiteral("Maintainence of connection failed."));
    if (m_settings.Reconnection() == 1)
        Reconnect(m_settings.RasConnection());
}

void NetUtils::Reconnect(const QString &entry)
{
    LogStatus(QStringLiteral("automatical reconnect starts"));
    const DialResult result = m_dialup.dial(entry);
    // A successful dial clears the count of failed redials.
    if (result.ok) {
        ReconnectRetries = 0;
        return;
    }
    if (!result.error.isEmpty())
        LogStatus(Messages::text("DialupFailed", "Dial-up: %1").arg(result.error));
    LogStatus(QStringLiteral("Reconnect failed !"));
    // The count is read before it grows, so the first failure only logs, and the message box
    // appears from the second failure in a row on.
    if (ReconnectRetries > 0 && m_settings.ShowMessages() == 1)
        showError(text("Fehler24") + u'\n' + QStringLiteral("Retry: ") + QString::number(ReconnectRetries));
    ++ReconnectRetries;
}

void NetUtils::ListDialupEntries()
{
    const DialupList list = m_dialup.listEntries();
    QStringList names;
    for (const QString &name : list.names) {
        // Empty names are dropped, so a list made only of empty names counts as none.
        if (!name.isEmpty())
            names << name;
    }
    if (!list.ok && !list.error.isEmpty())
        LogStatus(Messages::text("DialupFailed", "Dial-up: %1").arg(list.error));
    // With nothing left, the list holds a single "nothing found" entry and is disabled together
    // with `einwahl`.
    if (names.isEmpty()) {
        m_controls.setDialupEntries({QStringLiteral("nothing found")}, false);
        return;
    }
    m_controls.setDialupEntries(names, true);
}
