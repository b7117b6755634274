#include "window/look.h"

#include "runtime/qt_controls.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>

namespace window {

namespace {

const char* const kHei = "黑体";
const char* const kSong = "宋体";
const char* const kStyle = "windows";

QFont face(const char* family, double points)
{
    QFont font(rt::qs(family));
    font.setPointSizeF(points);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

} // namespace

void installApplicationLook()
{
    // Qt adds only the faces not in the list yet.
    QFont::insertSubstitutions(rt::qs(kHei), {QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Zen Hei Mono"),
                                                QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(rt::qs(kSong), {QStringLiteral("SimSun"), QStringLiteral("AR PL SungtiL GB"),
                                                 QStringLiteral("Noto Serif CJK SC")});
    if (QApplication::style()->name().compare(QLatin1String(kStyle), Qt::CaseInsensitive) != 0) {
        if (QStyle* style = QStyleFactory::create(QLatin1String(kStyle))) QApplication::setStyle(style);
    }
    if (QApplication::font() != controlFont()) QApplication::setFont(controlFont());
}

QtChineseTexts::QtChineseTexts()
{
    if (m_translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&m_translator);
    }
}

QFont windowFont() { return face(kHei, 12); }

QFont controlFont() { return face(kSong, 10.5); }

} // namespace window
