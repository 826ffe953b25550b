/*
 * Holds the one AppState in a function-local pointer: instance() creates it on first use, and
 * resetForTests() replaces it, destroying the previous one.
 */
#include "common/AppState.h"

#include "common/EventLog.h"

#include <QDir>

namespace {
std::unique_ptr<AppState> &holder()
{
    static std::unique_ptr<AppState> h;
    return h;
}
} // namespace

AppState::AppState() : m_log(std::make_unique<EventLog>()) {}
AppState::~AppState() = default;

AppState &AppState::instance()
{
    if (!holder())
        holder().reset(new AppState());
    return *holder();
}

void AppState::resetForTests() { holder().reset(new AppState()); }

void AppState::setPrompts(Prompts *prompts) { m_prompts = prompts ? prompts : &m_scripted; }

void AppState::setAppPath(const QString &path)
{
    // cleanPath drops any trailing slash, so IniFile gets exactly one separator before its name.
    AppPath = QDir::cleanPath(path);
    IniFile = AppPath + QStringLiteral("/Webcam.ini");
}
