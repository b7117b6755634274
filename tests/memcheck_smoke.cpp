// Start-up and one sizing in the real window, for valgrind's memcheck: no
// memory errors and no definite leaks from opening the program to closing it.

#include "catalogue/catalogue.h"
#include "runtime/qt_factory.h"
#include "window/form2.h"
#include "window/form2_layout.h"

#include <QApplication>
#include <QPushButton>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    catalogue::Catalogue catalogue(argc > 1 ? argv[1] : catalogue::Catalogue::defaultPath());
    const auto controls = qtkit::build(window::form2Layout());
    window::Form2 form(*controls, catalogue);
    form.Form_Load();
    qtkit::window(*controls).show();
    const auto press = [&](const char* name) {
        qtkit::window(*controls).findChild<QPushButton*>(QString::fromLatin1(name))->click();
    };
    QApplication::processEvents();
    form.txtFlow().setText("4");
    press("Command1");
    QApplication::processEvents();
    const bool shown = form.fraRuslt().visible() && form.Label6(5).caption() == "10";
    press("Command2");
    QApplication::processEvents();
    return shown ? 0 : 1;
}
