#include "common/Messages.h"

#include "common/SettingsStore.h"

namespace Messages {

QString text(const char *key, const char *english)
{
    const QString loaded = settings().texts.text(QStringLiteral("Messages"), QLatin1String(key));
    return loaded.isEmpty() ? QString::fromUtf8(english) : loaded;
}

} // namespace Messages
