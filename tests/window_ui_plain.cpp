// The behaviour cases on the plain toolkit.

#include "window_ui.h"

#include "runtime/plain_factory.h"
#include "window/sizing_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace wintest {

namespace {

// "optMedium(1)" -> ("optMedium", 1); a bare name has index -1.
std::pair<std::string, int> split(std::string_view full)
{
    const auto open = full.find('(');
    if (open == std::string_view::npos) return {std::string(full), -1};
    return {std::string(full.substr(0, open)), std::stoi(std::string(full.substr(open + 1)))};
}

class PlainUi final : public Ui {
public:
    PlainUi(catalogue::Catalogue& catalogue, bool load)
        : m_controls(plain::build(window::sizingWindowLayout())), m_form(*m_controls, catalogue)
    {
        if (load) m_form.onLoad();
    }

    window::SizingWindow& form() override { return m_form; }
    rt::Controls& controls() override { return *m_controls; }

    void click(std::string_view control) override
    {
        const auto [name, index] = split(control);
        if (index >= 0) {
            plain::user<plain::PlainOptionGroup>(m_controls->optionGroup(name)).click(index);
        } else {
            plain::user<plain::PlainCommandButton>(m_controls->commandButton(name)).click();
        }
    }
    void focus(std::string_view box) override { textBox(box).focus(); }
    void type(std::string_view box, std::string_view text) override
    {
        if (!textBox(box).hasFocus()) focus(box);
        textBox(box).type(text);
    }
    void backspace(std::string_view box) override { textBox(box).backspace(); }
    void pick(int list, int entry) override
    {
        plain::user<plain::PlainPickList>(m_controls->pickList("cboUnits", list)).pick(entry);
    }
    void arrow(std::string_view button, bool down) override
    {
        const auto [name, index] = split(button);
        auto& group = plain::user<plain::PlainOptionGroup>(m_controls->optionGroup(name));
        group.member(index).takeFocus();
        group.arrow(index, down);
    }
    void tab(bool backwards) override { plain::window(*m_controls).tab(backwards); }
    std::string focused() override { return plain::window(*m_controls).focusName(); }
    std::vector<std::string> takeMessages() override
    {
        plain::PlainWindow& w = plain::window(*m_controls);
        if (!w.messages().empty()) {
            EXPECT_EQ(w.title(), "Kelbrin") << "a message box carries the window's title";
        }
        std::vector<std::string> open = w.messages();
        w.closeMessages();
        return open;
    }
    bool closed() override { return plain::window(*m_controls).unloaded(); }

private:
    plain::PlainTextBox& textBox(std::string_view name)
    {
        return plain::user<plain::PlainTextBox>(m_controls->textBox(name));
    }

    std::unique_ptr<rt::Controls> m_controls;
    window::SizingWindow m_form;
};

} // namespace

std::unique_ptr<Ui> makeUi(catalogue::Catalogue& catalogue, bool load)
{
    return std::make_unique<PlainUi>(catalogue, load);
}

} // namespace wintest
