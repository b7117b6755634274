// What the command-line tools ask of Windows: files opened by their UTF-8
// names through the wide calls, a file's identity (volume and file index, the
// same for every name of one file), the command line as UTF-8, and the
// console, which takes characters (WriteConsoleW), not UTF-8 bytes.

#include "cli/input.h"
#include "text/messages.h"
#include "cli/program.h"

#include <windows.h>
#include <shellapi.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <streambuf>

namespace cli {

namespace {

std::wstring wide(std::string_view utf8)
{
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

std::string utf8(std::wstring_view text)
{
    if (text.empty()) return {};
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

// A regular file's identity; nothing for a pipe, a console or a folder.
std::optional<FileId> idOfHandle(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE || file == nullptr || GetFileType(file) != FILE_TYPE_DISK) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(file, &info)) {
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
        return FileId{info.dwVolumeSerialNumber,
                      (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    }
    // Wine refuses the call above for a standard stream inherited from a Unix
    // process, and gives its file index, without the volume, this way.
    FILE_ID_INFO id;
    if (!GetFileInformationByHandleEx(file, FileIdInfo, &id, sizeof id)) return std::nullopt;
    std::uint64_t index = 0;
    std::memcpy(&index, id.FileId.Identifier, sizeof index);
    return FileId{id.VolumeSerialNumber, index, id.VolumeSerialNumber != 0};
}

bool isConsole(HANDLE handle)
{
    DWORD mode;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// UTF-8 bytes out as characters on a console; a sequence cut by a write
// waits for its remaining bytes.
class ConsoleBuffer : public std::streambuf {
public:
    // A handle of its own: the C runtime closes the standard handle it was
    // given when its descriptor is redirected (a _dup2 onto descriptor 2),
    // and a console written through that one would then see nothing more,
    // the closing count and notes included.
    explicit ConsoleBuffer(HANDLE console) : m_console(console)
    {
        HANDLE own = nullptr;
        if (DuplicateHandle(GetCurrentProcess(), console, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS))
            m_console = m_owned = own;
    }
    ~ConsoleBuffer() override
    {
        sync();
        if (m_owned) CloseHandle(m_owned);
    }
    ConsoleBuffer(const ConsoleBuffer&) = delete;
    ConsoleBuffer& operator=(const ConsoleBuffer&) = delete;

protected:
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof())) return sync() == 0 ? 0 : traits_type::eof();
        m_pending.push_back(traits_type::to_char_type(c));
        if (c == '\n' || m_pending.size() >= 4096) return sync() == 0 ? c : traits_type::eof();
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        m_pending.append(s, static_cast<std::size_t>(n));
        return sync() == 0 ? n : 0;
    }
    int sync() override
    {
        std::size_t complete = m_pending.size();
        // Back over a last sequence that is not yet whole.
        for (std::size_t back = 1; back <= 3 && back <= m_pending.size(); ++back) {
            const unsigned char c = static_cast<unsigned char>(m_pending[m_pending.size() - back]);
            if ((c & 0xC0) != 0x80) {
                const std::size_t need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                if (need > back) complete = m_pending.size() - back;
                break;
            }
        }
        const std::wstring text = wide(std::string_view(m_pending).substr(0, complete));
        m_pending.erase(0, complete);
        for (std::size_t at = 0; at < text.size();) {
            DWORD written = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(text.size() - at, 8192));
            if (!WriteConsoleW(m_console, text.data() + at, chunk, &written, nullptr) || written == 0) return -1;
            at += written;
        }
        return 0;
    }

private:
    HANDLE m_console;
    HANDLE m_owned = nullptr;
    std::string m_pending;
};

} // namespace

std::istream& Input::stream() const { return file ? *file : std::cin; }

std::filesystem::path fullPath(const std::string& name, std::error_code& ec)
{
    ec.clear();
    const std::wstring given = wide(name);
    DWORD size = GetFullPathNameW(given.c_str(), 0, nullptr, nullptr);
    for (int tries = 0; size != 0 && tries < 3; ++tries) {
        std::wstring full(size, L'\0');
        const DWORD n = GetFullPathNameW(given.c_str(), size, full.data(), nullptr);
        if (n == 0) break;
        if (n < size) {
            full.resize(n);
            return std::filesystem::path(full);
        }
        size = n;  // the current folder changed in between
    }
    ec.assign(static_cast<int>(GetLastError()), std::system_category());
    return {};
}

// The system resolves a reserved name to \\.\NAME wherever it stands.
bool namesADevice(const std::string& name)
{
    std::error_code ec;
    const std::wstring full = fullPath(name, ec).wstring();
    return !ec && full.starts_with(L"\\\\.\\");
}

std::variant<Input, std::string> openInput(const std::string& name)
{
    if (name == "-") return Input{nullptr, idOfHandle(GetStdHandle(STD_INPUT_HANDLE))};
    if (namesADevice(name)) return std::string(vocab::N_("it is a device, not a file"));
    // msvcrt's stat fails on a folder's name that ends in a separator
    // (C:\work\), which would read as no such file.
    std::wstring stated = wide(name);
    while (stated.size() > 1 && (stated.back() == L'\\' || stated.back() == L'/') && stated[stated.size() - 2] != L':')
        stated.pop_back();
    struct _stat64 info;
    if (_wstat64(stated.c_str(), &info) != 0) return std::string(std::strerror(errno));
    if ((info.st_mode & _S_IFMT) == _S_IFDIR) return std::string(vocab::N_("it is a folder, not a file"));
    auto file = std::make_unique<std::ifstream>(text::pathOf(name), std::ios::binary);
    if (!*file) return std::string(errno ? std::strerror(errno) : vocab::N_("it cannot be opened"));
    return Input{std::move(file), fileIdOf(name)};
}

std::optional<FileId> fileIdOf(const std::string& name)
{
    // No access asked for: the identity of a file another program holds
    // open, even without sharing, can still be told.
    const HANDLE file = CreateFileW(wide(name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    const std::optional<FileId> id = idOfHandle(file);
    CloseHandle(file);
    return id;
}

std::optional<FileId> standardOutputId() { return idOfHandle(GetStdHandle(STD_OUTPUT_HANDLE)); }

bool standardOutputIsTerminal() { return isConsole(GetStdHandle(STD_OUTPUT_HANDLE)); }

// Every program is linked with binary_streams.o (see the toolchain file), so
// standard input and output carry bytes unchanged; only a console needs the
// characters converted.
struct Program::Console {
    std::unique_ptr<ConsoleBuffer> out;
    std::unique_ptr<ConsoleBuffer> err;
    std::streambuf* outBefore = nullptr;
    std::streambuf* errBefore = nullptr;
};

Program::Program(int, char**) : m_console(std::make_unique<Console>())
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; args && i < count; ++i) m_args.push_back(utf8(args[i]));
    LocalFree(args);
    for (std::string& arg : m_args) m_argv.push_back(arg.data());
    m_argv.push_back(nullptr);

    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    // Unsynchronised before the buffers go in: libstdc++ puts buffers of its
    // own into the standard streams when a tool turns synchronisation off
    // later, and would take ours out again.
    if (isConsole(out) || isConsole(err)) std::ios::sync_with_stdio(false);
    if (isConsole(out)) {
        m_console->out = std::make_unique<ConsoleBuffer>(out);
        m_console->outBefore = std::cout.rdbuf(m_console->out.get());
    }
    if (isConsole(err)) {
        m_console->err = std::make_unique<ConsoleBuffer>(err);
        m_console->errBefore = std::cerr.rdbuf(m_console->err.get());
    }
}

Program::~Program()
{
    if (m_console->out) {
        std::cout.flush();
        std::cout.rdbuf(m_console->outBefore);
    }
    if (m_console->err) {
        std::cerr.flush();
        std::cerr.rdbuf(m_console->errBefore);
    }
}

bool onAConsoleOfItsOwn()
{
    DWORD processes[2];
    return isConsole(GetStdHandle(STD_INPUT_HANDLE)) && GetConsoleProcessList(processes, 2) == 1;
}

void waitForAKey()
{
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(in);
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(in, &record, 1, &read) || read == 0) return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown) return;
    }
}

// A write to a closed pipe fails by itself on Windows.
void closedPipeIsAWriteError() {}

// Windows users choose a display language, not locale variables: Chinese
// (PRC) and Chinese (Singapore) are Simplified.
std::optional<text::Language> systemLanguage()
{
    const LANGID id = GetUserDefaultUILanguage();
    if (PRIMARYLANGID(id) == LANG_CHINESE &&
        (SUBLANGID(id) == SUBLANG_CHINESE_SIMPLIFIED || SUBLANGID(id) == SUBLANG_CHINESE_SINGAPORE)) {
        return text::Language::Chinese;
    }
    return text::Language::English;
}

} // namespace cli
