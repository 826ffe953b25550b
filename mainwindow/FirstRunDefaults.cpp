/*
 * Builds the first run's default listing values: a fixed overlay text, a user name made of the
 * machine id and one digit, and a random password of 8 characters.
 */
#include "mainwindow/FirstRunDefaults.h"

#include <QRandomGenerator>

namespace FirstRun {

QString defaultOverlayText() { return QStringLiteral("Corvala J9\r\n%DATE%, %TIME%"); }

QString defaultListingUser(const QString &machineId, int digit)
{
    // qBound clamps the digit, so 12 gives the id followed by "8" and -3 gives it followed by "0".
    return machineId + QString::number(qBound(0, digit, 8));
}

QString passwordAlphabet()
{
    return QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
}

QString makeDefaultPassword()
{
    const QString alphabet = passwordAlphabet();
    QRandomGenerator *random = QRandomGenerator::system();
    QString password;
    for (int i = 0; i < 8; ++i)
        password += alphabet.at(int(random->bounded(quint32(alphabet.size()))));
    return password;
}

} // namespace FirstRun
