// The window programs' command line, answered before any window opens.

#include "startup.h"

#include "catalogue/executable.h"
#include "cli/help.h"
#include "cli/program.h"
#include "kelbrin/version.h"
#include "vocabulary/marked_text.h"

#include <iostream>
#include <string>

namespace startup {

namespace {

// The options, one row each: --help and the manual page are made from it.
constexpr cli::Option kOptions[] = {
    {"--version", "", vocab::N_("print the version and exit"),
     vocab::N_("print the program's name and version and exit, without opening the window or needing a display"), ""},
    {"-h, --help", "", vocab::N_("this text"), vocab::N_("print this text and exit"), ""},
};

} // namespace

std::optional<int> answerWithoutWindow(const WindowProgram& program, int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--version") {
            std::cout << kelbrin::versionLine(program.name);
            return std::cout.flush() ? 0 : 1;
        }
        if (arg == "--help" || arg == "-h" || arg == "--man-options") {
            const text::Messages m = cli::programMessages(program.name, catalogue::executable(), std::cerr);
            // --man-options is not for users: the manual page's OPTIONS, made by the build.
            std::cout << (arg == "--man-options"
                              ? cli::optionManual(m, kOptions, "")
                              : cli::wrapped(m.tr(program.usage) + "\n" + cli::optionHelp(m, kOptions, "")));
            return std::cout.flush() ? 0 : 1;
        }
    }
    return std::nullopt;
}

} // namespace startup
