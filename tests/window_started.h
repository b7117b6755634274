#pragma once
// The sizing window as kelbrin starts it, for the test programs that run it
// whole over a catalogue: built by the Qt toolkit, loaded and shown, with a
// flow of 4 m³/h typed, which the sample catalogue sizes as a valve of Kv 10.
// The QApplication is the program's, made first; offscreen() goes before it.

#include "catalogue/catalogue.h"
#include "runtime/qt_factory.h"
#include "window/sizing_layout.h"
#include "window/sizing_window.h"

#include <QApplication>
#include <QPushButton>

#include <memory>

namespace wintest {

// Offscreen unless QT_QPA_PLATFORM names a screen to show the window on.
inline void offscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

class StartedWindow {
public:
    explicit StartedWindow(catalogue::Catalogue& catalogue)
        : m_controls(qtkit::build(window::sizingWindowLayout())), m_form(*m_controls, catalogue)
    {
        m_form.onLoad();
        qtkit::window(*m_controls).show();
        QApplication::processEvents();
        m_form.flowBox().setText("4");
    }

    window::SizingWindow& form() { return m_form; }

    // Clicks the button of that control's name, as a user does.
    void press(const char* name)
    {
        qtkit::window(*m_controls).findChild<QPushButton*>(QString::fromLatin1(name))->click();
    }

    // Whether the result shows the valve of Kv 10 the flow typed asks for.
    bool showsKv10() { return m_form.resultFrame().visible() && m_form.standardKvLabel().caption() == "10"; }

private:
    std::unique_ptr<rt::Controls> m_controls;
    window::SizingWindow m_form;
};

} // namespace wintest
