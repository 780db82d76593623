/*
 * Forks a child that takes an exclusive flock on the file and answers with one byte through a
 * pipe, so the constructor returns once the lock is held or the attempt has failed. The destructor
 * kills and reaps the child, which releases the lock.
 */
#include "tests/support/lockholder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

LockHolder::LockHolder(const std::string &lockFile, uid_t uid, Open how) {
    int ready[2];
    if (pipe(ready) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        close(ready[0]);
        if (uid != static_cast<uid_t>(-1) && (setgid(uid) != 0 || setuid(uid) != 0))
            _exit(3);
        const int fd = how == Open::CreatePrivate
                           ? ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)
                           : ::open(lockFile.c_str(), O_RDONLY | O_CLOEXEC);
        const char got = fd >= 0 && flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
        (void)!write(ready[1], &got, 1);
        if (got == 'y')
            sleep(60); // a write that waits for it without bound ends after this
        _exit(0);
    }
    // With its own write end closed, the parent reads end of file instead of hanging when the
    // child dies before answering.
    close(ready[1]);
    char got = 'n';
    m_held = m_pid > 0 && read(ready[0], &got, 1) == 1 && got == 'y';
    close(ready[0]);
}

LockHolder::~LockHolder() {
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

} // namespace testsupport
