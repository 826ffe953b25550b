/*
 * Draws up to three horizontal meters and a motion marker, with a rate label above them. Each
 * setter stores its value, clamped where it is a level, and calls update(), so the next paintEvent
 * draws every change. paintEvent asks meterRect where each meter goes in the current layout mode.
 * The label's text is rebuilt from the rate and the unit whenever either one changes.
 */
#include "mainwindow/StatusMeterPanel.h"

#include "mainwindow/SkinPalette.h"

#include <QLabel>
#include <QPainter>

namespace {
constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kBarTop = 30;
constexpr int kBarHeight = 10;
} // namespace

StatusMeterPanel::StatusMeterPanel(const QPixmap &fill, QWidget *parent)
    : QWidget(parent), m_fill(fill), m_label2(new QLabel(this))
{
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setStyleSheet(QStringLiteral("color: #E6EDF3; font: bold 11px 'Liberation Sans'; background: transparent;"));
    m_label2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The label is 138 pixels less both margins, 122 pixels wide, and does not follow the panel's
    // width.
    m_label2->setGeometry(kMargin, 6, 138 - 2 * kMargin, 18);
    showRate();
}

void StatusMeterPanel::LayoutStatusMeters(bool threeMeters)
{
    m_three = threeMeters;
    update();
}

void StatusMeterPanel::setFill(const QPixmap &fill)
{
    m_fill = fill;
    update();
}

QRect StatusMeterPanel::meterRect(int index) const
{
    const int count = m_three ? 3 : 2;
    // In two-meter mode index 0 maps to slot -1 and gets an empty rect, so paintEvent skips the
    // motion meter; indices 1 and 2 take slots 0 and 1.
    const int slot = m_three ? index : index - 1;
    if (slot < 0)
        return {};
    // Example: a 138-pixel panel with three meters gives (138 - 16 - 12) / 3 = 36 pixels each, at
    // x 8, 50 and 92.
    const int w = (width() - 2 * kMargin - (count - 1) * kGap) / count;
    return QRect(kMargin + slot * (w + kGap), kBarTop, w, kBarHeight);
}

void StatusMeterPanel::setMeter(int index, int value)
{
    // Indices outside 0 to 2 are ignored, and an unchanged clamped value returns early so no
    // repaint is queued.
    if (index < 0 || index > 2 || m_values[size_t(index)] == qBound(0, value, 100))
        return;
    m_values[size_t(index)] = qBound(0, value, 100);
    update();
}

void StatusMeterPanel::setMarker(int percent)
{
    m_marker = qBound(0, percent, 100);
    update();
}

void StatusMeterPanel::setPicsPerSecondText(const QString &text)
{
    m_rate = text;
    showRate();
}

void StatusMeterPanel::setRateUnit(const QString &unit)
{
    m_unit = unit;
    showRate();
}

QString StatusMeterPanel::shownRate() const { return m_label2->text(); }

void StatusMeterPanel::showRate()
{
    // With no unit loaded yet the label shows the bare rate.
    const QString shown = m_unit.isEmpty() ? m_rate : m_rate + QLatin1Char(' ') + m_unit;
    if (m_label2->text() != shown)
        m_label2->setText(shown);
}

void StatusMeterPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 3; ++i) {
        const QRect r = meterRect(i);
        if (r.isEmpty())
            continue;
        p.setPen(Qt::NoPen);
        p.setBrush(SkinPalette::Ink);
        p.drawRoundedRect(r, 3, 3);
        // The fill is proportional: 50 on a 36-pixel meter gives 18 pixels. Only a part of the
        // fill picture as wide as the fill is drawn, so the picture is cut rather than squeezed
        // sideways.
        const QRect filled(r.left(), r.top(), r.width() * m_values.at(size_t(i)) / 100, r.height());
        if (filled.width() > 0) {
            if (!m_fill.isNull())
                p.drawPixmap(filled, m_fill, QRect(0, 0, filled.width(), m_fill.height()));
            else
                p.fillRect(filled, SkinPalette::Teal);
        }
    }
    if (m_three) {
        const QRect r = meterRect(0);
        // The marker is a 2-pixel line at the same proportion along the motion meter, reaching 3
        // pixels above and below it.
        const int x = r.left() + r.width() * m_marker / 100;
        p.setPen(QPen(SkinPalette::Coral, 2));
        p.drawLine(x, r.top() - 3, x, r.bottom() + 3);
    }
}
