#include "runtime/qt_factory.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qtkit {

namespace {

void place(QWidget* w, const rt::ControlSpec& spec)
{
    w->setObjectName(qs(rt::fullName(spec)));
    w->setFont(qtFont(spec.font));
    w->setGeometry(px(spec.left), px(spec.top), px(spec.width), px(spec.height));
    if (!spec.toolTip.empty()) w->setToolTip(qs(spec.toolTip));
    if (!spec.enabled) w->setEnabled(false);
    if (!spec.visible) w->setVisible(false);
}

class Factory final : public rt::ControlFactory {
public:
    std::unique_ptr<rt::Window> window(const rt::WindowSpec& spec) override
    {
        auto w = std::make_unique<QtWindow>(spec);
        m_window = w.get();
        return w;
    }

    std::unique_ptr<rt::Frame> frame(const rt::ControlSpec& spec, rt::Frame* parent) override
    {
        auto* box = new QGroupBox(qs(spec.caption), in(parent));
        place(box, spec);
        return std::make_unique<QtFrame>(box);
    }

    std::unique_ptr<rt::OptionGroup> optionGroup(std::span<const rt::ControlSpec* const> buttons,
                                                 rt::Frame* parent) override
    {
        auto group = std::make_unique<QtOptionGroup>(m_window);
        for (const rt::ControlSpec* b : buttons) {
            QRadioButton* button = group->add(b->index, new QRadioButton(qs(b->caption), in(parent)));
            place(button, *b);
            if (b->selected) button->setChecked(true);
        }
        return group;
    }

    std::unique_ptr<rt::TextBox> textBox(const rt::ControlSpec& spec, rt::Frame* parent) override
    {
        auto box = std::make_unique<QtTextBox>(in(parent));
        QLineEdit* edit = box->widget();
        place(edit, spec);
        box->setMaxLength(spec.maxLength);
        box->setText(spec.caption);
        box->setLocked(spec.locked);
        edit->setFrame(spec.border);
        if (spec.backColor) box->setBackColor(*spec.backColor);
        // No tab stop; a click may still put the caret in it to copy the figure.
        if (!spec.tabStop) edit->setFocusPolicy(Qt::ClickFocus);
        return box;
    }

    std::unique_ptr<rt::PickList> pickList(const rt::ControlSpec& spec, rt::Frame* parent) override
    {
        auto list = std::make_unique<QtPickList>(in(parent), spec.entries);
        place(list->widget(), spec);
        return list;
    }

    // An auto-sized label keeps only its top-left corner from the layout.
    std::unique_ptr<rt::Label> label(const rt::ControlSpec& spec, rt::Frame* parent) override
    {
        auto label = std::make_unique<QtLabel>(in(parent), spec.caption, spec.autoSize);
        place(label->widget(), spec);
        if (spec.autoSize) label->widget()->adjustSize();
        return label;
    }

    std::unique_ptr<rt::CommandButton> commandButton(const rt::ControlSpec& spec, rt::Frame* parent) override
    {
        auto button = std::make_unique<QtCommandButton>(in(parent), spec.caption);
        place(button->widget(), spec);
        // Not the window's Enter or Esc button; a focused one takes Enter as
        // well as Space, as buttons do on the desktop the layout comes from.
        button->widget()->setAutoDefault(true);
        return button;
    }

    // A hidden place holder, so the layout can be checked for it too.
    void dataControl(const rt::ControlSpec& spec, rt::Frame* parent) override
    {
        auto* w = new QWidget(in(parent));
        w->setObjectName(qs(rt::fullName(spec)));
        w->setGeometry(px(spec.left), px(spec.top), px(spec.width), px(spec.height));
        w->setVisible(spec.visible);
    }

    void finish(std::span<const rt::ControlSpec* const> tabOrder) override
    {
        QWidget* previous = nullptr;
        for (const rt::ControlSpec* spec : tabOrder) {
            QWidget* w = m_window->findChild<QWidget*>(qs(rt::fullName(*spec)));
            if (w == nullptr) continue;
            if (previous != nullptr) QWidget::setTabOrder(previous, w);
            else w->setFocus();
            previous = w;
        }
    }

private:
    QWidget* in(rt::Frame* parent) const
    {
        return parent != nullptr ? static_cast<QWidget*>(static_cast<QtFrame*>(parent)->widget()) : m_window;
    }

    QtWindow* m_window = nullptr;
};

} // namespace

std::unique_ptr<rt::Controls> build(const rt::WindowSpec& spec)
{
    Factory factory;
    return rt::buildWindow(spec, factory);
}

QtWindow& window(const rt::Controls& controls) { return dynamic_cast<QtWindow&>(controls.window()); }

} // namespace qtkit
