// What a tool asks of a POSIX system to write its output safely: the file it
// writes before it is complete, termination signals held back meanwhile, and
// standard error silenced around a library's own messages. A Windows port
// supplies these with its own temporary files, MoveFileEx and a console
// control handler.

#include "cli/output_file.h"

#include "partial_names.h"
#include "text/quoting.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>
#include <vector>

namespace cli {

namespace fs = std::filesystem;

namespace {

// what ends in a place for the system's reason, after those of places.
text::Message systemError(const char* what, std::vector<text::Message> places = {})
{
    places.emplace_back(std::strerror(errno));
    return text::msg(what, std::move(places));
}

std::string shown(const fs::path& p) { return text::escaped(p.string()); }

// Whether a process of that PID runs, or may: one of someone else's too.
bool processRuns(unsigned long pid)
{
    // Past pid_t's range it names no process.
    if (pid > static_cast<unsigned long>(std::numeric_limits<pid_t>::max())) return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

PartialFile::PartialFile(const fs::path& target)
{
    removeStalePartials(target, processRuns);
    const fs::path folder = target.parent_path();
#ifdef O_TMPFILE
    m_fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (m_fd >= 0) {
        m_openName = "/proc/self/fd/" + std::to_string(m_fd);
        if (::access(m_openName.c_str(), R_OK | W_OK) == 0) return;
        ::close(m_fd);  // no /proc: the file cannot be opened by a name
        m_fd = -1;
    }
#endif
    std::string pattern = partialPath(target, static_cast<unsigned long>(::getpid()), "XXXXXX").string();
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0) throw PartialFileError(systemError(vocab::N_("cannot create a file in {0}: {1}"), {shown(folder)}));
    m_named = pattern;
    m_openName = pattern;
    // mkstemp makes it private to its owner; the output is for everyone the
    // umask lets read it.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (::fchmod(m_fd, 0666 & ~mask) != 0) {
        const text::Message why = systemError(vocab::N_("cannot set the permissions of {0}: {1}"), {shown(m_named)});
        removeNamed();
        ::close(m_fd);
        throw PartialFileError(why);
    }
}

PartialFile::~PartialFile()
{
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
    return partialPath(target, static_cast<unsigned long>(::getpid()), randomSuffix());
}

void PartialFile::moveTo(const fs::path& target, bool replace)
{
    // A delayed write that finds the disk full fails here, not after the rename.
    if (::fsync(m_fd) != 0) throw PartialFileError(systemError(vocab::N_("cannot write {0}: {1}"), {shown(target)}));
    const auto exists = [&target] { return TargetExists(text::msg("{0} exists", {shown(target)})); };
    if (unnamed()) {
        if (!replace) {
            if (::linkat(AT_FDCWD, m_openName.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return;
            if (errno == EEXIST) throw exists();
            throw PartialFileError(systemError(vocab::N_("cannot create {0}: {1}"), {shown(target)}));
        }
        // Replacing needs a rename, and a rename needs a name: the complete
        // file has one for a moment, and only a kill in that moment leaves it.
        for (int attempt = 0;; ++attempt) {
            const fs::path name = partialName(target);
            if (::linkat(AT_FDCWD, m_openName.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                m_named = name;
                break;
            }
            if (errno != EEXIST || attempt == 100) {
                throw PartialFileError(systemError(vocab::N_("cannot create a file in {0}: {1}"), {shown(target.parent_path())}));
            }
        }
    } else if (!replace) {
#ifdef RENAME_NOREPLACE
        if (::renameat2(AT_FDCWD, m_named.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            m_named.clear();
            return;
        }
        if (errno == EEXIST) throw exists();
        if (errno != EINVAL && errno != ENOSYS) throw PartialFileError(systemError(vocab::N_("cannot rename to {0}: {1}"), {shown(target)}));
#endif
        // The file system cannot refuse a replacement itself: look first.
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) throw exists();
    }
    if (std::rename(m_named.c_str(), target.c_str()) != 0) {
        throw PartialFileError(systemError(vocab::N_("cannot rename to {0}: {1}"), {shown(target)}));
    }
    m_named.clear();
}

void PartialFile::copyToStandardOutput() const
{
    const int fd = STDOUT_FILENO;
    char buffer[1 << 16];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(m_fd, buffer, sizeof buffer, at);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw PartialFileError(systemError(vocab::N_("cannot read the file written: {0}")));
        if (got == 0) return;
        at += got;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(fd, buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0) throw PartialFileError(systemError(vocab::N_("cannot write to standard output: {0}")));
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

} // namespace cli
