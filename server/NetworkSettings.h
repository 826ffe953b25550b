#pragma once
// The stored settings the network utilities read (and the two they change): an interface so
// that the settings model stays the one owner of the values. `NetworkSettingsValues` is the
// plain version for tests and for callers without a settings model.

#include <QString>

class NetworkSettings {
public:
    virtual ~NetworkSettings() = default;

    virtual int UseSecondIp() const = 0;     // [Options] "usesecondip"
    virtual void setUseSecondIp(int value) = 0;
    virtual int ManualSecondIp() const = 0;  // [Options] "manusecondip"
    virtual QString SecondIp() const = 0;    // [Options] "secondip" as loaded
    virtual int FirstIpIndex() const = 0;    // [Options] "usefirstip"
    virtual void setFirstIpIndex(int value) = 0;
    virtual int KeepConnection() const = 0;  // [Options] "plfegeconnect"
    virtual int Reconnection() const = 0;    // [Options] "reconnection"
    virtual QString RasConnection() const = 0; // [Options] "rasconnection"
    virtual int ShowMessages() const = 0;    // [Options] "schowerr_var"
};

struct NetworkSettingsValues : NetworkSettings {
    int useSecondIp = 0;
    int manualSecondIp = 0;
    QString secondIp;
    int firstIpIndex = 0;
    int keepConnection = 0;
    int reconnection = 0;
    QString rasConnection;
    int showMessages = 1;

    int UseSecondIp() const override { return useSecondIp; }
    void setUseSecondIp(int value) override { useSecondIp = value; }
    int ManualSecondIp() const override { return manualSecondIp; }
    QString SecondIp() const override { return secondIp; }
    int FirstIpIndex() const override { return firstIpIndex; }
    void setFirstIpIndex(int value) override { firstIpIndex = value; }
    int KeepConnection() const override { return keepConnection; }
    int Reconnection() const override { return reconnection; }
    QString RasConnection() const override { return rasConnection; }
    int ShowMessages() const override { return showMessages; }
};
