// The schedule window's cases on the plain toolkit, in memory.

#include "schedule_window_ui.h"

#include "runtime/plain_factory.h"
#include "text/messages.h"
#include "window/schedule_layout.h"

namespace wintest {

namespace {

// Drives the form through the plain toolkit's own controls: each action looks its control up by
// name, or goes to the one PlainWindow behind m_controls, so the form is reached as a user would
// reach it.
class PlainScheduleUi final : public ScheduleUi {
public:
    PlainScheduleUi(catalogue::Catalogue& catalogue, const std::string& schedule)
        : m_controls(plain::build(window::scheduleWindowLayout())), m_form(*m_controls, catalogue, m_messages, builtFonts())
    {
        // Loading comes last, once every member is built, so questions asked during it still count
        // as new for the first take.
        m_form.onLoad(schedule);
    }

    window::ScheduleWindow& form() override { return m_form; }
    rt::Controls& controls() override { return *m_controls; }
    void answerFile(std::optional<std::string> path) override { window().answerFile(std::move(path)); }
    void answer(bool yes) override { window().answer(yes); }
    void click(std::string_view button) override
    {
        plain::user<plain::PlainCommandButton>(m_controls->commandButton(button)).click();
    }
    void clickRow(std::string_view table, int row) override
    {
        plain::user<plain::PlainRowTable>(m_controls->rowTable(table)).click(row);
    }
    void pick(std::string_view list, int entry) override
    {
        plain::user<plain::PlainPickList>(m_controls->pickList(list)).pick(entry);
    }
    void drop(const std::string& path) override { window().drop(path); }
    void mnemonic(char letter) override { window().mnemonic(letter); }
    void tab() override { window().tab(); }
    std::string focused() override { return window().focusName(); }
    std::vector<std::string> takeQuestions() override { return take(window().questions(), m_questions); }
    std::vector<std::string> takeMessages() override
    {
        // A copy, taken before closeMessages(), so the result does not depend on what closing does
        // to the window's list.
        auto open = window().messages();
        window().closeMessages();
        return open;
    }
    std::vector<std::string> takeFoldersShown() override { return take(window().foldersShown(), m_folders); }
    bool closed() override { return window().unloaded(); }

private:
    plain::PlainWindow& window() const { return plain::window(*m_controls); }
    // Returns the entries past the mark and moves the mark to the end: with seen at 2 and five
    // entries, the last three come back and seen becomes 5. The list may only grow between calls,
    // since a mark beyond its end would make the range invalid.
    static std::vector<std::string> take(const std::vector<std::string>& all, std::size_t& seen)
    {
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seen), all.end());
        seen = all.size();
        return fresh;
    }

    // Order matters: m_form is constructed from m_messages and *m_controls, so both must be
    // declared before it; it is also destroyed before them.
    text::Messages m_messages;
    std::unique_ptr<rt::Controls> m_controls;
    window::ScheduleWindow m_form;
    // One mark for each list, so taking questions leaves the folders untouched.
    std::size_t m_questions = 0, m_folders = 0;
};

} // namespace

std::unique_ptr<ScheduleUi> makeScheduleUi(catalogue::Catalogue& catalogue, const std::string& schedule)
{
    return std::make_unique<PlainScheduleUi>(catalogue, schedule);
}

} // namespace wintest
