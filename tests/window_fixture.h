#pragma once
// The main window on a catalogue file that does not exist (every lookup gives
// "无"), with the helpers the window tests share: finding a control by its
// name, typing as a user does, and making the window the active one.

#include "catalogue/catalogue.h"
#include "window/form2.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace wintest {

inline std::filesystem::path missingCatalogue()
{
    return std::filesystem::temp_directory_path() / "kelbrin-window-tests-none" / "Valve.db";
}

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

class WindowTest : public ::testing::Test {
protected:
    explicit WindowTest(bool load = true)
    {
        if (load) form.Form_Load();
    }

    QWidget* control(const char* name) const
    {
        auto* w = form.findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << "no control " << name;
        return w;
    }

    // Shows the window and makes it the active one, as the program does at
    // start, so that focus and keys behave as for a user.
    void showActive()
    {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    void calculate(const char* flow, const char* dp = "5.5")
    {
        form.txtFlow().setText(flow);
        form.txtDP().setText(dp);
        form.Command1()->click();
    }

    catalogue::Catalogue catalogue{missingCatalogue()};
    window::Form2 form{catalogue};
};

} // namespace wintest
