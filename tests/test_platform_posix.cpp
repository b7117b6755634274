#include "test_platform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

namespace testplatform {

namespace {

std::string readAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<char*> argvOf(std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

Outcome outcomeOf(int status)
{
    Outcome o;
    if (WIFEXITED(status)) o.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) o.signal = WTERMSIG(status);
    return o;
}

void redirect(int fd, const char* name, int flags)
{
    const int opened = ::open(name, flags, 0600);
    if (opened < 0 || ::dup2(opened, fd) < 0) ::_exit(126);
    ::close(opened);
}

} // namespace

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "kelbrin-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string TempFolder::listing() const
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_path)) names.insert(entry.path().filename().string());
    std::string all;
    for (const std::string& n : names) all += (all.empty() ? "" : " ") + n;
    return all;
}

Outcome run(const Command& command, const std::filesystem::path& streams)
{
    std::vector<std::string> args = command.argv;
    const std::vector<char*> argv = argvOf(args);
    const std::string outName = (streams / "stdout").string(), errName = (streams / "stderr").string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        redirect(0, command.input.c_str(), O_RDONLY);
        redirect(1, outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        redirect(2, errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
        if (!command.workingDir.empty() && ::chdir(command.workingDir.c_str()) != 0) ::_exit(126);
        for (const auto& [name, value] : command.environment) ::setenv(name.c_str(), value.c_str(), 1);
        if (command.pendingTerm) {
            sigset_t term;
            sigemptyset(&term);
            sigaddset(&term, SIGTERM);
            ::sigprocmask(SIG_BLOCK, &term, nullptr);
            ::raise(SIGTERM);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome o = outcomeOf(status);
    o.out = readAll(outName);
    o.err = readAll(errName);
    return o;
}

int thisProcessId() { return static_cast<int>(::getpid()); }

int endedProcessId()
{
    const pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    return gone;
}

Running::Running(const std::vector<std::string>& argv)
{
    int feed[2];
    if (::pipe(feed) != 0) return;
    std::vector<std::string> args = argv;
    const std::vector<char*> childArgv = argvOf(args);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(feed[0], 0);
        ::close(feed[0]);
        ::close(feed[1]);
        redirect(2, "/dev/null", O_WRONLY);
        ::execv(childArgv[0], childArgv.data());
        ::_exit(127);
    }
    ::close(feed[0]);
    m_input = feed[1];
}

Running::~Running()
{
    if (m_input >= 0) ::close(m_input);
    if (m_pid > 0) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool Running::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(m_input, bytes.data(), bytes.size());
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void Running::kill()
{
    if (m_pid > 0) ::kill(m_pid, SIGKILL);
}

Outcome Running::wait()
{
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    if (m_input >= 0) ::close(m_input);
    m_input = -1;
    return outcomeOf(status);
}

Companion::Companion(const std::function<int(Companion&)>& body)
{
    int toChild[2], toParent[2];
    if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::close(toChild[1]);
        ::close(toParent[0]);
        m_receive = toChild[0];
        m_send = toParent[1];
        ::_exit(body(*this));
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    m_send = toChild[1];
    m_receive = toParent[0];
}

Companion::~Companion()
{
    if (m_pid > 0) wait();
    if (m_send >= 0) ::close(m_send);
    if (m_receive >= 0) ::close(m_receive);
}

void Companion::tell(char c)
{
    if (::write(m_send, &c, 1) != 1) return;
}

char Companion::hear()
{
    char c = 0;
    return ::read(m_receive, &c, 1) == 1 ? c : 0;
}

int Companion::wait()
{
    if (m_pid <= 0) return -1;
    // Closing our end first lets a copy that waits to hear from us go on.
    if (m_send >= 0) ::close(m_send);
    m_send = -1;
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void setEnvironment(const std::string& name, const std::optional<std::string>& value)
{
    if (value) setenv(name.c_str(), value->c_str(), 1);
    else unsetenv(name.c_str());
}

} // namespace testplatform
