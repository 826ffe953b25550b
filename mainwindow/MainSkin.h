#pragma once
// The main window's skin pictures: every file the window shows is loaded once, at the load, and
// kept for the run; controls are given the picture by name and never read the file again. A
// file that cannot be loaded leaves an empty picture; the controls then draw a plain stand-in
// of their own, so a missing file never leaves a hole or stops the window.

#include <QHash>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <array>

class MainSkin {
public:
    static constexpr int kMenuItems = 5;

    // The files in the order LoadSkinPictures reads them (menu pictures last).
    static QStringList fileNames();
    static QString menuPictureName(int item, bool hover);

    // Loads every picture from folder (AppPath + "/Bitmaps"); never fails.
    void LoadSkinPictures(const QString &folder);

    // The picture of that file name; an empty pixmap when it could not be loaded.
    QPixmap picture(const QString &fileName) const { return m_pictures.value(fileName); }
    bool has(const QString &fileName) const { return !picture(fileName).isNull(); }
    QString folder() const { return m_folder; }

    // Entries 0 to 4 hold the menu items' pictures; entry 5 stays empty.
    std::array<QPixmap, 6> MenuPictures;
    std::array<QPixmap, 6> MenuHoverPictures;

private:
    QString m_folder;
    QHash<QString, QPixmap> m_pictures;
};

// The Left of each option menu item in twips: one row from the first item, each the previous
// item's Left plus its Width plus 240.
QVector<int> menuItemLefts(int firstLeftTwips, const QVector<int> &widthsTwips);
