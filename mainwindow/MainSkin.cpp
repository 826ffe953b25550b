/*
 * Loads the main window's skin pictures into a table keyed by file name, and works out the Left of
 * each option menu item. LoadSkinPictures must run before picture or has can return anything but
 * empty pixmaps.
 */
#include "mainwindow/MainSkin.h"

#include "controls/SkinPictures.h"

#include <QVector>

QStringList MainSkin::fileNames()
{
    return {QStringLiteral("Anfasser_links.jpg"),    QStringLiteral("Options_dunkel.jpg"),
            QStringLiteral("Options_hell.jpg"),      QStringLiteral("Anfasser_rechts.jpg"),
            QStringLiteral("Camera_dunkel.jpg"),     QStringLiteral("Camera_hell.jpg"),
            QStringLiteral("Camera.jpg"),            QStringLiteral("Options.jpg"),
            QStringLiteral("button_play.jpg"),       QStringLiteral("button_play_hell.jpg"),
            QStringLiteral("button_play_gedr.jpg"),  QStringLiteral("button_stop.jpg"),
            QStringLiteral("button_stop_hell.jpg"),  QStringLiteral("button_stop_gedr.jpg"),
            QStringLiteral("Exit.jpg"),              QStringLiteral("Exit_hell.jpg"),
            QStringLiteral("Mini.jpg"),              QStringLiteral("Mini_hell.jpg"),
            QStringLiteral("btn_user_log.jpg"),      QStringLiteral("btn_user_log_hell.jpg"),
            QStringLiteral("btn_user_log_getr.jpg"), QStringLiteral("Dreher_point.jpg"),
            QStringLiteral("Dreher_point_hell.jpg"), QStringLiteral("Logo.jpg"),
            QStringLiteral("Logo_hell.jpg"),         QStringLiteral("black.jpg"),
            QStringLiteral("info.jpg"),              QStringLiteral("statusbg.jpg"),
            QStringLiteral("statusbg2.jpg"),         QStringLiteral("wizard.jpg"),
            QStringLiteral("wizard_hell.jpg")};
}

QString MainSkin::menuPictureName(int item, bool hover)
{
    // Item 2 with hover gives "menue2hell.jpg", and without hover "menue2dunkel.jpg".
    return QStringLiteral("menue") + QString::number(item)
         + (hover ? QStringLiteral("hell.jpg") : QStringLiteral("dunkel.jpg"));
}

void MainSkin::LoadSkinPictures(const QString &folder)
{
    m_folder = folder;
    // Clearing the table first means that a reload from another folder drops the previous folder's
    // pictures instead of mixing the two sets.
    m_pictures.clear();
    for (const QString &name : fileNames())
        m_pictures.insert(name, QPixmap::fromImage(readPictureFile(folder + u'/' + name)));
    // Only indexes 0 to kMenuItems - 1 are filled, so the last entry of both arrays stays an empty
    // pixmap.
    for (int i = 0; i < kMenuItems; ++i) {
        MenuPictures[size_t(i)] = QPixmap::fromImage(readPictureFile(folder + u'/' + menuPictureName(i, false)));
        MenuHoverPictures[size_t(i)] = QPixmap::fromImage(readPictureFile(folder + u'/' + menuPictureName(i, true)));
        // The menu items are skin buttons too: every pointer move asks for their pictures by name.
        m_pictures.insert(menuPictureName(i, false), MenuPictures[size_t(i)]);
        m_pictures.insert(menuPictureName(i, true), MenuHoverPictures[size_t(i)]);
    }
}

QVector<int> menuItemLefts(int firstLeftTwips, const QVector<int> &widthsTwips)
{
    QVector<int> lefts;
    // Empty widths give no items rather than a lone first Left.
    if (widthsTwips.isEmpty())
        return lefts;
    lefts << firstLeftTwips;
    for (int j = 1; j < widthsTwips.size(); ++j)
        lefts << lefts.at(j - 1) + widthsTwips.at(j - 1) + 240;
    return lefts;
}
