#pragma once
// Errors of the imaging kit as values: a code, the member that raised it and a text. Members
// return one instead of throwing, so the effect pass can skip a failing effect and go on.

#include <QString>
#include <cstdint>

namespace kit {

constexpr int32_t kInvalidParameter = 5;
constexpr int32_t kNoError = -2147220852;         // base of the imaging library's error numbers
constexpr int32_t kOutOfMemory = -2147220851;
constexpr int32_t kOperationAborted = -2147220838;

} // namespace kit

struct KitError {
    int32_t code = 0;  // 0: no error
    QString source;
    QString description;

    bool ok() const { return code == 0; }
    bool failed() const { return code != 0; }

    static KitError success() { return {}; }
    static KitError invalid(const QString &source, const QString &description)
    {
        return {kit::kInvalidParameter, source, description};
    }
    static KitError noImage(const QString &source) { return invalid(source, QStringLiteral("No Image Data")); }
    static KitError outOfMemory(const QString &source)
    {
        return {kit::kOutOfMemory, source, QStringLiteral("Out Of Memory")};
    }
};
