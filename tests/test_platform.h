#pragma once
// What the tests ask of the operating system: a temporary folder of their
// own, a program run to its end with its output captured, one kept running
// while the test feeds it and then kills it, and a copy of the test process
// doing one thing on the side (holding a lock, dying mid-write). The POSIX
// version is test_platform_posix.cpp; a port of the tests supplies its own.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testplatform {

// A new empty folder, removed with everything in it when this goes.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(std::string_view name) const { return m_path / name; }
    // The names in the folder, sorted, joined by blanks.
    std::string listing() const;

private:
    std::filesystem::path m_path;
};

struct Outcome {
    int exitCode = -1;  // -1 when ended by a signal
    int signal = 0;     // the signal that ended it, else 0
    std::string out;
    std::string err;
};

struct Command {
    std::vector<std::string> argv;             // argv[0] is the program's path
    std::filesystem::path input = "/dev/null";  // its standard input
    std::filesystem::path workingDir;           // empty: the test's own
    std::vector<std::pair<std::string, std::string>> environment;  // set on top of the test's
    bool pendingTerm = false;  // starts with a SIGTERM waiting, held back
};

// Runs the command to its end; its standard output and error go to files in
// the folder streams and are read back from there.
Outcome run(const Command& command, const std::filesystem::path& streams);

// Sets a variable of this process's environment, or with no value removes
// it, for code under test that reads it in this process.
void setEnvironment(const std::string& name, const std::optional<std::string>& value);

// This process's number, and one that no process has any longer.
int thisProcessId();
int endedProcessId();

// A program that runs while the test goes on: its standard input a pipe the
// test writes to, its standard error dropped. Killed when it goes.
class Running {
public:
    explicit Running(const std::vector<std::string>& argv);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    int pid() const { return m_pid; }
    bool write(std::string_view bytes);
    void kill();
    // Waits for its end; the outcome's output fields stay empty.
    Outcome wait();

private:
    int m_pid = -1;
    int m_input = -1;
};

// A copy of this process running body; body may talk to the test through the
// companion it is given, one character at a time, and its result is the copy's
// exit status.
class Companion {
public:
    explicit Companion(const std::function<int(Companion&)>& body);
    ~Companion();
    Companion(const Companion&) = delete;
    Companion& operator=(const Companion&) = delete;

    void tell(char c);
    // The other side's next character, 0 when it has closed.
    char hear();
    // Waits for the copy to end; its exit status, -1 when a signal ended it.
    int wait();

private:
    int m_pid = -1;
    int m_send = -1;
    int m_receive = -1;
};

} // namespace testplatform
