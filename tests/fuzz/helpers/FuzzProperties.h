#pragma once
// The properties the fuzz targets check, shared by the libFuzzer entry points and by the
// ordinary test that replays their corpora on every build. Each returns an empty text when
// the property holds, else what went wrong.

#include <QString>

#include <cstddef>
#include <cstdint>

namespace FuzzProperties {

// The input is a byte stream a client sends. It is cut into requests once whole and once in
// pieces (sizes drawn from the input itself), as a connection would receive it: both must
// give the same requests and the same verdict, and an incomplete request must always fit the
// buffer a connection keeps. A refusal has the same status both ways.
QString requestParser(const uint8_t *data, size_t size);

// The input's first line is "section<TAB>key<TAB>value", the rest an INI file. Writing that
// one key must change no other key's value, and the written value must read back, also
// after the document went to bytes and back.
QString iniWrite(const uint8_t *data, size_t size);

// The input is a JPEG file, decoded at 1/8 as a thumbnail is: from a file, where a progressive
// picture is read without the AC scans the reduced transform never uses. A comment segment
// after the start marker first moves the file's first scan towards the end of the filter's
// first block (how far before it, the input's size decides), so that the scans after it come
// where scans are left out, and so that a small input reaches that too. The decode must end
// Ok, Unreadable or TooLarge; one the whole decode from memory reads must be Ok too; and an Ok
// picture must be one a decode of every scan gives: without coefficients guessed for what is
// missing, as the scans left out are, or as the whole decode guesses them (a decode that read
// the file again with every scan after a failure).
QString eighthDecode(const uint8_t *data, size_t size);

} // namespace FuzzProperties
