#pragma once
// The network utilities' settings read straight from the stored values, so that the settings
// store stays their one owner; the two values the utilities change are written back there.

#include "common/SettingsStore.h"
#include "server/NetworkSettings.h"

class MirrorNetworkSettings : public NetworkSettings {
public:
    int UseSecondIp() const override { return m().UseSecondIp; }
    void setUseSecondIp(int value) override { m().UseSecondIp = value; }
    int ManualSecondIp() const override { return m().ManualSecondIp; }
    QString SecondIp() const override { return m().SecondIp; }
    int FirstIpIndex() const override { return m().FirstIpIndex; }
    void setFirstIpIndex(int value) override { m().FirstIpIndex = value; }
    int KeepConnection() const override { return m().KeepConnection; }
    int Reconnection() const override { return m().Reconnection; }
    QString RasConnection() const override { return m().RasConnection; }
    int ShowMessages() const override { return m().ShowMessages; }

private:
    static SettingsMirror &m() { return settings().mirror; }
};
