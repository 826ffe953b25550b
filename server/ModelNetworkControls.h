#pragma once
// The network utilities' controls as the option controls of the settings model: the address
// check list `txtip1`, the second address `txtip` with `getip2`, and the dial-up list
// `rascombo` with `einwahl`. The wizard's address list `List1` is not an option control; it is
// kept here and announced, for the wizard to show.

#include "server/NetworkControls.h"

#include <QObject>

class ModelNetworkControls : public QObject, public NetworkControls {
    Q_OBJECT
public:
    using QObject::QObject;

    void setLocalAddresses(const QStringList &entries) override;
    bool tickLocalAddress(int index) override;
    void setWizardAddresses(const QStringList &entries) override;
    bool selectWizardAddress(int index) override;
    QString secondAddress() const override;
    void setSecondAddress(const QString &text) override;
    bool lookupChosen() const override;
    void setDialupEntries(const QStringList &entries, bool enabled) override;

    QStringList wizardAddresses() const { return m_wizardAddresses; }
    int selectedWizardAddress() const { return m_wizardSelected; }

signals:
    void wizardAddressesChanged(const QStringList &entries, int selected);

private:
    QStringList m_wizardAddresses;
    int m_wizardSelected = -1;
};
