#include "platform/core/storefile.h"

#include "platform/core/registry.h"

#include <cerrno>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform::storefile {
namespace {

class Fd {
public:
    explicit Fd(int fd = -1)
        : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

bool inGroup(gid_t gid) {
    if (getegid() == gid)
        return true;
    const int n = getgroups(0, nullptr);
    if (n <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(n));
    const int got = getgroups(n, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<std::size_t>(i)] == gid)
            return true;
    }
    return false;
}

// The store's rights are the mode bits of its file and folder, as a registry key's rights are its
// access list. They are judged from the bits for every user, root included (the kernel would let
// root write anything): a store made read-only is then read-only for everyone, and the checks give
// the same answers whoever runs the tests.
bool modeAllows(const struct stat &st, unsigned want) {
    unsigned bits;
    if (geteuid() == st.st_uid)
        bits = (st.st_mode >> 6) & 7u;
    else if (inGroup(st.st_gid))
        bits = (st.st_mode >> 3) & 7u;
    else
        bits = st.st_mode & 7u;
    return (bits & want) == want;
}

constexpr unsigned kRead = 4, kWrite = 2, kSearch = 1;

bool writeAll(int fd, const std::string &bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string baseName(const std::string &file) {
    const std::size_t cut = file.rfind('/');
    return cut == std::string::npos ? file : file.substr(cut + 1);
}

mode_t newFileMode() {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// Where a link leads: its text, read against the link's folder when it is relative.
std::string linkTarget(const std::string &link) {
    std::string text(4096, '\0');
    const ssize_t n = ::readlink(link.c_str(), text.data(), text.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= text.size())
        return {};
    text.resize(static_cast<std::size_t>(n));
    if (text.front() == '/')
        return text;
    return parentDir(link) + "/" + text;
}

// The folder, or the nearest one on its way that exists, may be written by any user and so
// anything in it replaced by anyone: world-writable without the sticky bit.
bool openToAll(const std::string &dir) {
    std::string at = dir;
    struct stat st {};
    while (::stat(at.c_str(), &st) != 0) {
        if (errno != ENOENT || at == "/" || at == ".")
            return false;
        at = parentDir(at);
    }
    return (st.st_mode & S_IWOTH) != 0 && (st.st_mode & S_ISVTX) == 0;
}

constexpr int kMaxLinks = 40; // as the kernel follows them

[[noreturn]] void refuse(const std::string &message) {
    throw RegistryWriteRefused(message);
}

} // namespace

std::string writeTarget(const std::string &file) {
    std::string at = file;
    struct stat st {};
    for (int i = 0; i < kMaxLinks && ::lstat(at.c_str(), &st) == 0 && S_ISLNK(st.st_mode); ++i) {
        std::string next = linkTarget(at);
        if (next.empty())
            break;
        at = std::move(next);
    }
    return at;
}

std::string checkedWriteTarget(const std::string &file) {
    std::string at = file;
    for (int links = 0;; ++links) {
        const std::string dir = parentDir(at);
        if (openToAll(dir))
            refuse(dir + ": any user may write this folder, so the settings are not written there");
        struct stat st {};
        if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return at;
        if (st.st_uid != ::geteuid() && st.st_uid != 0)
            refuse(at + ": a symbolic link of another user, so the settings are not written "
                        "through it");
        std::string next = links < kMaxLinks ? linkTarget(at) : std::string();
        if (next.empty())
            refuse(at + ": a symbolic link that leads nowhere, so the settings are not written");
        at = std::move(next);
    }
}

std::string parentDir(const std::string &path) {
    const std::size_t cut = path.rfind('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? "/" : path.substr(0, cut);
}

bool mayRead(const std::string &file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return errno == ENOENT; // an absent file reads as an empty hive
    return S_ISREG(st.st_mode) && modeAllows(st, kRead);
}

// Writing replaces the file, so it needs rights on the folder too; while the file does not exist,
// the nearest folder on its way that exists must let us create what is missing.
bool mayWrite(const std::string &file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) || !modeAllows(st, kRead | kWrite))
            return false;
    } else if (errno != ENOENT) {
        return false;
    }
    std::string dir = parentDir(file);
    while (true) {
        if (::stat(dir.c_str(), &st) == 0)
            return S_ISDIR(st.st_mode) && modeAllows(st, kWrite | kSearch);
        if (errno != ENOENT || dir == "/" || dir == ".")
            return false;
        dir = parentDir(dir);
    }
}

bool makeDirs(const std::string &dir) {
    struct stat st {};
    if (::stat(dir.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    if (dir != "/" && dir != "." && !makeDirs(parentDir(dir)))
        return false;
    return ::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST;
}

FileState readFile(const std::string &file, std::string &bytes, struct stat *st) {
    bytes.clear();
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0)
        return errno == ENOENT ? FileState::Absent : FileState::Refused;
    struct stat own {};
    if (::fstat(fd.get(), st ? st : &own) != 0)
        return FileState::Refused;
    char buf[8192];
    while (true) {
        const ssize_t got = ::read(fd.get(), buf, sizeof buf);
        if (got == 0)
            return FileState::Present;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return FileState::Refused;
        }
        bytes.append(buf, static_cast<std::size_t>(got));
    }
}

void removeStaleTemporaries(const std::string &file) {
    const std::string prefix = baseName(file) + ".tmp";
    DIR *dir = ::opendir(parentDir(file).c_str());
    if (!dir)
        return;
    while (const dirent *e = ::readdir(dir)) {
        const std::string_view name(e->d_name);
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

// The new contents go to a temporary beside the file, reach the disk, and take the file's place in
// one rename: whenever the writer dies, the file is the old one or the new one.
bool replaceFile(const std::string &file, const std::string &bytes, const struct stat *old) {
    std::string temp = file + ".tmpXXXXXX";
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    bool ok = true;
    if (old) {
        // Only root may hand the file to its old owner; others keep at least its group if they can.
        const bool owned = ::fchown(fd.get(), old->st_uid, old->st_gid) == 0 ||
                           ::fchown(fd.get(), static_cast<uid_t>(-1), old->st_gid) == 0;
        (void)owned;
        ok = ::fchmod(fd.get(), old->st_mode & 07777) == 0;
    } else {
        ok = ::fchmod(fd.get(), newFileMode()) == 0;
    }
    ok = ok && writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    ok = ::close(fd.release()) == 0 && ok;
    if (!ok || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    Fd dir(::open(parentDir(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0)
        ::fsync(dir.get());
    return true;
}

WriteLock::WriteLock(const std::string &file, std::chrono::milliseconds wait) {
    const std::string name = file + ".lock";
    const std::string refused =
        name + ": the lock file is not a private file of this user, so the settings are not "
               "written";
    // No link is followed, so a planted one makes nothing where it points; O_NONBLOCK keeps a
    // planted FIFO from stalling the open.
    Fd fd(::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        if (errno == ELOOP || errno == EACCES || errno == EPERM || errno == EISDIR ||
            errno == ENXIO)
            refuse(refused);
        return;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_nlink != 1)
        refuse(refused);
    // A lock file left readable by others, as earlier versions made it, would let them take it.
    if ((st.st_mode & 077) != 0 && ::fchmod(fd.get(), 0600) != 0)
        refuse(refused);

    // flock works on any descriptor, so a program that holds it could hold every writer for as
    // long as it likes; past the bound the write fails instead.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return;
        if (std::chrono::steady_clock::now() >= deadline)
            refuse(file + ": the settings are in use by another program");
        // Short steps, so that a waiter gets its turn between the writes of a busy writer.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_fd = fd.release();
}

WriteLock::~WriteLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace platform::storefile
