// The behaviour cases on the Qt toolkit, offscreen: clicks and keys go to
// the real widgets of a shown, active window.

#include "window_ui.h"

#include "window_fixture.h"
#include "window_qt_drive.h"

#include "runtime/qt_factory.h"
#include "window/sizing_layout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace wintest {

namespace {

class QtUi final : public Ui, private QtDriven {
public:
    QtUi(catalogue::Catalogue& catalogue, bool load)
        : QtDriven(qtkit::build(window::sizingWindowLayout())), m_form(*m_controls, catalogue)
    {
        if (load) m_form.onLoad();
    }

    window::SizingWindow& form() override { return m_form; }
    rt::Controls& controls() override { return *m_controls; }

    void click(std::string_view control) override { widget<QAbstractButton>(control)->click(); }
    void focus(std::string_view box) override
    {
        showActive();
        widget<QLineEdit>(box)->setFocus(Qt::TabFocusReason);
    }
    void type(std::string_view box, std::string_view text) override
    {
        QLineEdit* edit = widget<QLineEdit>(box);
        if (!edit->hasFocus()) focus(box);
        typeText(edit, qs(text));
    }
    void backspace(std::string_view box) override { QTest::keyClick(widget<QLineEdit>(box), Qt::Key_Backspace); }
    // As a pick from the open list sets it: by index, not by writing a text.
    void pick(int list, int entry) override
    {
        QComboBox* combo = widget<QComboBox>("cboUnits(" + std::to_string(list) + ")");
        if (combo->isEnabled() && combo->isVisibleTo(&window())) combo->setCurrentIndex(entry);
    }
    void arrow(std::string_view button, bool down) override
    {
        showActive();
        QAbstractButton* b = widget<QAbstractButton>(button);
        b->setFocus(Qt::TabFocusReason);
        QTest::keyClick(b, down ? Qt::Key_Down : Qt::Key_Up);
    }
    void tab(bool backwards) override { tabOn(backwards); }
    std::string focused() override { return focusedName(); }
    std::vector<std::string> takeMessages() override { return messagesTaken("Kelbrin"); }
    bool closed() override { return !window().isVisible(); }

private:
    window::SizingWindow m_form;
};

} // namespace

std::unique_ptr<Ui> makeUi(catalogue::Catalogue& catalogue, bool load)
{
    return std::make_unique<QtUi>(catalogue, load);
}

} // namespace wintest
