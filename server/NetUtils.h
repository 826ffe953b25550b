#pragma once
// The network utilities of the server: the local-address list (`DnsCheck`, `DnsCheckWizard`),
// the Internet address (`FindInternetIP`), the periodic address check that restarts the
// server when its address changed (`CheckIP`), the reachability check at start
// (`CheckInternet`), keeping a dial-up line alive and redialling it (`MaintainConnection`,
// `Reconnect`), and the dial-up entries (`ListDialupEntries`).
//
// The outside pages come from the [Services] settings; a page whose host is not set counts
// as failed at once, without network traffic.

#include "common/ServiceHosts.h"

#include <QString>
#include <QStringList>
#include <functional>

class Dialup;
class NetworkControls;
class NetworkRequests;
class NetworkSettings;

struct NetUtilsHooks {
    // The server's stop and start, for the restart after an address change.
    std::function<void()> stopWebcam;
    std::function<void()> startWebcam;
    // A text of the language file, [section] key.
    std::function<QString(const QString &section, const QString &key)> languageText;
    // The computer's IPv4 addresses; by default the interfaces'.
    std::function<QStringList()> hostAddresses;
    // The outside hosts; by default read from the settings file at each use.
    std::function<ServiceHosts()> serviceHosts;
    // The "test" number of each address; by default random 0..99999.
    std::function<int()> testNumber;
};

class NetUtils {
public:
    // Count-downs of the hidden browser, in 500 ms ticks.
    static constexpr int kCheckInternetTicks = 30;
    static constexpr int kMaintainTicks = 50;

    NetUtils(NetworkRequests &requests, NetworkSettings &settings, NetworkControls &controls, Dialup &dialup);

    void setHooks(NetUtilsHooks hooks);

    QString DnsCheck();
    QString DnsCheckWizard();
    // The address the server listens on: `DnsCheck`'s choice when it is one of the computer's
    // addresses, else the first real one (with one line in the event log when `logFallBack`).
    QString ListenAddress(bool logFallBack);
    void CheckIP(bool refresh);
    // The second-address button: looks the second address up (or reads it) whatever
    // `UseSecondIp` holds, without restarting the server.
    void get_sec_ip_Click();
    QString FindInternetIP();
    void CheckInternet();
    void MaintainConnection();
    void Reconnect(const QString &entry);
    void ListDialupEntries();

    bool IpCheckBusy = false;
    int ReconnectRetries = 0; // failed redials in a row; the server start resets it

private:
    // `waitLogged` learns whether a "please wait" line went to the event log.
    QStringList collectAddresses(bool logProgress, bool *waitLogged);
    int tickChosen(const QStringList &entries, const std::function<bool(int)> &tick);
    QString secondAddress(int source);
    void restartServer();
    QString text(const char *key) const;
    ServiceHosts hosts() const;
    int testNumber() const;
    void showError(const QString &message);

    NetworkRequests &m_requests;
    NetworkSettings &m_settings;
    NetworkControls &m_controls;
    Dialup &m_dialup;
    NetUtilsHooks m_hooks;
    QStringList m_localEntries;  // the local-address list of the last DnsCheck
    int m_localIndex = 0;        // and its ticked entry
};
