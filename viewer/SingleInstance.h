#pragma once
// One viewer at a time: the first start holds a lock file in the user's runtime folder for as
// long as it runs. A lock left by a viewer that crashed is taken over, because the lock file
// names the process that held it.

#include <QString>
#include <memory>

class QLockFile;

class SingleInstance {
public:
    // The lock file in the user's runtime folder ($XDG_RUNTIME_DIR).
    static QString defaultLockPath();

    explicit SingleInstance(const QString &lockPath = defaultLockPath());
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // True when this process is the one viewer.
    bool isFirst() const { return m_first; }

    static QString attentionText();

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_first = false;
};
