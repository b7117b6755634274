// Start-up: the one window, built by the Qt toolkit over the catalogue at its
// fixed place, loaded, shown, and the event loop until the window is unloaded.

#include "catalogue/catalogue.h"
#include "runtime/qt_factory.h"
#include "startup.h"
#include "vocabulary/marked_text.h"
#include "window/sizing_window.h"
#include "window/sizing_layout.h"

#include <QApplication>

int main(int argc, char** argv)
{
    constexpr startup::WindowProgram kProgram{
        "kelbrin", vocab::N_("Usage: kelbrin [--version | --help]\n"
                             "\n"
                             "Opens the Kelbrin window, in Simplified Chinese, that sizes the control valve\n"
                             "of one duty. The valve catalogue is share/valve/Valve.mdb beside the folder\n"
                             "of the program; it is only read.\n")};
    if (const auto status = startup::answerWithoutWindow(kProgram, argc, argv)) return *status;
    QApplication app(argc, argv);
    // Ties the window to its menu entry and icon on the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kelbrin.Kelbrin"));
    catalogue::Catalogue catalogue(catalogue::Catalogue::defaultPath());
    const auto controls = qtkit::build(window::sizingWindowLayout());
    window::SizingWindow form(*controls, catalogue);
    form.onLoad();
    qtkit::window(*controls).show();
    // Closing the last window ends the loop (Cancel closes it too).
    return app.exec();
}
