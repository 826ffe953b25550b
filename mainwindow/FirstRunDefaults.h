#pragma once
// The values the first run puts into the listing and upload boxes before the settings are
// written for the first time.

#include <QString>

namespace FirstRun {
// The overlay text of a new installation: a title line and the date and time.
QString defaultOverlayText();
// The listing user name: the machine id followed by one digit from 0 to 8.
QString defaultListingUser(const QString &machineId, int digit);
// A fresh listing password of 8 characters from the system's cryptographic random source.
// It is not derived from the machine id, which every listing request sends in the clear.
QString makeDefaultPassword();
// The characters a default password is made of: letters and digits that cannot be mistaken
// for each other when read aloud or copied by hand.
QString passwordAlphabet();
} // namespace FirstRun
