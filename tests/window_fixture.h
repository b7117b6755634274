#pragma once
// The main window built by the Qt toolkit on a catalogue file that does not
// exist (every lookup gives "无"), with the helpers the Qt window tests
// share: finding a widget by its control's name, typing as a user does, and
// making the window the active one.

#include "catalogue/catalogue.h"
#include "runtime/qt_factory.h"
#include "window/sizing_window.h"
#include "window/sizing_layout.h"
#include "window_ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace wintest {

// One key event per character: QTest::keyClicks gives up on Chinese text.
inline void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        const bool plain = c.unicode() < 0x80 && c.isLetterOrNumber();
        const auto key = plain ? static_cast<Qt::Key>(c.toUpper().unicode()) : Qt::Key_unknown;
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
    }
}

inline void typeText(QWidget* widget, const char* utf8) { typeText(widget, QString::fromUtf8(utf8)); }

inline QString captionOf(const QWidget* w)
{
    if (auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    return {};
}

// The sizing window on Qt widgets: the window, the logic over it, and the widgets by name.
class QtForm {
public:
    explicit QtForm(catalogue::Catalogue& catalogue)
        : m_controls(qtkit::build(window::sizingWindowLayout())), m_form(*m_controls, catalogue)
    {
    }

    window::SizingWindow& form() { return m_form; }
    qtkit::QtWindow& window() const { return qtkit::window(*m_controls); }

    template <class W = QWidget>
    W* widget(const char* name) const
    {
        return window().findChild<W*>(QString::fromLatin1(name));
    }
    QAbstractButton* button(const char* name) const { return widget<QAbstractButton>(name); }
    QLineEdit* edit(const char* name) const { return widget<QLineEdit>(name); }

private:
    std::unique_ptr<rt::Controls> m_controls;
    window::SizingWindow m_form;
};

class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(bool load = true)
    {
        if (load) form.onLoad();
    }

    QWidget* control(const char* name) const
    {
        auto* w = qt.widget(name);
        EXPECT_NE(w, nullptr) << "no control " << name;
        return w;
    }
    QAbstractButton* button(const char* name) const { return static_cast<QAbstractButton*>(control(name)); }
    QLineEdit* edit(const char* name) const { return static_cast<QLineEdit*>(control(name)); }

    // Shows the window and makes it the active one, as the program does at
    // start, so that focus and keys behave as for a user.
    void showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void calculate(const char* flow, const char* dp = "5.5")
    {
        form.flowBox().setText(flow);
        form.pressureBox().setText(dp);
        button("Command1")->click();
    }

    catalogue::Catalogue catalogue{missingCatalogue()};
    QtForm qt{catalogue};
    window::SizingWindow& form = qt.form();
    qtkit::QtWindow& window = qt.window();
};

} // namespace wintest
