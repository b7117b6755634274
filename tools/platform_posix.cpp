// What the catalogue tool asks of a POSIX system: the file a build writes
// before it is complete, and termination signals held back meanwhile. A
// Windows port supplies these with its own temporary files, MoveFileEx and
// a console control handler.

#include "held_signals.h"
#include "partial_file.h"

#include "csv/text.h"
#include "tools/catalogue_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <array>
#include <random>
#include <system_error>

namespace tools {

namespace fs = std::filesystem;

namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

std::string shown(const fs::path& p) { return text::escaped(p.string()); }

std::string prefixFor(const fs::path& target) { return "." + target.filename().string() + ".partial-"; }

// Removes the partial files of builds into target that no longer run: our own
// naming, .NAME.partial-PID-XXXXXX, with a PID that names no process.
void removeStale(const fs::path& target)
{
    const std::string prefix = prefixFor(target);
    std::error_code ec;
    for (fs::directory_iterator it(target.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(prefix)) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        const std::size_t dash = rest.find('-');
        if (dash == std::string_view::npos || dash == 0 || rest.size() != dash + 7) continue;
        long pid = 0;
        const auto [last, err] = std::from_chars(rest.data(), rest.data() + dash, pid);
        if (err != std::errc() || last != rest.data() + dash || pid <= 0) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        std::error_code ignored;
        fs::remove(it->path(), ignored);
    }
}

int keepName(sqlite3_vfs*, const char* name, int size, char* out)
{
    if (static_cast<int>(std::strlen(name)) >= size) return SQLITE_CANTOPEN;
    std::strcpy(out, name);
    return SQLITE_OK;
}

constexpr std::string_view kOwnDescriptors = "/proc/self/fd/";

// SQLite opens every file with O_NOFOLLOW, and /proc/self/fd/N is a link: for
// that name alone, and only while a PartialFile is unnamed, it may follow it.
int openFollowingOwnDescriptor(const char* name, int flags, mode_t mode)
{
    if (std::string_view(name).starts_with(kOwnDescriptors)) flags &= ~O_NOFOLLOW;
    return ::open(name, flags, mode);
}

} // namespace

void PartialFile::registerVfs()
{
    const sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    if (!base) throw BuildError("no SQLite file system");
    m_vfs = *base;
    m_vfs.pNext = nullptr;
    m_vfsName = "kelbrin-unnamed-" + std::to_string(reinterpret_cast<std::uintptr_t>(this));
    m_vfs.zName = m_vfsName.c_str();
    m_vfs.xFullPathname = keepName;
    if (!m_vfs.xSetSystemCall ||
        m_vfs.xSetSystemCall(&m_vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(openFollowingOwnDescriptor)) !=
            SQLITE_OK) {
        throw BuildError("cannot set up SQLite for an unnamed file");
    }
    if (sqlite3_vfs_register(&m_vfs, 0) != SQLITE_OK) {
        m_vfs.xSetSystemCall(&m_vfs, "open", nullptr);
        throw BuildError("cannot set up SQLite for an unnamed file");
    }
    m_vfsRegistered = true;
}

PartialFile::PartialFile(const fs::path& target)
{
    removeStale(target);
    const fs::path folder = target.parent_path();
#ifdef O_TMPFILE
    m_fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (m_fd >= 0) {
        m_openName = "/proc/self/fd/" + std::to_string(m_fd);
        if (::access(m_openName.c_str(), R_OK | W_OK) == 0) {
            try {
                registerVfs();
                return;
            } catch (...) {
                ::close(m_fd);
                throw;
            }
        }
        ::close(m_fd);  // no /proc: the file cannot be opened by a name
        m_fd = -1;
    }
#endif
    std::string pattern = (folder / (prefixFor(target) + std::to_string(::getpid()) + "-XXXXXX")).string();
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0) throw BuildError(systemError("cannot create a file in " + shown(folder)));
    m_named = pattern;
    m_openName = pattern;
    // mkstemp makes it private to its owner; a catalogue is for everyone the
    // umask lets read it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(m_fd, 0666 & ~mask) != 0) {
        const std::string why = systemError("cannot set the permissions of " + shown(m_named));
        removeNamed();
        ::close(m_fd);
        throw BuildError(why);
    }
}

PartialFile::~PartialFile()
{
    if (m_vfsRegistered) {
        sqlite3_vfs_unregister(&m_vfs);
        m_vfs.xSetSystemCall(&m_vfs, "open", nullptr);  // back to the system's
    }
    removeNamed();
    if (m_fd >= 0) ::close(m_fd);
}

void PartialFile::removeNamed()
{
    if (m_named.empty()) return;
    std::error_code ec;
    fs::remove(m_named, ec);
    m_named.clear();
}

fs::path PartialFile::partialName(const fs::path& target) const
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    std::string suffix(6, 'x');
    for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
    return target.parent_path() / (prefixFor(target) + std::to_string(::getpid()) + "-" + suffix);
}

void PartialFile::moveTo(const fs::path& target, bool replace)
{
    const auto exists = [&target] { return BuildError(shown(target) + " exists; give --force to replace it"); };
    if (unnamed()) {
        if (!replace) {
            if (::linkat(AT_FDCWD, m_openName.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
            if (errno == EEXIST) throw exists();
            throw BuildError(systemError("cannot create " + shown(target)));
        }
        // Replacing needs a rename, and a rename needs a name: the complete
        // file has one for a moment.
        for (int attempt = 0;; ++attempt) {
            const fs::path name = partialName(target);
            if (::linkat(AT_FDCWD, m_openName.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_named = name;
                break;
            }
            if (errno != EEXIST || attempt == 100) throw BuildError(systemError("cannot create a file in " + shown(target.parent_path())));
        }
    } else if (!replace) {
#ifdef RENAME_NOREPLACE
        if (::renameat2(AT_FDCWD, m_named.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            m_named.clear();
            return;
        }
        if (errno == EEXIST) throw exists();
        if (errno != EINVAL && errno != ENOSYS) throw BuildError(systemError("cannot rename to " + shown(target)));
#endif
        // The file system cannot refuse a replacement itself: look first.
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) throw exists();
    }
    if (std::rename(m_named.c_str(), target.c_str()) != 0) throw BuildError(systemError("cannot rename to " + shown(target)));
    m_named.clear();
}

void PartialFile::copyToStandardOutput() const
{
    const int fd = STDOUT_FILENO;
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(m_fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw BuildError(systemError("cannot read the new catalogue"));
        if (got == 0) return;
        at += got;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(fd, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) throw BuildError(systemError("cannot write the catalogue to standard output"));
            done += put;
        }
    }
}

namespace {
constexpr std::array<int, 3> kHeldSignals = {SIGINT, SIGTERM, SIGHUP};
} // namespace

struct HeldSignals::Masks {
    sigset_t held;
    sigset_t before;
};

HeldSignals::HeldSignals() : m_masks(std::make_unique<Masks>())
{
    sigemptyset(&m_masks->held);
    for (const int s : kHeldSignals) sigaddset(&m_masks->held, s);
    sigprocmask(SIG_BLOCK, &m_masks->held, &m_masks->before);
}

HeldSignals::~HeldSignals() { sigprocmask(SIG_SETMASK, &m_masks->before, nullptr); }

bool HeldSignals::arrived() const
{
    sigset_t pending;
    sigpending(&pending);
    for (const int s : kHeldSignals) {
        if (sigismember(&pending, s)) return true;
    }
    return false;
}

void HeldSignals::release() const { sigprocmask(SIG_UNBLOCK, &m_masks->held, nullptr); }

int HeldSignals::interruptedStatus() { return 128 + SIGINT; }

} // namespace tools
