#pragma once
// What a window program answers on its command line without opening its
// window: --version, -h/--help and the manual page's options, from one option
// table, before any toolkit starts, so that none of them needs a display.

#include <optional>
#include <string_view>

namespace startup {

struct WindowProgram {
    std::string_view name;  // "kelbrin-schedule": the version line's, and whose messages --help is in
    const char* usage;      // --help's text above the options, an English message
};

// The exit status when the arguments ask for one of those answers (the first
// one asked wins), written on standard output; nullopt when the window opens.
std::optional<int> answerWithoutWindow(const WindowProgram& program, int argc, char** argv);

} // namespace startup
