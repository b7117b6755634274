#include "runtime/plain_factory.h"

namespace plain {

namespace {

class Factory final : public rt::ControlFactory {
public:
    std::unique_ptr<rt::Window> window(const rt::WindowSpec& spec) override
    {
        auto w = std::make_unique<PlainWindow>(spec);
        m_window = w.get();
        return w;
    }
    std::unique_ptr<rt::Frame> frame(const rt::ControlSpec& spec, rt::Frame* parent) override
    {
        return std::make_unique<PlainFrame>(*m_window, spec, in(parent));
    }
    std::unique_ptr<rt::OptionGroup> optionGroup(std::span<const rt::ControlSpec* const> buttons,
                                                 rt::Frame* parent) override
    {
        return std::make_unique<PlainOptionGroup>(*m_window, buttons, in(parent));
    }
    std::unique_ptr<rt::TextBox> textBox(const rt::ControlSpec& spec, rt::Frame* parent) override
    {
        auto box = std::make_unique<PlainTextBox>(*m_window, spec, in(parent));
        m_boxes.push_back(box.get());
        return box;
    }
    std::unique_ptr<rt::PickList> pickList(const rt::ControlSpec& spec, rt::Frame* parent) override
    {
        return std::make_unique<PlainPickList>(*m_window, spec, in(parent));
    }
    std::unique_ptr<rt::Label> label(const rt::ControlSpec& spec, rt::Frame* parent) override
    {
        return std::make_unique<PlainLabel>(*m_window, spec, in(parent));
    }
    std::unique_ptr<rt::CommandButton> commandButton(const rt::ControlSpec& spec, rt::Frame* parent) override
    {
        return std::make_unique<PlainCommandButton>(*m_window, spec, in(parent));
    }
    void dataControl(const rt::ControlSpec&, rt::Frame*) override {}
    // The first box in tab order has the focus when the window opens; the
    // keyboard between controls is the real toolkits' to test.
    void finish(std::span<const rt::ControlSpec* const> tabOrder) override
    {
        if (tabOrder.empty()) return;
        for (PlainTextBox* box : m_boxes) {
            if (box->name() == rt::fullName(*tabOrder.front())) m_window->setFocus(box);
        }
    }

private:
    static PlainFrame* in(rt::Frame* parent) { return static_cast<PlainFrame*>(parent); }

    PlainWindow* m_window = nullptr;
    std::vector<PlainTextBox*> m_boxes;
};

} // namespace

std::unique_ptr<rt::Controls> build(const rt::WindowSpec& spec)
{
    Factory factory;
    return rt::buildWindow(spec, factory);
}

PlainWindow& window(const rt::Controls& controls) { return dynamic_cast<PlainWindow&>(controls.window()); }

} // namespace plain
