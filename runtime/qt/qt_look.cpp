#include "runtime/qt_look.h"

#include "runtime/qt_controls.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QStringList>
#include <QStyle>
#include <QStyleFactory>

namespace qtkit {

namespace {

const char* const kHei = "黑体";
const char* const kSong = "宋体";
const char* const kStyle = "windows";

} // namespace

void installApplicationLook()
{
    // Qt adds only the faces not in the list yet.
    QFont::insertSubstitutions(qs(kHei), {QStringLiteral("SimHei"), QStringLiteral("WenQuanYi Zen Hei Mono"),
                                                QStringLiteral("Noto Sans CJK SC")});
    QFont::insertSubstitutions(qs(kSong), {QStringLiteral("SimSun"), QStringLiteral("AR PL SungtiL GB"),
                                                 QStringLiteral("Noto Serif CJK SC")});
    if (QApplication::style()->name().compare(QLatin1String(kStyle), Qt::CaseInsensitive) != 0) {
        if (QStyle* style = QStyleFactory::create(QLatin1String(kStyle))) QApplication::setStyle(style);
    }
    if (QApplication::font() != qtFont(kDefaultFont)) QApplication::setFont(qtFont(kDefaultFont));
}

QtChineseTexts::QtChineseTexts()
{
    if (m_translator.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&m_translator);
    }
}

QFont qtFont(const rt::Font& f)
{
    QFont font(qs(f.family));
    font.setPointSizeF(f.points);
    font.setWeight(static_cast<QFont::Weight>(f.weight));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeout);
    return font;
}

} // namespace qtkit
