#pragma once
// The texts of the current language file that the program keeps in memory, by section and
// key, as [main] "Fehler14" names them. A missing key gives the empty text.

#include <QHash>
#include <QString>

class LanguageTexts {
public:
    QString text(const QString &section, const QString &key) const
    {
        return m_texts.value(id(section, key));
    }
    void set(const QString &section, const QString &key, const QString &text) { m_texts.insert(id(section, key), text); }
    void clear() { m_texts.clear(); }
    int size() const { return int(m_texts.size()); }

    // The captions of the overlay list's first two rows ([OV] "ovpic_cap", "ovtxt_cap").
    QString PicOverlayCaption;
    QString TextOverlayCaption;

private:
    static QString id(const QString &section, const QString &key) { return section.toLower() + u'\n' + key.toLower(); }
    QHash<QString, QString> m_texts;
};
