#pragma once
// A command-line tool's arguments and standard streams as the tools' code
// takes them on every system: arguments in UTF-8, standard input and output
// as bytes, and text shown on a console as the characters it stands for.
// One per process, made first thing in main.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace csv {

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

// A file name given in UTF-8 (an argument, a cell) as a path: on Windows a
// narrow string would be taken in the ANSI code page.
inline std::filesystem::path pathOf(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// Writing to a closed pipe fails the write (told by the exit status) instead
// of ending the process.
void closedPipeIsAWriteError();

} // namespace csv
