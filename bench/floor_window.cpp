// The start-up floor: the least a Qt Widgets program does before its window
// is on screen. One empty window of kelbrin's kind and size (fixed, titled),
// no fonts, no database.
//
// With --text the window also shows one line of Latin text in the default
// font: the floor of any window that draws text, which pays for the font
// database (fontconfig) and one font face.

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.setFixedSize(509, 457);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* label = new QLabel(QStringLiteral("Calculate"), &window);
        label->move(20, 20);
    }
    window.show();
    return app.exec();
}
