#pragma once
// One option control of the main window as the engine sees it: its value, text, caption,
// enabled and visible state, list items with their tick marks, and a fill colour for swatches.
// The option pages bind their widgets to it both ways; the settings code and the enabling rules
// work on it without any widget. Every setter compares first and signals only a real change,
// which is how a programmatic change reaches a control's click or change handler exactly once.

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class OptionControl : public QObject {
    Q_OBJECT
public:
    enum class Kind {
        CheckBox,     // value 0 or 1
        OptionButton, // value 1 = chosen; one of a group
        TextBox,      // text
        ComboBox,     // items, listIndex, text
        CheckList,    // items, ticked, listIndex
        Slider,       // value between minimum and maximum
        Shape,        // fillColor (0x00BBGGRR)
        Label,        // caption, heightTwips, leftTwips
        Frame,        // caption, visible
        Button,       // caption, enabled
    };

    OptionControl(const QString &name, Kind kind, QObject *parent = nullptr);

    QString name() const { return objectName(); }
    Kind kind() const { return m_kind; }

    double value() const { return m_value; }
    void setValue(double value);
    int intValue() const;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible);

    // Longest text the box accepts; 0 means no limit. Typed text beyond it is cut, as a text
    // box with a maximum length does.
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int chars) { m_maxLength = chars; }
    // For boxes whose stored form is longer than their text (line breaks written as words):
    // cuts a text to what the file can give back. Replaces the plain length limit.
    void setTextLimiter(std::function<QString(const QString &)> limiter) { m_limiter = std::move(limiter); }

    QStringList items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    void clear();
    void addItem(const QString &item, bool ticked = false);
    // New texts for the first entries (as many as both have); ticks and the selection stay.
    void renameItems(const QStringList &texts);
    int listIndex() const { return m_listIndex; }
    // Out of range fails (returns false) and changes nothing, like a list's ListIndex.
    bool setListIndex(int index);
    bool isTicked(int index) const;
    void setTicked(int index, bool ticked);
    // The highest ticked entry, 0 when none is ticked.
    int lastTicked() const;

    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    void setRange(double minimum, double maximum);

    uint32_t fillColor() const { return m_fillColor; }
    void setFillColor(uint32_t bgr);

    int heightTwips() const { return m_heightTwips; }
    void setHeightTwips(int twips);
    int leftTwips() const { return m_leftTwips; }
    void setLeftTwips(int twips);

signals:
    void valueChanged(double value);
    void textChanged(const QString &text);
    void captionChanged(const QString &caption);
    void enabledChanged(bool enabled);
    void visibleChanged(bool visible);
    void itemsChanged();
    void listIndexChanged(int index);
    void tickedChanged(int index, bool ticked);
    void rangeChanged();
    void fillColorChanged(uint32_t bgr);
    void geometryChanged();
    // Any of the above; the option pages may listen to this one only.
    void changed();

private:
    Kind m_kind;
    double m_value = 0;
    QString m_text;
    QString m_caption;
    bool m_enabled = true;
    bool m_visible = true;
    int m_maxLength = 0;
    std::function<QString(const QString &)> m_limiter;
    QStringList m_items;
    QVector<bool> m_ticked;
    int m_listIndex = -1;
    double m_minimum = 0;
    double m_maximum = 0;
    uint32_t m_fillColor = 0xFFFFFF;
    int m_heightTwips = 0;
    int m_leftTwips = 0;
};
