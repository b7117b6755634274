// Writes the window's icon as hicolor theme icons: the 16 × 16 drawing as
// SVG (one square per pixel, so it scales without blurring) and as PNGs of
// the usual sizes, each pixel a whole block of pixels, centred where the
// size is no multiple of 16.
//
//   kelbrin-icon-export THEME_DIR NAME SIZE...

#include "window/icon.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int kDrawn = 16;

bool writeSvg(const QImage& icon, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QTextStream out(&file);
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kDrawn << "\" height=\"" << kDrawn
        << "\" viewBox=\"0 0 " << kDrawn << ' ' << kDrawn << "\" shape-rendering=\"crispEdges\">\n";
    for (int y = 0; y < icon.height(); ++y) {
        // One rectangle per run of like pixels on a row.
        for (int x = 0; x < icon.width();) {
            const QRgb colour = icon.pixel(x, y);
            int end = x + 1;
            while (end < icon.width() && icon.pixel(end, y) == colour) ++end;
            if (qAlpha(colour) != 0) {
                out << "  <rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << end - x << "\" height=\"1\" fill=\""
                    << QColor(colour).name() << "\"/>\n";
            }
            x = end;
        }
    }
    out << "</svg>\n";
    out.flush();
    return out.status() == QTextStream::Ok && file.flush();
}

bool writePng(const QImage& icon, int size, const QString& path)
{
    const int scale = std::max(1, size / kDrawn);
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const int margin = (size - kDrawn * scale) / 2;
    painter.drawImage(QRect(margin, margin, kDrawn * scale, kDrawn * scale),
                      icon.scaled(kDrawn * scale, kDrawn * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    painter.end();
    return image.save(path, "PNG");
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 4) {
        std::fputs("usage: kelbrin-icon-export THEME_DIR NAME SIZE...\n", stderr);
        return 2;
    }
    const QString theme = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    const QImage icon = window::valveIcon().pixmap(kDrawn, kDrawn).toImage().convertToFormat(QImage::Format_ARGB32);
    if (icon.size() != QSize(kDrawn, kDrawn)) {
        std::fputs("kelbrin-icon-export: the window's icon is not 16 x 16\n", stderr);
        return 1;
    }
    const QString scalable = theme + "/scalable/apps";
    if (!QDir().mkpath(scalable) || !writeSvg(icon, scalable + '/' + name + ".svg")) {
        std::fprintf(stderr, "kelbrin-icon-export: cannot write %s\n", qPrintable(scalable));
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(theme).arg(size);
        if (size < kDrawn || !QDir().mkpath(dir) || !writePng(icon, size, dir + '/' + name + ".png")) {
            std::fprintf(stderr, "kelbrin-icon-export: cannot write a %s px icon in %s\n", argv[i], qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
