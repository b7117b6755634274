#pragma once
// A command-line tool's arguments and standard streams as the tools' code
// takes them on every system: arguments in UTF-8, standard input and output
// as bytes, and text shown on a console as the characters it stands for.
// One per process, made first thing in main.

#include "text/messages.h"
#include "text/path.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

class Program {
public:
    Program(int argc, char** argv);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    int argc() const { return static_cast<int>(m_args.size()); }
    // argv()[argc()] is a null pointer, as main's is.
    char** argv() { return m_argv.data(); }

private:
    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
    struct Console;
    std::unique_ptr<Console> m_console;
};

// The language the system's user interface is in, for when the environment
// names no locale (Windows); nullopt where the environment alone decides.
std::optional<text::Language> systemLanguage();

// The messages of the program in the language the environment (or else the
// system) asks for, from the catalogue share/locale/<language>/LC_MESSAGES/
// kelbrin.mo of the program's own install (catalogueBases). A catalogue that is missing leaves the
// texts English; one that cannot be used does too, with a note on err that
// names it, in English, as there is no other language then.
text::Messages programMessages(std::string_view program, const std::filesystem::path& exe, std::ostream& err);
// The same in the language given, whatever the environment asks for: the
// results' own language.
text::Messages programMessages(std::string_view program, const std::filesystem::path& exe, std::ostream& err,
                               text::Language language);

// The folders whose share/locale programMessages looks in, first to last.
std::vector<std::filesystem::path> catalogueBases(const std::filesystem::path& exe);

// Whether the program has a console window made for it alone, as Windows
// makes one for a console program started from the desktop (a double
// click): its user sees a black window and no shell. Never elsewhere.
bool onAConsoleOfItsOwn();

// Waits until a key is pressed on that console, so that its window stays
// open to be read.
void waitForAKey();

// Writing to a closed pipe fails the write (told by the exit status) instead
// of ending the process.
void closedPipeIsAWriteError();

} // namespace cli
