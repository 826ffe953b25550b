/*
 * Drives the settings model's option controls for the network utilities, each looked up by name
 * through c(). The wizard's list and its selection live in this object and reach the wizard only
 * through wizardAddressesChanged.
 */
#include "server/ModelNetworkControls.h"

#include "common/SettingsStore.h"

namespace {

OptionControl &c(const char *name) { return settings().model().c(QLatin1String(name)); }

} // namespace

void ModelNetworkControls::setLocalAddresses(const QStringList &entries)
{
    OptionControl &list = c("txtip1");
    list.clear();
    for (const QString &entry : entries)
        list.addItem(entry);
}

bool ModelNetworkControls::tickLocalAddress(int index)
{
    OptionControl &list = c("txtip1");
    // An index outside the list ticks nothing and returns false, which lets tickChosen in the
    // network utilities fall back to another entry.
    if (index < 0 || index >= list.count())
        return false;
    list.setTicked(index, true);
    return true;
}

void ModelNetworkControls::setWizardAddresses(const QStringList &entries)
{
    m_wizardAddresses = entries;
    // A new list starts with no selection (-1), and that is announced together with the entries.
    m_wizardSelected = -1;
    emit wizardAddressesChanged(m_wizardAddresses, m_wizardSelected);
}

bool ModelNetworkControls::selectWizardAddress(int index)
{
    // An out-of-range index changes nothing and sends no signal.
    if (index < 0 || index >= m_wizardAddresses.size())
        return false;
    m_wizardSelected = index;
    emit wizardAddressesChanged(m_wizardAddresses, m_wizardSelected);
    return true;
}

QString ModelNetworkControls::secondAddress() const
{
    return c("txtip").text();
}

void ModelNetworkControls::setSecondAddress(const QString &text)
{
    c("txtip").setText(text);
}

bool ModelNetworkControls::lookupChosen() const
{
    // The lookup counts as chosen only when `getip2(0)` holds exactly 1.
    return c("getip2(0)").intValue() == 1;
}

void ModelNetworkControls::setDialupEntries(const QStringList &entries, bool enabled)
{
    OptionControl &list = c("rascombo");
    list.clear();
    for (const QString &entry : entries)
        list.addItem(entry);
    // The first entry is shown selected, and `einwahl` is enabled or disabled together with the
    // list.
    list.setListIndex(0);
    list.setEnabled(enabled);
    c("einwahl").setEnabled(enabled);
}
