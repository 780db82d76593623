#pragma once

// The store file on disk: its rights, the writers' lock, and the replacement of its contents by a
// temporary file that takes its place in one rename, so that a writer killed at any moment leaves
// the old file or the new one. Readers take no lock: they see the old file or the new one whole.
//
// The store may be machine-wide and shared with users who must not change it, so the writers'
// side trusts nothing another user could have placed: the lock file is private to the writing
// user, links are followed only when they are the writer's own or root's, and a folder that any
// user may write is not written in.

#include <chrono>
#include <string>

#include <sys/stat.h>

namespace platform::storefile {

std::string parentDir(const std::string &path);

// The file that writes go to: the store itself, or where it leads when it is a symbolic link.
std::string writeTarget(const std::string &file);
// The same for a write about to be made: a RegistryWriteRefused when a link on the way belongs
// to another user than the writer or root, or when the store's folder, or its target's, may be
// written by any user (world-writable and not sticky).
std::string checkedWriteTarget(const std::string &file);

// Reading needs read rights on the file; an absent file reads as an empty hive.
bool mayRead(const std::string &file);
// Writing replaces the file, so it needs read and write rights on it and write rights on its
// folder, or on the nearest existing folder on its way while it does not exist.
bool mayWrite(const std::string &file);
// The folder and those on its way, as the umask allows.
bool makeDirs(const std::string &dir);

enum class FileState { Present, Absent, Refused };

// The file's bytes, and its status when st is given.
FileState readFile(const std::string &file, std::string &bytes, struct stat *st = nullptr);

// The writers' exclusive lock on the file, held for the lock object's life: an flock on the file's
// name with ".lock" appended, created 0600 and used only when it is a regular file of the
// effective user. A RegistryWriteRefused when it is anything else, or when another program holds
// it for longer than `wait`; held() is false when it cannot be opened for another reason.
class WriteLock {
public:
    WriteLock(const std::string &file, std::chrono::milliseconds wait);
    ~WriteLock();
    WriteLock(const WriteLock &) = delete;
    WriteLock &operator=(const WriteLock &) = delete;

    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};

// Temporaries left by writers that were killed; only under the lock, so no writer owns one.
void removeStaleTemporaries(const std::string &file);

// Gives the file these bytes: a temporary beside it reaches the disk and is renamed over it. The
// file keeps the owner and mode in old; a new file gets the mode the umask allows.
bool replaceFile(const std::string &file, const std::string &bytes, const struct stat *old);

} // namespace platform::storefile
