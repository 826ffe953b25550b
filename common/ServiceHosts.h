#pragma once
// The outside web pages the server talks to. Their hosts are settings of ours, kept in the
// [Services] section of Webcam.ini, which the program reads but never writes: the user fills
// them in by hand. An empty (or unusable) value switches the feature off; the callers then
// answer as failed at once, without any network traffic.
//
// Keys (all optional):
//   ServiceHost  = the product's service host: listing service, address page, dummy page,
//                  user page and default off-line picture live below it
//   WhatIsMyIp   = a public page whose title holds the caller's Internet address
//   PortalPage   = a public page loaded to keep a dial-up line busy
//   HomePage     = the product's home page (tray menu)
// A value without a scheme gets "http://"; only http and https are accepted.

#include <QString>

class ServiceHosts {
public:
    static constexpr const char *kSection = "Services";

    // Reads the four keys; a value that is not a usable address is logged and left empty.
    static ServiceHosts read(const QString &iniFile);
    // The canonical form of one configured value ("http://host[:port][/path]" without a
    // trailing slash), or empty when it is empty or not a usable http(s) address.
    static QString normalise(const QString &value);
    // Appends the query key "test" with the number, as "?test=n" or "&test=n".
    static QString withTestKey(const QString &address, int testNumber);

    ServiceHosts() = default;
    ServiceHosts(QString serviceHost, QString whatIsMyIp, QString portalPage, QString homePage);

    bool hasServiceHost() const { return !m_serviceHost.isEmpty(); }
    QString serviceHost() const { return m_serviceHost; }
    QString homePage() const { return m_homePage; }

    // Each address below is empty when its host is not configured.
    QString addressPage(int testNumber) const;   // "/ip.php4?test=n"
    QString dummyPage() const;                   // "/dummy.html", without the query
    QString dummyPage(int testNumber) const;     // "/dummy.html?test=n"
    QString listingPage() const;                 // "/j9/what.php4", the caller adds the query
    QString userPage(const QString &user) const; // "/j9/?user=" and the user name
    QString offlinePicture() const;              // "/j9/offline.jpg"
    QString whatIsMyIpPage(int testNumber) const;
    QString portalPage(int testNumber) const;

private:
    QString below(const QString &path) const;

    QString m_serviceHost;
    QString m_whatIsMyIp;
    QString m_portalPage;
    QString m_homePage;
};
