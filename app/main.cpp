// Start-up: the one window over the catalogue at its fixed place, loaded,
// shown, and the event loop until the window is unloaded.

#include "catalogue/catalogue.h"
#include "window/form2.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Ties the window to its menu entry and icon on the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kelbrin.Kelbrin"));
    catalogue::Catalogue catalogue(catalogue::Catalogue::defaultPath());
    window::Form2 form(catalogue);
    form.Form_Load();
    form.show();
    // Closing the last window ends the loop (Cancel closes it too).
    return app.exec();
}
