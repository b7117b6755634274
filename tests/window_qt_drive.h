#pragma once
// What the Qt drivers of the window cases do as a user would, whichever window
// they drive: find a control's widget by its name, make the window the active
// one (focus and keys behave as for a user only there), tab, say which control
// has the focus, and read and close the message boxes open over the window.

#include "runtime/qt_factory.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wintest {

inline QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// A driver's window, built by the Qt toolkit; made before the driver's window
// logic, which works over its controls.
class QtDriven {
protected:
    explicit QtDriven(std::unique_ptr<rt::Controls> controls) : m_controls(std::move(controls)) {}

    qtkit::QtWindow& window() { return qtkit::window(*m_controls); }

    template <class W>
    W* widget(std::string_view name)
    {
        auto* w = window().findChild<W*>(qs(name));
        if (w == nullptr) throw std::out_of_range("no widget " + std::string(name));
        return w;
    }

    void showActive()
    {
        if (window().isActiveWindow()) return;
        window().show();
        QApplication::setActiveWindow(&window());
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window()));
    }

    void tabOn(bool backwards)
    {
        showActive();
        QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : &window();
        QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
    }

    std::string focusedName()
    {
        showActive();
        const QWidget* w = QApplication::focusWidget();
        return w ? w->objectName().toStdString() : std::string();
    }

    // The texts of the boxes shown, each closed as OK closes it; each titled
    // `title` where one is given.
    std::vector<std::string> messagesTaken(const char* title = nullptr)
    {
        std::vector<std::string> open;
        for (QMessageBox* box : window().findChildren<QMessageBox*>()) {
            if (!box->isVisible()) continue;
            if (title != nullptr) {
                EXPECT_EQ(box->windowTitle(), title);
            }
            open.push_back(box->text().toStdString());
            box->accept();
        }
        QApplication::processEvents();
        return open;
    }

    std::unique_ptr<rt::Controls> m_controls;
};

} // namespace wintest
