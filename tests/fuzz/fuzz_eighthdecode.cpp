// libFuzzer entry point; built by tools/fuzz.sh with clang. Aborts when the property fails.

#include "helpers/FuzzProperties.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString error = FuzzProperties::eighthDecode(data, size);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "property failed: %s\n", qPrintable(error));
        std::abort();
    }
    return 0;
}
