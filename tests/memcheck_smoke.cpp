// Start-up and one sizing in the real window, for valgrind's memcheck: no
// memory errors and no definite leaks from opening the program to closing it.

#include "window_started.h"

#include <QApplication>

int main(int argc, char** argv)
{
    wintest::offscreen();
    QApplication app(argc, argv);
    catalogue::Catalogue catalogue(argc > 1 ? argv[1] : catalogue::Catalogue::defaultPath());
    wintest::StartedWindow started(catalogue);
    started.press("Command1");
    QApplication::processEvents();
    const bool shown = started.showsKv10();
    started.press("Command2");
    QApplication::processEvents();
    return shown ? 0 : 1;
}
