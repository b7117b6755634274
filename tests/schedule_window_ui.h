#pragma once
// The schedule window as a user meets it, on one toolkit: the cases of
// schedule_window_cases.cpp are written once against this, and each toolkit
// supplies makeScheduleUi() (schedule_window_ui_plain.cpp, _qt.cpp, _win32.cpp).

#include "catalogue/catalogue.h"
#include "report/fonts.h"
#include "runtime/window_builder.h"
#include "window/schedule_window.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wintest {

class ScheduleUi {
public:
    virtual ~ScheduleUi() = default;

    virtual window::ScheduleWindow& form() = 0;
    virtual rt::Controls& controls() = 0;

    // The answer the next file dialog gets (none: cancelled), and the next question.
    virtual void answerFile(std::optional<std::string> path) = 0;
    virtual void answer(bool yes) = 0;

    virtual void click(std::string_view button) = 0;
    virtual void clickRow(std::string_view table, int row) = 0;
    virtual void pick(std::string_view list, int entry) = 0;
    virtual void drop(const std::string& path) = 0;
    // Alt and a letter; Tab.
    virtual void mnemonic(char letter) = 0;
    virtual void tab() = 0;
    virtual std::string focused() = 0;

    // What the window asked, said and showed, since the last take; taken.
    virtual std::vector<std::string> takeQuestions() = 0;
    virtual std::vector<std::string> takeMessages() = 0;
    virtual std::vector<std::string> takeFoldersShown() = 0;
    // Whether the desktop shows folders here (Qt's offscreen screen has no
    // file manager to ask; the real window under Xvfb shows one).
    virtual bool showsFolders() const { return true; }
    virtual bool closed() = 0;
};

// The faces of the calculation sheet as the build tree holds them, which
// kelbrin-batch finds there too.
inline report::FontFiles builtFonts()
{
    const std::filesystem::path folder = KELBRIN_BUILT_FONTS;
    return {folder / report::kChineseFontFile, folder / report::kLatinFontFile};
}

std::unique_ptr<ScheduleUi> makeScheduleUi(catalogue::Catalogue& catalogue, const std::string& schedule = {});

} // namespace wintest
