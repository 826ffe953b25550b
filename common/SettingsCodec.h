#pragma once
// The text forms of values in Webcam.ini: the lenient and strict number readers, the width
// checks of 16-bit and 32-bit stored values, decimal texts, and the "vbcrlf" line-break form.

#include <QString>
#include <optional>

namespace SettingsCodec {

// The number at the start of the text, rounded half to even; 0 when there is none.
long long lenient(const QString &text);
// The whole text as one number (blanks around allowed), rounded; nullopt when it is not one.
std::optional<long long> strict(const QString &text);

// A server port: the whole text (blanks around allowed) as a whole number from 1 to 65535.
std::optional<int> serverPort(const QString &text);

// A stored value of that width takes the number, or the assignment fails (nullopt).
std::optional<int> fit16(long long v);
std::optional<int> fit32(long long v);

// Decimal text of a double without trailing zeros ("5", "2.5").
QString decimalText(double v);
// Decimal text of a single-precision value, seven significant digits ("18.66667").
QString singleText(float v);

// Every line break (CR LF, or a lone CR or LF) as the six letters "vbcrlf".
QString encodeLineBreaks(const QString &text);
// Every "vbcrlf" (exact case) as CR LF.
QString decodeLineBreaks(const QString &text);
// The longest start of the text whose encoded form fits into the file's 254 characters,
// never cutting a line break in half.
QString limitLineBreakText(const QString &text);
// Line breaks normalised to CR LF, as a multi-line box holds them.
QString crlfText(const QString &text);

} // namespace SettingsCodec
