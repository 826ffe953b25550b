#pragma once
// The option controls the network utilities fill and read: the local-address check list
// `txtip1`, the second address `txtip` with its choice `getip2`, the dial-up entries `rascombo`
// with the check box `einwahl`, and the wizard's address list `List1`. The main window binds
// them to its widgets; `NetworkControlsValues` keeps them in memory (tests, no window).

#include <QString>
#include <QStringList>

class NetworkControls {
public:
    virtual ~NetworkControls() = default;

    // `txtip1`: replaces the entries; ticking answers false when there is no such entry.
    virtual void setLocalAddresses(const QStringList &entries) = 0;
    virtual bool tickLocalAddress(int index) = 0;

    // `List1` of the set-up wizard, the same way.
    virtual void setWizardAddresses(const QStringList &entries) = 0;
    virtual bool selectWizardAddress(int index) = 0;

    // `txtip`, and whether `getip2(0)` (look the address up) is the chosen option.
    virtual QString secondAddress() const = 0;
    virtual void setSecondAddress(const QString &text) = 0;
    virtual bool lookupChosen() const = 0;

    // `rascombo` gets the entries with the first one selected; `enabled` also applies to
    // the dial-up check box `einwahl`.
    virtual void setDialupEntries(const QStringList &entries, bool enabled) = 0;
};

struct NetworkControlsValues : NetworkControls {
    QStringList localAddresses;
    int tickedLocal = -1;
    QStringList wizardAddresses;
    int selectedWizard = -1;
    QString txtip;
    bool getip2Lookup = true;
    QStringList dialupEntries;
    bool dialupEnabled = true;

    void setLocalAddresses(const QStringList &entries) override
    {
        localAddresses = entries;
        tickedLocal = -1;
    }
    bool tickLocalAddress(int index) override { return pick(localAddresses, index, tickedLocal); }
    void setWizardAddresses(const QStringList &entries) override
    {
        wizardAddresses = entries;
        selectedWizard = -1;
    }
    bool selectWizardAddress(int index) override { return pick(wizardAddresses, index, selectedWizard); }
    QString secondAddress() const override { return txtip; }
    void setSecondAddress(const QString &text) override { txtip = text; }
    bool lookupChosen() const override { return getip2Lookup; }
    void setDialupEntries(const QStringList &entries, bool enabled) override
    {
        dialupEntries = entries;
        dialupEnabled = enabled;
    }

private:
    static bool pick(const QStringList &entries, int index, int &chosen)
    {
        if (index < 0 || index >= entries.size())
            return false;
        chosen = index;
        return true;
    }
};
