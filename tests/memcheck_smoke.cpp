// Start-up and one sizing in the real window, for valgrind's memcheck: no
// memory errors and no definite leaks from opening the program to closing it.

#include "catalogue/catalogue.h"
#include "window/form2.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    catalogue::Catalogue catalogue(argc > 1 ? argv[1] : catalogue::Catalogue::defaultPath());
    window::Form2 form(catalogue);
    form.Form_Load();
    form.show();
    QApplication::processEvents();
    form.txtFlow().setText("4");
    form.Command1()->click();
    QApplication::processEvents();
    const bool shown = !form.fraRuslt()->isHidden() && form.Label6(5).caption() == "10";
    form.Command2()->click();
    QApplication::processEvents();
    return shown ? 0 : 1;
}
