// What a tool asks of Windows to write its output safely: the file it writes
// before it is complete, named .NAME.partial-PID-XXXXXX beside the target and
// moved over it in one step (MoveFileExW), Ctrl-C and Ctrl-Break held back
// meanwhile, a closed console window (and a log-off and a shut-down, where
// Windows tells them) held back as long as Windows lets a process live after
// it, and standard error silenced around a library's own messages.

#include "cli/output_file.h"

#include "partial_names.h"
#include "text/quoting.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace cli {

namespace fs = std::filesystem;

namespace {

// what ends in a place for the system's reason, after those of places.
text::Message systemError(const char* what, std::vector<text::Message> places, DWORD error = GetLastError())
{
    places.emplace_back(std::system_category().message(static_cast<int>(error)));
    return text::msg(what, std::move(places));
}

// What the C library says of the call of its own that just failed, as on
// POSIX (the same words: "No space left on device"): errno is cleared before
// each such call, so that a reason left over from an earlier call is never
// given for this one. withReason ends in a place for it; without is said
// when there is none.
text::Message libraryError(const char* withReason, const char* without)
{
    return errno != 0 ? text::msg(withReason, {std::strerror(errno)}) : text::msg(without);
}

std::string utf8Of(const fs::path& p)
{
    const std::u8string name = p.u8string();
    return std::string(name.begin(), name.end());
}

std::string shown(const fs::path& p) { return text::escaped(utf8Of(p)); }

bool processRuns(unsigned long pid)
{
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;  // someone else's, and running
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

} // namespace

PartialFile::PartialFile(const fs::path& target)
{
    removeStalePartials(target, processRuns);
    for (int attempt = 0;; ++attempt) {
        const fs::path name = partialName(target);
        const HANDLE file =
            CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            // Closed again: SQLite and the streams open it by its name.
            CloseHandle(file);
            m_named = name;
            m_openName = utf8Of(name);
            return;
        }
        const DWORD error = GetLastError();
        if ((error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) || attempt == 100) {
            throw PartialFileError(systemError(vocab::N_("cannot create a file in {0}: {1}"), {shown(target.parent_path())}, error));
        }
    }
}

PartialFile::~PartialFile() { removeNamed(); }

void PartialFile::removeNamed()
{
    if (m_named.empty()) return;
    DeleteFileW(m_named.c_str());
    m_named.clear();
}

fs::path PartialFile::partialName(const fs::path& target) const
{
    return partialPath(target, GetCurrentProcessId(), randomSuffix());
}

void PartialFile::moveTo(const fs::path& target, bool replace)
{
    // A delayed write that finds the disk full fails here, not after the rename.
    const HANDLE file = CreateFileW(m_named.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw PartialFileError(systemError(vocab::N_("cannot write {0}: {1}"), {shown(target)}));
    const bool flushed = FlushFileBuffers(file);
    const DWORD flushError = GetLastError();
    CloseHandle(file);
    if (!flushed) throw PartialFileError(systemError(vocab::N_("cannot write {0}: {1}"), {shown(target)}, flushError));
    // Without MOVEFILE_REPLACE_EXISTING the system itself refuses an existing
    // target, with nothing in between to race.
    const DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
    if (!MoveFileExW(m_named.c_str(), target.c_str(), flags)) {
        const DWORD error = GetLastError();
        if (!replace && (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)) {
            throw TargetExists(text::msg("{0} exists", {shown(target)}));
        }
        throw PartialFileError(systemError(vocab::N_("cannot rename to {0}: {1}"), {shown(target)}, error));
    }
    m_named.clear();
}

void PartialFile::copyToStandardOutput() const
{
    const int fd = _fileno(stdout);
    errno = 0;
    const int from = _wopen(m_named.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (from < 0) throw PartialFileError(libraryError(vocab::N_("cannot read the file written: {0}"), vocab::N_("cannot read the file written")));
    char buffer[1 << 16];
    for (;;) {
        errno = 0;
        const int got = _read(from, buffer, sizeof buffer);
        if (got < 0) {
            const text::Message error = libraryError(vocab::N_("cannot read the file written: {0}"), vocab::N_("cannot read the file written"));
            _close(from);
            throw PartialFileError(error);
        }
        if (got == 0) break;
        for (int done = 0; done < got;) {
            errno = 0;
            const int put = _write(fd, buffer + done, static_cast<unsigned>(got - done));
            if (put <= 0) {
                const text::Message error = libraryError(vocab::N_("cannot write to standard output: {0}"), vocab::N_("cannot write to standard output"));
                _close(from);
                throw PartialFileError(error);
            }
            done += put;
        }
    }
    _close(from);
}

// A console control handler takes no argument: what it saw, and the word
// that the run has cleaned up after it, can only be kept where the handler
// finds them, once for the process.
namespace {

struct ControlState {
    std::atomic<bool> arrived{false};
    // Set once the partial file is gone (or the file is complete): manual
    // reset, so that a close event that comes in after it waits no longer.
    HANDLE cleanedUp = CreateEventW(nullptr, TRUE, FALSE, nullptr);
};

ControlState& controlState()
{
    static ControlState state;
    return state;
}

// Windows ends the process as soon as the handler of a close, log-off or
// shut-down returns, and in any case some 5 s after the event: the handler
// keeps it alive until the run has stopped between rows and removed its
// partial file, or for a little less than those 5 s. (Windows gives a
// log-off or a shut-down to no handler of a process that has user32 loaded,
// as shell32 loads it for the command line: those end the tools outright.)
constexpr DWORD kCloseGraceMs = 4000;

BOOL WINAPI holdControl(DWORD event)
{
    ControlState& state = controlState();
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        state.arrived = true;
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        state.arrived = true;
        if (state.cleanedUp) WaitForSingleObject(state.cleanedUp, kCloseGraceMs);
        return TRUE;
    default: return FALSE;
    }
}

} // namespace

struct HeldSignals::Masks {};

HeldSignals::HeldSignals() : m_masks(std::make_unique<Masks>())
{
    ControlState& state = controlState();
    state.arrived = false;
    if (state.cleanedUp) ResetEvent(state.cleanedUp);
    SetConsoleCtrlHandler(holdControl, TRUE);
}

HeldSignals::~HeldSignals() { release(); }

bool HeldSignals::arrived() const { return controlState().arrived; }

// The waiting handler is let go first: the system may hold its list of
// handlers while one runs, and taking ours off it waits for that.
void HeldSignals::release() const
{
    ControlState& state = controlState();
    if (state.cleanedUp) SetEvent(state.cleanedUp);
    SetConsoleCtrlHandler(holdControl, FALSE);
}

// What a shell reports for a program ended by Ctrl-C on Linux.
int HeldSignals::interruptedStatus() { return 130; }

} // namespace cli
