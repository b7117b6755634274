// Writes the window's own 16 × 16 icon as a PNG: the 16-pixel theme icon,
// where the picture laid down pixel by pixel reads better than any drawing
// scaled down to it.
//
//   kelbrin-icon-export FILE.png

#include "window/sizing_layout.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: kelbrin-icon-export FILE.png\n", stderr);
        return 2;
    }
    constexpr int kDrawn = 16;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const QImage icon = QIcon(QPixmap(window::valveIcon().data())).pixmap(kDrawn, kDrawn).toImage().convertToFormat(QImage::Format_ARGB32);
    if (icon.size() != QSize(kDrawn, kDrawn)) {
        std::fputs("kelbrin-icon-export: the window's icon is not 16 x 16\n", stderr);
        return 1;
    }
    if (!QDir().mkpath(QFileInfo(path).path()) || !icon.save(path, "PNG")) {
        std::fprintf(stderr, "kelbrin-icon-export: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
