#pragma once
// While one lives, no file of this process can grow: every write to a regular file fails as on
// a full disk, for root as for anyone (a folder without write permission does not bind root).
// Saving the settings file then fails the way a full or refused disk makes it fail.

#include <csignal>
#include <sys/resource.h>

class FileGrowthRefused {
public:
    FileGrowthRefused()
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // Growing past the limit raises SIGXFSZ, which would end the test; the write fails instead.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_old;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FileGrowthRefused()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    FileGrowthRefused(const FileGrowthRefused &) = delete;
    FileGrowthRefused &operator=(const FileGrowthRefused &) = delete;

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = SIG_DFL;
};
