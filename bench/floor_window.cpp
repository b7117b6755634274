// The start-up floor: the least a Qt Widgets program does before its window
// is on screen. One empty window of kelbrin's kind and size (fixed, titled),
// no fonts, no database.
//
// With --text the window also shows one line of Latin text in the default
// font: the floor of any window that draws text, which pays for the font
// database (fontconfig) and one font face.
//
// With --captions it shows the captions and texts kelbrin's window shows at
// start, at their places, as plain labels in the same two faces ("黑体" for
// the window, "宋体" for the rest, mapped as kelbrin maps them) and the same
// style: the floor of this window's text, without its controls or logic.

#include "runtime/qt_look.h"
#include "window/sizing_layout.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>

#include <cstring>

namespace {

struct Caption {
    const char* text;
    int left, top;  // pixels in the client area
};

// What kelbrin's window shows when it opens (water, by flow).
constexpr Caption kCaptions[] = {
    {"介质", 32, 16},           {"类型", 176, 16},          {"计算方式", 336, 16},
    {"冷/热水", 40, 40},        {"蒸汽", 40, 80},           {"二通阀", 184, 40},
    {"三通混合阀", 184, 64},    {"三通分流阀", 184, 88},    {"根据流量计算", 344, 40},
    {"根据冷/热量计算", 344, 64}, {"根据风量计算", 344, 88}, {"设计参数", 32, 120},
    {"流量:", 48, 147},         {"压差:", 48, 181},         {"5.5", 100, 178},
    {"立方米/时 (m3/h)", 252, 147}, {"磅/平方英寸 (psi)", 252, 181}, {"设计参数", 32, 216},
    {"冷/热量:", 40, 243},      {"供回水温差:", 40, 275},   {"5", 108, 272},
    {"千瓦 (kw)", 252, 243},    {"摄氏度 (deg C)", 272, 275}, {"计算", 62, 416},
    {"取消", 206, 416},
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const bool text = argc > 1 && std::strcmp(argv[1], "--text") == 0;
    const bool captions = argc > 1 && std::strcmp(argv[1], "--captions") == 0;
    if (captions) qtkit::installApplicationLook();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.setFixedSize(509, 457);
    if (text) {
        auto* label = new QLabel(QStringLiteral("Calculate"), &window);
        label->move(20, 20);
    }
    if (captions) {
        // The labels take the control face from the panel they are made in,
        // as kelbrin's controls take it from their frames.
        window.setFont(qtkit::qtFont(window::kWindowFont));
        auto* panel = new QWidget(&window);
        panel->setFont(qtkit::qtFont(window::kControlFont));
        panel->setGeometry(0, 0, 509, 457);
        for (const Caption& c : kCaptions) (new QLabel(QString::fromUtf8(c.text), panel))->move(c.left, c.top);
    }
    window.show();
    return app.exec();
}
