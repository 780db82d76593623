#pragma once

// A process of the test's own that holds the store's writers' lock until it is destroyed, as any
// other program that opens the lock file could. Qt-free.

#include <string>
#include <sys/types.h>

namespace testsupport {

class LockHolder {
public:
    enum class Open { Existing, CreatePrivate };

    // Runs as `uid` unless that is -1; CreatePrivate makes the lock file 0600 when it is missing,
    // as the store's writers do.
    explicit LockHolder(const std::string &lockFile, uid_t uid = static_cast<uid_t>(-1),
                        Open how = Open::Existing);
    ~LockHolder();
    LockHolder(const LockHolder &) = delete;
    LockHolder &operator=(const LockHolder &) = delete;

    bool held() const { return m_held; }

private:
    pid_t m_pid = -1;
    bool m_held = false;
};

} // namespace testsupport
