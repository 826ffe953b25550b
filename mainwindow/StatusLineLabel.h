#pragma once
// The status line under the picture: it holds the whole text and shows as much as fits, cut
// with an ellipsis, so a long hover help or error does not stop mid-word at the label's edge.

#include <QLabel>
#include <QString>

class StatusLineLabel : public QLabel {
public:
    using QLabel::QLabel;

    void setFullText(const QString &text)
    {
        if (text == m_full)
            return;
        m_full = text;
        showFitting();
    }
    QString fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        showFitting();
    }

private:
    void showFitting()
    {
        ensurePolished();
        QString line = m_full;
        line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
        setText(fontMetrics().elidedText(line, Qt::ElideRight, width()));
    }

    QString m_full;
};
