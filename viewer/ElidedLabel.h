#pragma once
// A one-line label that keeps its whole text and shows as much of it as fits, ending in "…"
// when it is cut; the whole text is then its tooltip.

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void fit();

    QString m_fullText;
};
