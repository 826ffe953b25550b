/*
 * Stores an option control's state. Each setter compares first, stores, then emits its own signal
 * followed by changed.
 */
#include "common/OptionControl.h"

#include "common/Numbers.h"

OptionControl::OptionControl(const QString &name, Kind kind, QObject *parent)
    : QObject(parent), m_kind(kind)
{
    setObjectName(name);
}

void OptionControl::setValue(double value)
{
    // Only sliders are clamped. With a range of 0 to 10, setValue(12) stores 10; the range starts
    // at 0 to 0, so before setRange any slider value becomes 0.
    if (m_kind == Kind::Slider) {
        // The slider keeps its value inside 0..MaxValue, as its Value property does.
        if (value < m_minimum)
            value = m_minimum;
        if (value > m_maximum)
            value = m_maximum;
    }
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(m_value);
    emit changed();
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int OptionControl::intValue() const { return int(j9::roundToInt(m_value)); }

void OptionControl::setText(const QString &text)
{
    // A limiter takes precedence over maxLength, and a maxLength of 0 keeps the whole text.
    const QString t = m_limiter ? m_limiter(text) : m_maxLength > 0 ? text.left(m_maxLength) : text;
    if (m_kind == Kind::ComboBox) {
        // A combo box's text chooses the equal entry, or no entry when none is equal.
        const int index = int(m_items.indexOf(t));
        if (index != m_listIndex) {
            m_listIndex = index;
            emit listIndexChanged(index);
        }
    }
    if (t == m_text)
        return;
    m_text = t;
    emit textChanged(m_text);
    emit changed();
}

void OptionControl::setCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit captionChanged(caption);
    emit changed();
}

void OptionControl::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged(enabled);
    emit changed();
}

void OptionControl::setVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    emit visibleChanged(visible);
    emit changed();
}

void OptionControl::clear()
{
    // An already empty list with no selection emits nothing.
    const bool had = !m_items.isEmpty() || m_listIndex != -1;
    m_items.clear();
    m_ticked.clear();
    m_listIndex = -1;
    if (m_kind == Kind::ComboBox)
        m_text.clear();
    if (!had)
        return;
    emit itemsChanged();
    emit changed();
}

void OptionControl::addItem(const QString &item, bool ticked)
{
    // Duplicates are accepted, and each add signals.
    m_items.append(item);
    m_ticked.append(ticked);
    emit itemsChanged();
    emit changed();
}

void OptionControl::renameItems(const QStringList &texts)
{
    bool changed = false;
    // Texts beyond the current item count are ignored. Only itemsChanged is emitted.
    for (int i = 0; i < qMin(texts.size(), m_items.size()); ++i) {
        if (m_items.at(i) != texts.at(i)) {
            m_items[i] = texts.at(i);
            changed = true;
        }
    }
    if (changed)
        emit itemsChanged();
}

bool OptionControl::setListIndex(int index)
{
    // -1 is accepted and clears the selection; for a combo box it also empties the text.
    if (index < -1 || index >= m_items.size())
        return false;
    if (index == m_listIndex)
        return true;
    m_listIndex = index;
    if (m_kind == Kind::ComboBox)
        m_text = index >= 0 ? m_items.at(index) : QString();
    emit listIndexChanged(index);
    if (m_kind == Kind::ComboBox)
        emit textChanged(m_text);
    emit changed();
    return true;
}

bool OptionControl::isTicked(int index) const
{
    return index >= 0 && index < m_ticked.size() && m_ticked.at(index);
}

void OptionControl::setTicked(int index, bool ticked)
{
    if (index < 0 || index >= m_ticked.size() || m_ticked.at(index) == ticked)
        return;
    m_ticked[index] = ticked;
    emit tickedChanged(index, ticked);
    emit changed();
}

int OptionControl::lastTicked() const
{
    // Returns 0 both when no entry is ticked and when only entry 0 is.
    int last = 0;
    for (int i = 0; i < m_ticked.size(); ++i) {
        if (m_ticked.at(i))
            last = i;
    }
    return last;
}

void OptionControl::setRange(double minimum, double maximum)
{
    if (minimum == m_minimum && maximum == m_maximum)
        return;
    // The current value is not clamped here; the new range applies from the next setValue.
    m_minimum = minimum;
    m_maximum = maximum;
    emit rangeChanged();
    emit changed();
}

void OptionControl::setFillColor(uint32_t bgr)
{
    if (bgr == m_fillColor)
        return;
    m_fillColor = bgr;
    emit fillColorChanged(bgr);
    emit changed();
}

void OptionControl::setHeightTwips(int twips)
{
    if (twips == m_heightTwips)
        return;
    m_heightTwips = twips;
    emit geometryChanged();
    emit changed();
}

void OptionControl::setLeftTwips(int twips)
{
    if (twips == m_leftTwips)
        return;
    m_leftTwips = twips;
    emit geometryChanged();
    emit changed();
}
