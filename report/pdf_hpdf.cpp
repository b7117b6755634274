#include "pdf.h"

#include "text/utf8.h"
#include "to_unicode.h"

#include <hpdf.h>
#include <hpdf_objects.h>

#include <cstdio>
#include <ostream>
#include <set>

namespace report {

struct Pdf::Doc {
    HPDF_Doc doc = nullptr;
    HPDF_Page page = nullptr;
    HPDF_Font chinese = nullptr, latin = nullptr;
    // The codes drawn in each face, for its ToUnicode map.
    std::set<std::uint16_t> chineseCodes, latinCodes;
    std::optional<std::string> failure;
};

namespace {

// libharu reports through this and returns an error status; the C library
// must not be unwound through, so the fault is kept and looked at after.
void keepError(HPDF_STATUS error, HPDF_STATUS detail, void* data)
{
    auto* doc = static_cast<Pdf::Doc*>(data);
    if (doc->failure) return;
    char code[64];
    std::snprintf(code, sizeof code, "PDF library error 0x%04X (%u)", static_cast<unsigned>(error),
                  static_cast<unsigned>(detail));
    doc->failure = code;
}

// The Chinese face draws CJK and full-width characters; the Latin face the
// rest (the Chinese face has no ³, Δ or √).
bool chineseFace(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

struct Run {
    bool chinese;
    std::string text;
    std::vector<std::uint16_t> codes;  // as libharu writes them
};

std::vector<Run> runsOf(std::string_view utf8)
{
    std::vector<Run> runs;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = text::utf8Length(utf8.substr(i));
        // Callers pass valid UTF-8; a stray byte is drawn as U+FFFD rather than trusted.
        const std::string_view piece = n ? utf8.substr(i, n) : std::string_view("\xEF\xBF\xBD");
        const char32_t c = n ? text::codePoint(piece, n) : U'\uFFFD';
        const bool cjk = chineseFace(c);
        if (runs.empty() || runs.back().chinese != cjk) runs.push_back({cjk, {}, {}});
        runs.back().text += piece;
        runs.back().codes.push_back(drawnCode(c));
        i += n ? n : 1;
    }
    return runs;
}

// libharu's UTF-8 path puts its encoding CMap (code to CID) where the
// font's ToUnicode belongs; the stream is written anew, as a ToUnicode CMap
// of the codes drawn, in the same object.
bool writeToUnicode(HPDF_Font font, const std::set<std::uint16_t>& codes)
{
    auto cmap = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(font, "ToUnicode", HPDF_OCLASS_DICT));
    if (!cmap || !cmap->stream) return false;
    // Those of an encoding CMap; a ToUnicode stream names none.
    for (const char* key : {"Type", "CMapName", "CIDSystemInfo", "WMode"}) HPDF_Dict_RemoveElement(cmap, key);
    HPDF_MemStream_FreeData(cmap->stream);
    const std::string text = toUnicodeCMap(codes);
    return HPDF_Stream_Write(cmap->stream, reinterpret_cast<const HPDF_BYTE*>(text.data()),
                             static_cast<HPDF_UINT>(text.size())) == HPDF_OK;
}

} // namespace

Pdf::Pdf(const FontFiles& fonts) : m(std::make_unique<Doc>())
{
    m->doc = HPDF_New(keepError, m.get());
    if (!m->doc) {
        m->failure = "the PDF library cannot start";
        return;
    }
    HPDF_SetCompressionMode(m->doc, HPDF_COMP_ALL);
    HPDF_UseUTFEncodings(m->doc);
    HPDF_SetCurrentEncoder(m->doc, "UTF-8");
    const std::string chinese = fonts.chinese.string(), latin = fonts.latin.string();
    const char* chineseName = HPDF_LoadTTFontFromFile(m->doc, chinese.c_str(), HPDF_TRUE);
    const char* latinName = HPDF_LoadTTFontFromFile(m->doc, latin.c_str(), HPDF_TRUE);
    if (!chineseName || !latinName) {
        m->failure = "cannot read the font " + (chineseName ? latin : chinese);
        return;
    }
    m->chinese = HPDF_GetFont(m->doc, chineseName, "UTF-8");
    m->latin = HPDF_GetFont(m->doc, latinName, "UTF-8");
    if (!m->chinese || !m->latin) m->failure = m->failure.value_or("the fonts cannot be used");
}

Pdf::~Pdf()
{
    if (m->doc) HPDF_Free(m->doc);
}

std::optional<std::string> Pdf::error() const { return m->failure; }

void Pdf::setInfo(std::string_view title, std::string_view date)
{
    if (m->failure) return;
    HPDF_SetInfoAttr(m->doc, HPDF_INFO_TITLE, std::string(title).c_str());
    HPDF_SetInfoAttr(m->doc, HPDF_INFO_CREATOR, "Kelbrin");
    HPDF_Date d{};
    if (std::sscanf(std::string(date).c_str(), "%d-%d-%d", &d.year, &d.month, &d.day) == 3) {
        d.ind = 'Z';
        HPDF_SetInfoDateAttr(m->doc, HPDF_INFO_CREATION_DATE, d);
        HPDF_SetInfoDateAttr(m->doc, HPDF_INFO_MOD_DATE, d);
    }
}

void Pdf::newPage()
{
    if (m->failure) return;
    m->page = HPDF_AddPage(m->doc);
    if (m->page) HPDF_Page_SetSize(m->page, HPDF_PAGE_SIZE_A4, HPDF_PAGE_PORTRAIT);
}

void Pdf::text(double x, double y, double size, std::string_view utf8)
{
    if (m->failure || !m->page) return;
    HPDF_Page_BeginText(m->page);
    HPDF_Page_MoveTextPos(m->page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y));
    for (const Run& run : runsOf(utf8)) {
        HPDF_Page_SetFontAndSize(m->page, run.chinese ? m->chinese : m->latin, static_cast<HPDF_REAL>(size));
        HPDF_Page_ShowText(m->page, run.text.c_str());
        (run.chinese ? m->chineseCodes : m->latinCodes).insert(run.codes.begin(), run.codes.end());
    }
    HPDF_Page_EndText(m->page);
}

double Pdf::width(std::string_view utf8, double size)
{
    if (m->failure || !m->page) return 0;
    double w = 0;
    for (const Run& run : runsOf(utf8)) {
        HPDF_Page_SetFontAndSize(m->page, run.chinese ? m->chinese : m->latin, static_cast<HPDF_REAL>(size));
        w += HPDF_Page_TextWidth(m->page, run.text.c_str());
    }
    return w;
}

void Pdf::line(Point from, Point to, double width, bool dashed)
{
    if (m->failure || !m->page) return;
    static const HPDF_UINT16 kDash[] = {3, 2};
    HPDF_Page_SetLineWidth(m->page, static_cast<HPDF_REAL>(width));
    if (dashed) HPDF_Page_SetDash(m->page, kDash, 2, 0);
    HPDF_Page_MoveTo(m->page, static_cast<HPDF_REAL>(from.x), static_cast<HPDF_REAL>(from.y));
    HPDF_Page_LineTo(m->page, static_cast<HPDF_REAL>(to.x), static_cast<HPDF_REAL>(to.y));
    HPDF_Page_Stroke(m->page);
    if (dashed) HPDF_Page_SetDash(m->page, nullptr, 0, 0);
}

void Pdf::polyline(const std::vector<Point>& points, double width)
{
    if (m->failure || !m->page || points.size() < 2) return;
    HPDF_Page_SetLineWidth(m->page, static_cast<HPDF_REAL>(width));
    HPDF_Page_MoveTo(m->page, static_cast<HPDF_REAL>(points[0].x), static_cast<HPDF_REAL>(points[0].y));
    for (std::size_t i = 1; i < points.size(); ++i) {
        HPDF_Page_LineTo(m->page, static_cast<HPDF_REAL>(points[i].x), static_cast<HPDF_REAL>(points[i].y));
    }
    HPDF_Page_Stroke(m->page);
}

void Pdf::rectangle(double x, double y, double w, double h, double width)
{
    if (m->failure || !m->page) return;
    HPDF_Page_SetLineWidth(m->page, static_cast<HPDF_REAL>(width));
    HPDF_Page_Rectangle(m->page, static_cast<HPDF_REAL>(x), static_cast<HPDF_REAL>(y), static_cast<HPDF_REAL>(w),
                        static_cast<HPDF_REAL>(h));
    HPDF_Page_Stroke(m->page);
}

void Pdf::dot(Point centre, double radius, bool filled)
{
    if (m->failure || !m->page) return;
    HPDF_Page_SetLineWidth(m->page, 0.8f);
    HPDF_Page_Circle(m->page, static_cast<HPDF_REAL>(centre.x), static_cast<HPDF_REAL>(centre.y),
                     static_cast<HPDF_REAL>(radius));
    if (filled) HPDF_Page_FillStroke(m->page);
    else HPDF_Page_Stroke(m->page);
}

std::optional<std::string> Pdf::save(std::ostream& out)
{
    if (m->failure) return m->failure;
    if (!writeToUnicode(m->chinese, m->chineseCodes) || !writeToUnicode(m->latin, m->latinCodes)) {
        return m->failure.value_or("the PDF cannot be made");
    }
    if (HPDF_SaveToStream(m->doc) != HPDF_OK) return m->failure.value_or("the PDF cannot be made");
    HPDF_ResetStream(m->doc);
    std::vector<HPDF_BYTE> buffer(65536);
    for (;;) {
        HPDF_UINT32 size = static_cast<HPDF_UINT32>(buffer.size());
        const HPDF_STATUS status = HPDF_ReadFromStream(m->doc, buffer.data(), &size);
        out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(size));
        if (!out) return std::string("a write failed");
        if (status == HPDF_STREAM_EOF || size == 0) break;
        if (status != HPDF_OK) return m->failure.value_or("the PDF cannot be made");
    }
    return std::nullopt;
}

} // namespace report
