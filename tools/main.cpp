// kelbrin-catalogue: builds a valve catalogue from a spreadsheet's CSV export
// and lists one as CSV.

#include "tools/catalogue_rows.h"
#include "tools/catalogue_show.h"
#include "tools/catalogue_writer.h"

#include <signal.h>

#include <array>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr std::string_view kUsageText =
    "usage: kelbrin-catalogue build [--force] IN.csv OUT\n"
    "       kelbrin-catalogue show FILE\n"
    "       kelbrin-catalogue [build|show] --help\n";

constexpr std::string_view kBuildHelp =
    "usage: kelbrin-catalogue build [--force] IN.csv OUT\n"
    "\n"
    "Makes the valve catalogue OUT from IN.csv, a CSV file in UTF-8 (as a\n"
    "spreadsheet exports it: quoted fields, CRLF or LF, a byte order mark are all\n"
    "fine) whose first line is the header\n"
    "\n"
    "    类型,kv,阀门编号,驱动器编号\n"
    "\n"
    "and whose every other line is one valve: its type (二通阀, 三通混合阀 or\n"
    "三通分流阀), its standard Kv (a number greater than 0, such as 6.3), its\n"
    "valve-body model and its actuator model. An empty model is shown empty.\n"
    "Every line is checked first; the first bad one is reported by number and\n"
    "nothing is written. Lines that are valid but odd (a kv outside the standard\n"
    "series, a type and kv given twice) are reported as warnings.\n"
    "\n"
    "OUT appears only when complete; a failed or interrupted build leaves no file.\n"
    "  --force   replace OUT if it exists (without it an existing OUT is refused)\n";

constexpr std::string_view kShowHelp =
    "usage: kelbrin-catalogue show FILE\n"
    "\n"
    "Prints the rows of the catalogue FILE as CSV with the header\n"
    "类型,kv,阀门编号,驱动器编号, in the order a lookup meets them. An empty model\n"
    "is printed as \"\", a missing one (Null) as nothing. FILE is only read.\n";

bool isHelp(std::string_view arg) { return arg == "--help" || arg == "-h"; }

int usage()
{
    std::cerr << kUsageText;
    return kUsage;
}

bool readFile(const std::string& name, std::string& text)
{
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = std::move(all).str();
    return !in.bad();
}

// Termination signals are held back while the file is written, so that the
// build can be abandoned cleanly between rows and the signal then takes effect.
class HeldSignals {
public:
    HeldSignals()
    {
        sigemptyset(&m_held);
        for (const int s : kSignals) sigaddset(&m_held, s);
        sigprocmask(SIG_BLOCK, &m_held, &m_before);
    }
    ~HeldSignals() { sigprocmask(SIG_SETMASK, &m_before, nullptr); }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

    bool arrived() const
    {
        sigset_t pending;
        sigpending(&pending);
        for (const int s : kSignals) {
            if (sigismember(&pending, s)) return true;
        }
        return false;
    }

    // Lets the held signal end the process as it would have.
    void release() const { sigprocmask(SIG_UNBLOCK, &m_held, nullptr); }

private:
    static constexpr std::array<int, 3> kSignals = {SIGINT, SIGTERM, SIGHUP};
    sigset_t m_held;
    sigset_t m_before;
};

int build(const std::vector<std::string_view>& args)
{
    bool force = false;
    std::vector<std::string> files;
    for (const std::string_view arg : args) {
        if (isHelp(arg)) {
            std::cout << kBuildHelp;
            return 0;
        }
        if (arg == "--force") force = true;
        else if (arg.starts_with("-") && arg != "-") return usage();
        else files.emplace_back(arg);
    }
    if (files.size() != 2) return usage();
    const std::string& in = files[0];
    const std::string& out = files[1];

    std::string text;
    if (!readFile(in, text)) {
        std::cerr << "kelbrin-catalogue: cannot read " << in << '\n';
        return kFailed;
    }
    tools::CatalogueCsv csv;
    try {
        csv = tools::readCatalogueCsv(text);
    } catch (const tools::BadLine& e) {
        std::cerr << in << ':' << e.line() << ": " << e.what() << "\nkelbrin-catalogue: nothing written\n";
        return kFailed;
    }
    for (const tools::Warning& w : csv.warnings) {
        std::cerr << in << (w.line ? ":" + std::to_string(w.line) : std::string()) << ": warning: " << w.message
                  << '\n';
    }

    const HeldSignals signals;
    try {
        tools::writeCatalogue(csv.rows, out, {force, [&signals] { return signals.arrived(); }});
    } catch (const tools::BuildInterrupted& e) {
        std::cerr << "kelbrin-catalogue: " << e.what() << '\n';
        signals.release();
        return 128 + SIGINT;
    } catch (const tools::BuildError& e) {
        std::cerr << "kelbrin-catalogue: " << e.what() << '\n';
        return kFailed;
    }
    std::cerr << "kelbrin-catalogue: wrote " << csv.rows.size() << " rows to " << out << '\n';
    return 0;
}

int show(const std::vector<std::string_view>& args)
{
    if (args.size() == 1 && isHelp(args[0])) {
        std::cout << kShowHelp;
        return 0;
    }
    if (args.size() != 1) return usage();
    try {
        tools::showCatalogue(std::string(args[0]), std::cout);
    } catch (const tools::ShowError& e) {
        std::cout.flush();
        std::cerr << "kelbrin-catalogue: " << e.what() << '\n';
        return kFailed;
    }
    std::cout.flush();
    return std::cout ? 0 : kFailed;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) return usage();
    const std::vector<std::string_view> rest(args.begin() + 1, args.end());
    if (isHelp(args[0])) {
        std::cout << kUsageText << "\n" << kBuildHelp << "\n" << kShowHelp;
        return 0;
    }
    if (args[0] == "build") return build(rest);
    if (args[0] == "show") return show(rest);
    return usage();
}
