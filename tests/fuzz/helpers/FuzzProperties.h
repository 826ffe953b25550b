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

} // namespace FuzzProperties
