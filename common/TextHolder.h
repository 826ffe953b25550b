#pragma once
// A named text that a window shows, such as the status line `lblmenue` or the driver label
// `lblDriver`. The engine writes it; the window binds a label to it.

#include <QObject>
#include <QString>

class TextHolder : public QObject {
    Q_OBJECT
public:
    explicit TextHolder(const QString &name, QObject *parent = nullptr)
        : QObject(parent) { setObjectName(name); }

    QString text() const { return m_text; }
    bool isVisible() const { return m_visible; }

    void setText(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        emit textChanged(m_text);
    }
    void setVisible(bool visible)
    {
        if (visible == m_visible)
            return;
        m_visible = visible;
        emit visibleChanged(visible);
    }

signals:
    void textChanged(const QString &text);
    void visibleChanged(bool visible);

private:
    QString m_text;
    bool m_visible = true;
};
