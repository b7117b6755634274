// The parts of a one-sheet workbook, the sheet streamed through ZipWriter.

#include "sheets/xlsx_writer.h"

#include "text/quoting.h"

#include "sheets/ooxml_text.h"
#include "zip_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace sheets {

namespace {

// Measured at 1,000,000 result rows: level 2 takes level 1's time (3.6 s in
// all) for an archive 8 % smaller (92 MB); level 3 takes 25 % longer, the
// default (6) twice as long, for 6 % and 19 % less.
constexpr int kLevel = 2;
// The threshold in bytes at which the pending XML goes to the archive. It is tested after a cell
// is appended, so the buffer can overshoot it by that cell's length.
constexpr std::size_t kFlushAt = 128 * 1024;
// Bounds the columns that room for widths is set aside for; the last of them, index 16383, is XFD.
constexpr std::uint32_t kMaxColumns = 16384;
// Compared with a width as the caller gave it, before storedWidth() turns it into 9.140625.
constexpr double kDefaultWidth = 8.43;
constexpr double kMaxWidth = 255;
// A width's text and its customWidth attribute.
constexpr std::size_t kWidthRoom = 40;

constexpr std::string_view kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr std::string_view kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr std::string_view kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The bytes a text cell cannot hold as they are: XML's own, those that begin
// an OOXML escape ("_" of "_xHHHH_", the lead byte of U+FFFE and U+FFFF) and
// the C0 controls but tab and line feed (a carriage return XML would read as
// a line feed).
constexpr std::array<bool, 256> kSpecial = [] {
    std::array<bool, 256> special{};
    // Entries are indexed by unsigned byte value, so a char has to be cast before the lookup or
    // bytes from 0x80 up would give a negative index.
    for (int c = 0; c < 0x20; ++c) special[c] = c != '\t' && c != '\n';
    special['&'] = special['<'] = special['>'] = special['_'] = special[0xEF] = true;
    return special;
}();

// Works byte by byte; the bytes of a multi-byte UTF-8 character are all 0x80 or more, so they fall
// through to the last branch unchanged. An underscore is copied as it stands too.
void appendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (b < 0x20 && c != '\t' && c != '\n') {
            // The byte is below 0x20, so two hex digits after "00" are enough: a carriage return,
            // 0x0D, becomes "_x000D_".
            constexpr char kHex[] = "0123456789ABCDEF";
            out += "_x00";
            out.push_back(kHex[b >> 4]);
            out.push_back(kHex[b & 0xF]);
            out.push_back('_');
        } else {
            out.push_back(c);
        }
    }
}

// One scan decides between copying the text whole, the usual case, and the slower path, where
// ooxmlText() sees the raw text first and its result is then escaped for XML.
void appendCellText(std::string& out, std::string_view text)
{
    const bool plain = std::none_of(text.begin(), text.end(), [](char c) { return kSpecial[static_cast<unsigned char>(c)]; });
    if (plain) out.append(text);
    else appendEscaped(out, ooxmlText(text));
}

void appendNumber(std::string& out, std::uint64_t n)
{
    // The largest 64-bit value has 20 digits, so the conversion cannot run out of room and its
    // error code need not be looked at.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

// Column letters count without a zero digit, hence the 1 taken off before each division. The
// letters come out last first and are then reversed: column 27 starts as c = 28, gives B, then c =
// 1 gives A, and the result is "AB"; column 0 is "A".
void appendColumn(std::string& out, std::uint32_t column)
{
    char letters[4];
    std::size_t n = 0;
    for (std::uint32_t c = column + 1; c > 0; c = (c - 1) / 26) letters[n++] = static_cast<char>('A' + (c - 1) % 26);
    while (n > 0) out.push_back(letters[--n]);
}


// Excel keeps a width as whole pixels of a 7-pixel digit with 5 pixels of
// padding, in 256ths of a digit: the width given is stored as Excel would
// store it, so that the sheet opens as it was measured.
double storedWidth(double width)
{
    // For example, 8.43 becomes 59 + 5 = 64 pixels, and 64 / 7 * 256 rounded down is 2340, stored
    // as 9.140625. Below one digit the padding shrinks with the width; both formulas give 12
    // pixels at width 1, so there is no jump between them.
    width = std::clamp(width, 0.0, kMaxWidth);
    const double pixels = width < 1 ? std::floor(width * 12 + 0.5) : std::floor(width * 7 + 0.5) + 5;
    return std::floor(pixels / 7 * 256) / 256;
}

// A number format registered by its code. Cells don't refer to it directly: a style holds the id,
// and a cell holds the style's index.
struct Format {
    std::uint32_t id;
    std::string code;  // empty for a built-in one
};

} // namespace

// The state behind the writer. begin() writes the small parts and opens the sheet's stream, cells
// gather in xml and are flushed in blocks, and finish() supplies the sheet's head and adds the
// style sheet.
struct XlsxWriter::Book {
    ZipWriter zip;
    SheetLayout layout;
    // The columns whose widths the reserved head has room for; finish() ignores widths beyond
    // them.
    std::size_t columns = 0;
    // Bytes set aside at the start of the sheet's stream, the opening sheetData tag included. The
    // final head is padded to exactly this length.
    std::size_t headRoom = 0;
    // Sheet XML not yet handed to the archive.
    std::string xml;
    std::vector<Format> formats;
    // Each style's number format id (0 for General) and whether it is bold.
    std::vector<std::pair<std::uint32_t, bool>> styles{{0, false}};
    bool begun = false;
    // Whether a row element still lacks its closing tag, which either the next row or finish()
    // writes.
    bool rowOpen = false;
    std::uint32_t row = 0;
    // The current row's one-based number as text, made once per row and reused in its cells'
    // references.
    std::string rowDigits;
    // The largest zero-based indices seen so far, for the sheet's dimension.
    std::uint32_t lastRow = 0, lastColumn = 0;
    // Tells a sheet without cells from one whose only cell is A1, since lastRow and lastColumn are
    // 0 in both.
    bool any = false;
    // Set by finish() and abandon(); from then on cells are ignored.
    bool done = false;

    Book(const std::filesystem::path& path, std::uint64_t zip64From) : zip(path, kLevel, zip64From) {}

    // Returns the index of the pair, adding it if it is new. Cells already written hold these
    // indices, so entries must not be removed or reordered. The plain General style is there from
    // the start and is always 0.
    Style style(std::uint32_t format, bool strong)
    {
        const auto found = std::find(styles.begin(), styles.end(), std::pair(format, strong));
        if (found != styles.end()) return static_cast<Style>(found - styles.begin());
        styles.emplace_back(format, strong);
        return static_cast<Style>(styles.size() - 1);
    }

    // The sheet's XML before its rows.
    std::string head(const std::vector<std::string>& widths, std::string_view dimension) const
    {
        // Built twice: in begin() with the widest values, to measure it, and in finish() with the
        // real ones. The layout must stay the same in between, or the measured room would no
        // longer fit. The elements follow the order the schema demands.
        std::string h(kDeclaration);
        h += "<worksheet xmlns=\"";
        h += kMain;
        h += "\" xmlns:r=\"";
        h += kRelationships;
        h += "\">";
        // Lets the fitToHeight of the pageSetup element written by finish() take effect.
        if (layout.landscapeA4) h += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
        h += "<dimension ref=\"";
        h += dimension;
        h += "\"/><sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"";
        // With one frozen row, ySplit is 1 and the scrolling pane starts at A2.
        if (layout.frozenRows > 0) {
            h += "><pane ySplit=\"";
            appendNumber(h, layout.frozenRows);
            h += "\" topLeftCell=\"A";
            appendNumber(h, layout.frozenRows + 1);
            h += "\" activePane=\"bottomLeft\" state=\"frozen\"/><selection pane=\"bottomLeft\"/></sheetView>";
        } else {
            h += "/>";
        }
        h += "</sheetViews><sheetFormatPr defaultRowHeight=\"15\"/>";
        // The schema wants at least one col inside cols, so the element is left out when there are
        // no widths.
        if (!widths.empty()) {
            h += "<cols>";
            for (std::size_t i = 0; i < widths.size(); ++i) {
                h += "<col min=\"";
                appendNumber(h, i + 1);
                h += "\" max=\"";
                appendNumber(h, i + 1);
                h += "\" width=\"";
                // The text may close the width attribute itself and open customWidth, whose
                // closing quote is then the one appended next.
                h += widths[i];
                h += "\"/>";
            }
            h += "</cols>";
        }
        return h;
    }

    // Clearing keeps the string's capacity, so the buffer is reused from one block to the next.
    void flush()
    {
        zip.stream(xml);
        xml.clear();
    }

    // Moves to row r if need be and leaves the cell's start tag open for the caller to complete. A
    // change of row closes the current one for good, so a row's cells must come together and the
    // rows in ascending order; nothing here sorts them.
    void cellStart(std::uint32_t r, std::uint32_t column, Style s)
    {
        if (!rowOpen || r != row) {
            if (rowOpen) xml += "</row>";
            rowOpen = true;
            row = r;
            rowDigits.clear();
            // Widened before adding 1, so the largest 32-bit row cannot wrap to 0.
            appendNumber(rowDigits, std::uint64_t{r} + 1);
            xml += "<row r=\"";
            xml += rowDigits;
            xml += "\">";
            if (xml.size() >= kFlushAt) flush();
        }
        lastRow = std::max(lastRow, r);
        // Rows may end at different columns, so the maximum is kept, not the latest.
        lastColumn = std::max(lastColumn, column);
        any = true;
        xml += "<c r=\"";
        appendColumn(xml, column);
        xml += rowDigits;
        xml += '"';
        // Style 0 is what a cell without the attribute gets, so leaving it out saves bytes.
        if (s != 0) {
            xml += " s=\"";
            appendNumber(xml, s);
            xml += '"';
        }
    }

    // Called once the rows are written, so styles first asked for between cells are included.
    std::string styleSheet() const
    {
        std::string x(kDeclaration);
        x += "<styleSheet xmlns=\"";
        x += kMain;
        x += "\">";
        const auto own = std::count_if(formats.begin(), formats.end(), [](const Format& f) { return !f.code.empty(); });
        if (own > 0) {
            x += "<numFmts count=\"";
            appendNumber(x, static_cast<std::uint64_t>(own));
            x += "\">";
            for (const Format& f : formats) {
                if (f.code.empty()) continue;
                x += "<numFmt numFmtId=\"";
                appendNumber(x, f.id);
                x += "\" formatCode=\"";
                // The code sits in an attribute, so its double quotes, common around literal text,
                // must be escaped as well: 0" kg" becomes 0&quot; kg&quot;.
                for (const char c : f.code) {
                    if (c == '"') x += "&quot;";
                    else if (c == '&') x += "&amp;";
                    else if (c == '<') x += "&lt;";
                    else if (c == '>') x += "&gt;";
                    else x += c;
                }
                x += "\"/>";
            }
            x += "</numFmts>";
        }
        // Font 0 is regular and font 1 bold, the two fontId values used below. Excel reserves the
        // first two fills for none and gray125.
        x += "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font>"
             "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/><family val=\"2\"/></font></fonts>"
             "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill></fills>"
             "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
             "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs><cellXfs count=\"";
        appendNumber(x, styles.size());
        x += "\">";
        // Written in the order of the vector, since a cell's s attribute is a position in this
        // list.
        for (const auto& [format, strong] : styles) {
            x += "<xf numFmtId=\"";
            appendNumber(x, format);
            x += strong ? "\" fontId=\"1\"" : "\" fontId=\"0\"";
            x += " fillId=\"0\" borderId=\"0\" xfId=\"0\"";
            if (format != 0) x += " applyNumberFormat=\"1\"";
            if (strong) x += " applyFont=\"1\"";
            x += "/>";
        }
        x += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
             "<dxfs count=\"0\"/><tableStyles count=\"0\" defaultTableStyle=\"TableStyleMedium9\" "
             "defaultPivotStyle=\"PivotStyleLight16\"/></styleSheet>";
        return x;
    }

    std::string workbook() const
    {
        std::string x(kDeclaration);
        x += "<workbook xmlns=\"";
        x += kMain;
        x += "\" xmlns:r=\"";
        x += kRelationships;
        x += "\"><bookViews><workbookView xWindow=\"240\" yWindow=\"15\" windowWidth=\"16095\" windowHeight=\"9660\"/>"
             "</bookViews><sheets><sheet name=\"";
        appendEscaped(x, layout.name);
        x += "\" sheetId=\"1\" r:id=\"rId1\"/></sheets>";
        // The repeated row is kept as a defined name local to the sheet. The row is zero-based
        // here and one-based in the range, so row 0 ends the range in "!$1:$1".
        if (layout.printedOnEveryPage) {
            x += "<definedNames><definedName name=\"_xlnm.Print_Titles\" localSheetId=\"0\">";
            std::string range = text::insideDoubledQuotes(layout.name, '\'') + "!$";
            appendNumber(range, std::uint64_t{*layout.printedOnEveryPage} + 1);
            range += ":$";
            appendNumber(range, std::uint64_t{*layout.printedOnEveryPage} + 1);
            appendEscaped(x, range);
            x += "</definedName></definedNames>";
        }
        x += "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
        return x;
    }
};

XlsxWriter::XlsxWriter(const std::filesystem::path& path, std::uint64_t zip64From)
    : m(std::make_unique<Book>(path, zip64From))
{
}

XlsxWriter::~XlsxWriter() = default;

XlsxWriter::Style XlsxWriter::bold() { return m->style(0, true); }

// A code seen before keeps its id. New ids start at 164, as lower ones belong to the built-in
// formats: the first code gets 164, the next 165.
XlsxWriter::Style XlsxWriter::numberFormat(std::string_view code)
{
    auto found = std::find_if(m->formats.begin(), m->formats.end(), [&](const Format& f) { return f.code == code; });
    if (found == m->formats.end()) {
        std::uint32_t id = 164;
        for (const Format& f : m->formats) id = std::max(id, f.code.empty() ? id : f.id + 1);
        m->formats.push_back({id, std::string(code)});
        // push_back may have moved the elements, so the iterator is taken afresh.
        found = m->formats.end() - 1;
    }
    return m->style(found->id, false);
}

// The id goes straight into a style and no Format is recorded, so the style sheet declares no code
// for it.
XlsxWriter::Style XlsxWriter::builtinNumberFormat(std::uint32_t id) { return m->style(id, false); }

// Must come before the first cell, as text() and number() do nothing until begun is set. The
// layout is stored first because workbook() and head() read it.
void XlsxWriter::begin(const SheetLayout& layout, std::size_t columns)
{
    m->layout = layout;
    m->columns = std::min<std::size_t>(columns, kMaxColumns);
    m->zip.add("[Content_Types].xml",
               std::string(kDeclaration) +
                   "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                   "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                   "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                   "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                   "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                   "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                   "</Types>");
    m->zip.add("_rels/.rels", std::string(kDeclaration) +
                                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                  "<Relationship Id=\"rId1\" Type=\"" + std::string(kRelationships) +
                                  "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
    m->zip.add("xl/workbook.xml", m->workbook());
    m->zip.add("xl/_rels/workbook.xml.rels",
               std::string(kDeclaration) +
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"" + std::string(kRelationships) +
                   "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                   "<Relationship Id=\"rId2\" Type=\"" + std::string(kRelationships) +
                   "/styles\" Target=\"styles.xml\"/></Relationships>");
    // The most the head can take: every column at the widest width text, the
    // widest range.
    m->headRoom = m->head(std::vector<std::string>(m->columns, std::string(kWidthRoom, '9')), "A1:XFD1048576").size() +
                  std::string_view("<sheetData>").size();
    // The column widths and the dimension are known only in finish(), yet stand before the rows,
    // so their room is set aside now.
    m->zip.beginStream("xl/worksheets/sheet1.xml", m->headRoom);
    // The extra 64 KiB takes the cell that crosses the threshold, so the buffer seldom has to
    // grow.
    m->xml.reserve(kFlushAt + 64 * 1024);
    m->begun = true;
}

void XlsxWriter::text(std::uint32_t row, std::uint32_t column, std::string_view utf8, Style style)
{
    // An empty text leaves no cell at all, not even a styled one, and does not widen the
    // dimension. The test also has to precede front() and back().
    if (utf8.empty() || !m->begun || m->done) return;
    m->cellStart(row, column, style);
    const bool spaced = utf8.front() == ' ' || utf8.back() == ' ' || utf8.front() == '\t' || utf8.back() == '\t' ||
                        utf8.front() == '\n' || utf8.back() == '\n';
    // Excel drops the spaces at either end of a text not marked to keep them.
    m->xml += spaced ? " t=\"inlineStr\"><is><t xml:space=\"preserve\">" : " t=\"inlineStr\"><is><t>";
    appendCellText(m->xml, utf8);
    m->xml += "</t></is></c>";
    if (m->xml.size() >= kFlushAt) m->flush();
}

// The text goes into the XML as it is, neither checked nor escaped, so the caller must pass a
// number in the form XML expects, with a point for decimals.
void XlsxWriter::number(std::uint32_t row, std::uint32_t column, std::string_view number, Style style)
{
    if (!m->begun || m->done) return;
    m->cellStart(row, column, style);
    m->xml += "><v>";
    m->xml += number;
    m->xml += "</v></c>";
    if (m->xml.size() >= kFlushAt) m->flush();
}

void XlsxWriter::number(std::uint32_t row, std::uint32_t column, double number, Style style)
{
    // The shortest text that reads back as the same double.
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    // The parameter hides the method's name, hence this->.
    this->number(row, column, std::string_view(digits, static_cast<std::size_t>(end - digits)), style);
}

// Completes the archive and tells whether it was written without error. A second call, or one
// after abandon(), writes nothing and only reports.
bool XlsxWriter::finish(const std::vector<double>& widths)
{
    if (m->done) return !error();
    m->done = true;
    // Without a begin() the result is still a workbook, with one empty sheet; its column count is
    // 0, so the widths are ignored.
    if (!m->begun) begin(SheetLayout{}, 0);
    if (m->rowOpen) m->xml += "</row>";
    m->xml += "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>";
    // Paper size 9 is A4. A fitToHeight of 0 leaves the number of pages downwards open, so only
    // the width is fitted.
    if (m->layout.landscapeA4) m->xml += "<pageSetup paperSize=\"9\" fitToHeight=\"0\" orientation=\"landscape\"/>";
    m->xml += "</worksheet>";
    m->flush();
    std::vector<std::string> shown;
    // Stops at the columns begin() measured for; more widths could make the head longer than its
    // room.
    for (std::size_t i = 0; i < widths.size() && i < m->columns; ++i) {
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, storedWidth(widths[i])).ptr;
        shown.emplace_back(digits, end);
        // The default width is left to the reader's own.
        if (widths[i] != kDefaultWidth) shown.back() += "\" customWidth=\"1";
    }
    // The range starts at A1 wherever the first cell is: with the last row 9 and the last column 2
    // it is "A1:C10".
    std::string dimension = "A1";
    if (m->any) {
        dimension += ':';
        appendColumn(dimension, m->lastColumn);
        appendNumber(dimension, std::uint64_t{m->lastRow} + 1);
    }
    // No longer than the head measured in begin() as long as the cells lie within the sheet's
    // limits, which keeps the padding's unsigned subtraction from wrapping.
    std::string head = m->head(shown, dimension);
    // Whitespace between elements, which every reader passes over.
    head.append(m->headRoom - std::string_view("<sheetData>").size() - head.size(), ' ');
    head += "<sheetData>";
    m->zip.endStream(head);
    // Already named in the content types and relationships by begin(), but added last because
    // styles can be registered until now.
    m->zip.add("xl/styles.xml", m->styleSheet());
    m->zip.close();
    return !error();
}

// Setting done makes later cells and finish() do nothing to the archive given up here.
void XlsxWriter::abandon()
{
    m->done = true;
    m->zip.abandon();
}

// The writer keeps no error of its own; what the archive recorded is the whole result.
const std::optional<text::Message>& XlsxWriter::error() const { return m->zip.error(); }

} // namespace sheets
