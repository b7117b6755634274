#include "batch/xlsx_writer.h"

#include "batch/output.h"
#include "batch/schedule.h"
#include "sheets/csv.h"
#include "sheets/ooxml_text.h"
#include "sheets/xlsx_writer.h"
#include "text/path.h"
#include "text/quoting.h"
#include "vocabulary/marked_text.h"

#include <algorithm>
#include <charconv>
#include <array>
#include <map>
#include <optional>
#include <string_view>

namespace batch {

namespace {

// Excel's limit for the text of one cell, in characters.
constexpr std::size_t kCellCharacters = 32767;
// Column widths in Excel's units (the width of a digit), and the space a cell
// leaves beside its text.
constexpr double kMinWidth = 8.43;
constexpr double kMaxWidth = 80;
constexpr double kPadding = 2;

// A double keeps any decimal of 15 significant digits exactly, so the
// number format shows it back as it was typed; a 16th digit may change.
constexpr std::size_t kMaxDigits = 15;
constexpr std::size_t kMaxDecimals = kMaxDigits - 1;

bool wide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// A plain number's text as the cell's value: its trailing zeros go (the
// number format shows them), and so a point with no decimals after it, so
// that "4.50" is the number 4.5 and "10.0" the whole number 10, as a reader
// gives them.
std::string_view valueText(std::string_view plain, std::size_t decimals)
{
    if (decimals == 0) return plain;
    while (plain.back() == '0') plain.remove_suffix(1);
    if (plain.back() == '.') plain.remove_suffix(1);
    return plain;
}

} // namespace


std::optional<std::size_t> plainNumberDecimals(const std::string& text)
{
    std::string_view s = text;
    if (s.starts_with('-')) s.remove_prefix(1);
    const auto point = s.find('.');
    const std::string_view whole = s.substr(0, point);
    const std::string_view decimals = point == std::string_view::npos ? std::string_view() : s.substr(point + 1);
    const auto digits = [](std::string_view d) { return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; }); };
    if (whole.empty() || !digits(whole) || !digits(decimals)) return std::nullopt;
    if (point != std::string_view::npos && decimals.empty()) return std::nullopt;
    if (whole.size() > 1 && whole.front() == '0') return std::nullopt;  // a leading zero no format shows
    if (whole.size() + decimals.size() > kMaxDigits) return std::nullopt;
    // Excel has no negative zero: "-0.00" would show as "0.00".
    if (text.starts_with('-') && std::all_of(s.begin(), s.end(), [](char c) { return c == '0' || c == '.'; })) {
        return std::nullopt;
    }
    return decimals.size();
}

std::size_t displayWidth(const std::string& utf8)
{
    std::size_t width = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x7F >> n);
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        width += wide(c) ? 2 : 1;
        i += n;
    }
    return width;
}

struct XlsxResultWriter::Book {
    std::optional<sheets::XlsxWriter> workbook;
    sheets::XlsxWriter::Style header = 0;
    std::array<std::optional<sheets::XlsxWriter::Style>, kMaxDecimals + 1> numberFormats{};  // "0", "0.0", ..., made when first needed
    std::uint32_t row = 0;
    bool begun = false;
    std::size_t inputColumns = 0;
    std::optional<std::size_t> tag;
    std::vector<FormattedCell> formatted;  // of the row to write next
    std::map<std::string, sheets::XlsxWriter::Style> ownFormats;  // the schedule's number formats, made when first needed
    // The result columns written, by their index in kOutputColumns.
    std::vector<std::size_t> results;
    HeaderLanguage language = HeaderLanguage::English;
    std::string renamed;
    // The rows above the header, held until the header says the sheet's
    // language (and so its name); none when more than a title block's.
    std::vector<std::vector<std::string>> above;
    std::size_t aboveBytes = 0;
    bool aboveDropped = false;
    std::vector<std::size_t> widths;
    std::string name;
    std::optional<HeaderLanguage> headers;
    std::optional<text::Message> error;
    bool closed = false;

    // Why a text cannot go into a cell as it is, or nothing. Asked of a whole
    // row before any of its cells is written, so that a refused row leaves no
    // part of itself in the workbook.
    std::optional<text::Message> refusal(const std::string& value) const
    {
        // Made only for a refusal: asked of every cell of a million rows.
        const auto where = [this](const char* why) { return text::msg(why, {std::to_string(row + 1)}); };
        // Copied as they are, they would make a workbook no reader opens. Only a catalogue model can bring such a
        // text: the schedule's texts are checked as they are read.
        if (sheets::firstBadUtf8(value) != std::string_view::npos) {
            return where(vocab::N_("row {0} holds a text that is not UTF-8 (a catalogue model?), which no workbook holds; write CSV instead"));
        }
        // XML cannot hold it, and no escape of it reads back in every reader.
        if (value.find('\0') != std::string::npos) {
            return where(vocab::N_("row {0} holds a text with a NUL character (\\x00), which no Excel cell takes; write CSV instead"));
        }
        // Stored escaped, a byte takes at most 7/3 characters (U+FFFF, three
        // bytes, as "_xFFFF_"), so a shorter text needs no count.
        if (value.size() * 7 <= kCellCharacters * 3) return std::nullopt;
        if (text::characterCount(value) > kCellCharacters) {
            return where(vocab::N_("row {0} holds a text longer than the 32,767 characters an Excel cell takes; write CSV instead"));
        }
        // Readers hold the text as stored to the same limit, and an escape
        // makes it 6 characters longer each time.
        if (text::characterCount(sheets::ooxmlText(value)) > kCellCharacters) {
            return where(vocab::N_("row {0} holds a text that, stored escaped (each \"_xHHHH_\" in it as \"_x005F_xHHHH_\", "
                                   "U+FFFF as \"_xFFFF_\"), is longer than the 32,767 characters a cell is written with; "
                                   "write CSV instead"));
        }
        return std::nullopt;
    }

    // False, with the error set, when the row or one of its texts cannot be written.
    bool accepts(const std::vector<const std::string*>& values)
    {
        if (error) return false;
        if (const auto& e = workbook->error()) {
            error = *e;
            return false;
        }
        if (row >= kSheetRows) {
            static_assert(kSheetRows == 1'048'576, "the message says so");
            error = text::msg("the results go beyond the 1,048,576 rows an Excel sheet holds (the header and "
                              "1,048,575 results); write CSV or JSON instead, or split the schedule");
            return false;
        }
        for (const std::string* value : values) {
            if (auto why = refusal(*value)) {
                error = std::move(*why);
                return false;
            }
        }
        return true;
    }

    void text(std::uint32_t column, const std::string& value, sheets::XlsxWriter::Style style = 0)
    {
        if (error) return;
        widths[column] = std::max(widths[column], displayWidth(value));
        workbook->text(row, column, value, style);
    }

    // A number cell where the text is a plain number, so that Excel sums and
    // sorts it; a text cell otherwise.
    void cell(std::uint32_t column, const std::string& value)
    {
        if (const auto decimals = plainNumberDecimals(value)) {
            number(column, value, *decimals);
        } else {
            text(column, value);
        }
    }

    // A kept cell as the schedule had it: its number, shown through its format.
    void formattedNumber(std::uint32_t column, const FormattedCell& cell, const std::string& shown)
    {
        if (error) return;
        const std::string key = std::to_string(cell.formatId) + ":" + cell.formatCode;
        auto format = ownFormats.find(key);
        if (format == ownFormats.end()) {
            format = ownFormats.emplace(key, cell.formatId < 164 ? workbook->builtinNumberFormat(cell.formatId)
                                                                  : workbook->numberFormat(cell.formatCode)).first;
        }
        widths[column] = std::max(widths[column], displayWidth(shown));
        double number = 0;
        std::from_chars(cell.number.data(), cell.number.data() + cell.number.size(), number);
        workbook->number(row, column, number, format->second);
    }

    void number(std::uint32_t column, const std::string& value, std::size_t decimals)
    {
        if (error) return;
        auto& format = numberFormats[decimals];
        if (!format) format = workbook->numberFormat(decimals == 0 ? "0" : "0." + std::string(decimals, '0'));
        widths[column] = std::max(widths[column], value.size());
        workbook->number(row, column, valueText(value, decimals), *format);
    }
};

XlsxResultWriter::XlsxResultWriter(const std::string& path, std::string name, std::optional<HeaderLanguage> headers)
    : m(std::make_unique<Book>())
{
    m->headers = headers;
    m->name = std::move(name);
    m->workbook.emplace(text::pathOf(path));
    if (const auto& e = m->workbook->error()) m->error = *e;
    m->header = m->workbook->bold();
}

XlsxResultWriter::~XlsxResultWriter() { finish(); }

void XlsxResultWriter::above(const std::vector<std::string>& fields)
{
    if (!m->workbook || m->begun || m->aboveDropped) return;
    std::size_t bytes = 0;
    for (const auto& f : fields) bytes += f.size();
    if (m->above.size() == kRowsAboveHeader || m->aboveBytes + bytes > kBytesAboveHeader) {
        m->above.clear();
        m->aboveDropped = true;
        return;
    }
    m->aboveBytes += bytes;
    m->above.push_back(fields);
}

void XlsxResultWriter::begin(const ScheduleColumns& columns)
{
    if (!m->workbook || m->error) return;
    m->language = m->headers.value_or(headerLanguageOf(columns));
    const bool chinese = m->language == HeaderLanguage::Chinese;
    m->begun = true;
    const std::vector<std::string>& inputHeader = columns.names;
    m->inputColumns = inputHeader.size();
    m->tag = columns.tag;
    // The result columns apart from the schedule's: the tag it has left
    // out, the flow and its unit under names no schedule column has (so
    // that the sheet reads back as a schedule), and the schedule's own
    // columns under names no result column has.
    const bool hasTag = columns.tag.has_value();
    const auto& resultNames = outputHeaders(m->language);
    std::vector<std::string> results;
    m->results.clear();
    for (std::size_t i = 0; i < kOutputColumns.size(); ++i) {
        const auto column = kOutputColumns[i];
        if (column == "tag" && hasTag) continue;
        m->results.push_back(i);
        if (column == "dn" && columns.catalogueDn) {
            m->results.push_back(kOutputColumns.size());
            results.emplace_back(resultNames[i]);
            results.emplace_back(chinese ? kCatalogueDnChinese : kCatalogueDnColumn);
        } else if (column == "flow") {
            results.emplace_back(chinese ? "计算流量" : "sized_flow");
        } else if (column == "dp_unit") {
            results.emplace_back(chinese ? "实际压差单位" : "dp_actual_unit");
        } else {
            results.emplace_back(resultNames[i]);
        }
    }
    // The IEC check's, after catalogue_dn's index.
    if (columns.iec) {
        for (std::size_t k = 0; k < kIecOutputColumns.size(); ++k) {
            m->results.push_back(kOutputColumns.size() + 1 + k);
            results.emplace_back(iecHeaders(m->language)[k]);
        }
    }
    std::vector<std::string> names(inputHeader.begin(), inputHeader.end());
    std::vector<std::string> ownNames, ownWritten;
    for (const std::size_t i : columns.own) {
        ownNames.push_back(inputHeader[i]);
        names[i] = ownColumnName(inputHeader[i], m->language, results);
        ownWritten.push_back(names[i]);
    }
    m->renamed = renamedColumns(ownNames, ownWritten);
    names.insert(names.end(), results.begin(), results.end());
    std::size_t wide = names.size();
    for (const auto& row : m->above) wide = std::max(wide, row.size());
    m->widths.assign(wide, 0);
    // Frozen on screen, repeated on every printed page, landscape A4 as wide
    // as the page: a sheet to hand on as it is.
    const auto header = static_cast<std::uint32_t>(m->above.size());
    m->workbook->begin({chinese ? "选型结果" : "results", header + 1, header, true}, wide);
    for (const auto& row : m->above) {
        std::vector<const std::string*> texts;
        for (const auto& f : row) texts.push_back(&f);
        if (!m->accepts(texts)) return;
        for (std::size_t i = 0; i < row.size(); ++i) {
            // A title runs across the sheet: it gives no column its width.
            const std::size_t width = m->widths[i];
            m->cell(static_cast<std::uint32_t>(i), row[i]);
            m->widths[i] = width;
        }
        ++m->row;
    }
    m->above.clear();
    std::vector<const std::string*> texts;
    for (const auto& name : names) texts.push_back(&name);
    if (!m->accepts(texts)) return;
    for (std::size_t i = 0; i < names.size(); ++i) m->text(static_cast<std::uint32_t>(i), names[i], m->header);
    ++m->row;
}

void XlsxResultWriter::write(const std::vector<std::string>& input, const RowResult& result)
{
    if (!m->begun) return;
    const auto values = columnValues(result);
    const std::string status(statusWord(result.status, m->language));
    const auto iecCells = iecValues(result);
    std::vector<const std::string*> texts;
    for (const std::size_t i : m->results) {
        if (i == kOutputColumns.size()) {
            texts.push_back(&result.catalogue_dn);
        } else if (i > kOutputColumns.size()) {
            texts.push_back(iecCells[i - kOutputColumns.size() - 1]);
        } else {
            texts.push_back(values[i] == &result.status ? &status : values[i]);
        }
    }
    const std::size_t results = texts.size();
    for (std::size_t i = 0; i < input.size() && i < m->inputColumns; ++i) texts.push_back(&input[i]);
    if (!m->accepts(texts)) return;
    const auto formatted = std::move(m->formatted);
    m->formatted.clear();
    for (std::size_t i = 0; i < input.size() && i < m->inputColumns; ++i) {
        const auto column = static_cast<std::uint32_t>(i);
        const auto f = std::find_if(formatted.begin(), formatted.end(), [&](const FormattedCell& c) { return c.field == i; });
        if (f != formatted.end()) m->formattedNumber(column, *f, input[i]);
        else if (i == m->tag) m->text(column, input[i]);
        else m->cell(column, input[i]);
    }
    for (std::size_t i = 0; i < results; ++i) {
        const auto column = static_cast<std::uint32_t>(m->inputColumns + i);
        if (texts[i] == &result.tag) m->text(column, *texts[i]);
        else m->cell(column, *texts[i]);
    }
    ++m->row;
}

void XlsxResultWriter::formats(std::vector<FormattedCell> cells) { m->formatted = std::move(cells); }

std::string XlsxResultWriter::renamed() const { return m->renamed; }

bool XlsxResultWriter::chinese() const { return m->language == HeaderLanguage::Chinese; }

bool XlsxResultWriter::begun() const { return m->begun; }

bool XlsxResultWriter::good() const { return !m->error; }

bool XlsxResultWriter::finish()
{
    if (!m->workbook || m->closed) return good();
    if (!begun()) {
        abandon();
        return good();
    }
    std::vector<double> widths;
    for (const std::size_t w : m->widths) widths.push_back(std::clamp(static_cast<double>(w) + kPadding, kMinWidth, kMaxWidth));
    m->closed = true;
    if (!m->workbook->finish(widths) && !m->error) m->error = m->workbook->error();
    return good();
}

void XlsxResultWriter::abandon()
{
    if (!m->workbook || m->closed) return;
    m->workbook->abandon();
    m->closed = true;
}

text::Message XlsxResultWriter::fault() const
{
    return text::msg("cannot write {0}: {1}", {m->name, m->error.value_or(text::Message())});
}

} // namespace batch
