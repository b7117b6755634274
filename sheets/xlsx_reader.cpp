#include "sheets/xlsx_reader.h"
#include "text/messages.h"

#include "sheets/csv.h"
#include "sheets/number_format.h"
#include "text/path.h"
#include "text/quoting.h"
#include "shared_strings.h"
#include "sheet_scanner.h"
#include "xml_parser.h"
#include "zip_archive.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <vector>

namespace sheets {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

struct Relationship {
    std::string id, type, target;
};

std::string directoryOf(std::string_view part)
{
    const auto slash = part.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(part.substr(0, slash + 1));
}

// A relationship's target as the name of an entry: relative to the folder of
// the part that refers to it, or to the package root when it starts with "/".
// Only names come out of this; ".." above the root makes no name at all.
std::optional<std::string> resolve(std::string_view base, std::string_view target)
{
    std::string joined = target.starts_with('/') ? std::string(target.substr(1)) : std::string(base) + std::string(target);
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (at <= joined.size()) {
        const auto slash = std::min(joined.find('/', at), joined.size());
        const std::string part = joined.substr(at, slash - at);
        at = slash + 1;
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else {
            parts.push_back(part);
        }
    }
    std::string name;
    for (const auto& p : parts) name += (name.empty() ? "" : "/") + p;
    if (name.empty()) return std::nullopt;
    return name;
}

// OOXML writes characters XML cannot hold as _xHHHH_ (and a literal "_x" as
// "_x005F_x").
std::string unescaped(std::string text)
{
    if (text.find("_x") == std::string::npos) return text;
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        unsigned code = 0;
        if (text.compare(i, 2, "_x") == 0 && i + 7 <= text.size() && text[i + 6] == '_' &&
            std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16).ptr == text.data() + i + 6) {
            if (code < 0x80) {
                out.push_back(static_cast<char>(code));
            } else if (code < 0x800) {
                out.push_back(static_cast<char>(0xC0 | (code >> 6)));
                out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            } else {
                out.push_back(static_cast<char>(0xE0 | (code >> 12)));
                out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
                out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
            }
            i += 7;
        } else {
            out.push_back(text[i++]);
        }
    }
    // A lone surrogate escaped this way is no character.
    if (firstBadUtf8(out) != std::string_view::npos) return text;
    return out;
}

// An error value as Excel writes one (#DIV/0!, #N/A) as it is; anything else
// in a cell marked as an error is outside text and quoted.
std::string errorValue(const std::string& value)
{
    const bool code = value.size() > 1 && value.size() <= 16 && value[0] == '#' &&
                      std::all_of(value.begin() + 1, value.end(), [](char c) {
                          return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '!' ||
                                 c == '?' || c == '_';
                      });
    return code ? value : text::quoted(value);
}

// The shortest decimal that reads back as the same double: 3.92 for a cell
// Excel stores as 3.9199999999999999. False when the text is no number.
bool shortestDecimal(std::string_view stored, std::string& shortest)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
    if (ec != std::errc() || end != stored.data() + stored.size() || stored.empty()) return false;
    shortest = text::shortest(value);
    return true;
}

// Column index of a cell reference ("AB12" -> 27), or nullopt.
std::optional<std::size_t> columnOf(std::string_view reference)
{
    std::size_t column = 0, letters = 0;
    while (letters < reference.size() && letters < 3 && reference[letters] >= 'A' && reference[letters] <= 'Z') {
        column = column * 26 + static_cast<std::size_t>(reference[letters] - 'A' + 1);
        ++letters;
    }
    if (letters == 0 || letters == reference.size()) return std::nullopt;
    for (char c : reference.substr(letters)) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    return column - 1;
}

// Whether an element's name is the one given: a compare of known length,
// which the compiler makes inline (a sheet has millions of elements).
template <std::size_t N>
bool is(std::string_view name, const char (&literal)[N])
{
    return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

// The type a cell's t="..." gives it.
enum class CellType { Number, Shared, Inline, Formula, Boolean, Error, Date, Unknown };

CellType cellType(std::string_view t)
{
    if (is(t, "n")) return CellType::Number;
    if (is(t, "s")) return CellType::Shared;
    if (is(t, "inlineStr")) return CellType::Inline;
    if (is(t, "str")) return CellType::Formula;
    if (is(t, "b")) return CellType::Boolean;
    if (is(t, "e")) return CellType::Error;
    if (is(t, "d")) return CellType::Date;
    return CellType::Unknown;
}

std::optional<long> rowNumber(std::string_view text)
{
    long row = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), row);
    if (ec != std::errc() || end != text.data() + text.size() || row < 1 || row > 1'048'576) return std::nullopt;
    return row;
}

// Parses a whole part with the handler; the entry is opened by the caller.
// A worksheet goes to the reader for sheets, any other part to expat.
void parseEntry(ZipEntry& entry, const std::string& name, XmlHandler& handler, bool worksheet = false)
{
    std::unique_ptr<XmlPush> parser;
    if (!worksheet) parser = std::make_unique<XmlParser>(handler);
    std::vector<char> buffer(kChunk);
    for (;;) {
        const std::size_t n = entry.read(buffer.data(), buffer.size());
        if (!parser) parser = sheetParser(handler, {buffer.data(), n});
        if (parser->feed({buffer.data(), n}, n == 0) == XmlPush::Status::Failed) {
            throw ArchiveFault(damaged(text::msg("{0}: {1}", {text::escaped(name), parser->error()})));
        }
        if (n == 0) return;
    }
}

// Whether the part's bytes hold the text anywhere. The parts are read as
// UTF-8 whatever they declare, so an element's name is in them as written:
// a sheet without the bytes "mergeCell" merges nothing, and needs no second
// parse for its merges (the parse costs as much as reading its rows).
bool holds(ZipEntry& entry, std::string_view text)
{
    std::vector<char> buffer(kChunk + text.size());
    std::size_t kept = 0;  // the end of the last chunk, where the text may begin
    for (;;) {
        const std::size_t n = entry.read(buffer.data() + kept, kChunk);
        if (n == 0) return false;
        const std::string_view seen(buffer.data(), kept + n);
        if (seen.find(text) != std::string_view::npos) return true;
        kept = std::min(seen.size(), text.size() - 1);
        std::memmove(buffer.data(), seen.data() + seen.size() - kept, kept);
    }
}

// The relationships a reader follows, and no others: however many a part
// lists, only these are kept.
class RelationshipsHandler final : public XmlHandler {
public:
    // The first of each type wanted (by the end of its type's name), and the
    // one with the id wanted; targets are relative to the folder `base`.
    RelationshipsHandler(std::string base, std::vector<std::string_view> types, std::string_view id)
        : m_base(std::move(base)), m_types(std::move(types)), m_id(id)
    {
        byType.resize(m_types.size());
    }
    void start(std::string_view name, const char** a) override
    {
        if (name != "Relationship") return;
        const char* mode = attribute(a, "TargetMode");
        if (mode && std::strcmp(mode, "External") == 0) return;  // never followed
        const char *id = attribute(a, "Id"), *type = attribute(a, "Type"), *target = attribute(a, "Target");
        if (!id || !type || !target) return;
        for (std::size_t i = 0; i < m_types.size(); ++i) {
            if (!std::string_view(type).ends_with(m_types[i])) continue;
            if (!byType[i]) {
                byType[i] = Relationship{id, type, target};
            } else if (resolve(m_base, byType[i]->target) != resolve(m_base, target)) {
                ++othersOfType;
            }
        }
        if (!m_id.empty() && !byId && m_id == id) byId = Relationship{id, type, target};
    }
    void end(std::string_view) override {}
    void text(std::string_view) override {}

    std::vector<std::optional<Relationship>> byType;
    std::optional<Relationship> byId;
    std::size_t othersOfType = 0;  // relationships of a wanted type to another part than the first

private:
    std::string m_base;
    std::vector<std::string_view> m_types;
    std::string_view m_id;
};

std::string relationshipsPartOf(const std::string& part)
{
    return directoryOf(part) + "_rels/" + part.substr(directoryOf(part).size()) + ".rels";
}

struct SheetEntry {
    std::string name, relationship;
};

// The sheet asked for (or the first the user sees: a hidden sheet holds what
// the workbook's author put out of sight, often an old copy), and the names of
// a few others for a message when it is not there.
class WorkbookHandler final : public XmlHandler {
public:
    explicit WorkbookHandler(std::string_view wanted) : m_wanted(wanted) {}
    void start(std::string_view name, const char** a) override
    {
        if (name == "workbookPr") {
            const char* d = attribute(a, "date1904");
            date1904 = d && (std::strcmp(d, "1") == 0 || std::strcmp(d, "true") == 0);
        }
        if (name != "sheet") return;
        const char *sheetName = attribute(a, "name"), *id = attribute(a, "id"), *state = attribute(a, "state");
        if (!sheetName || !id) return;
        ++sheets;
        const bool visible = !state || std::strcmp(state, "visible") == 0;
        if (!chosen && (m_wanted.empty() ? visible : m_wanted == sheetName)) chosen = SheetEntry{sheetName, id};
        if (!chosen && !visible && m_wanted.empty()) ++hiddenBefore;
        if (names.size() < kNamesShown) names.emplace_back(sheetName);
    }
    void end(std::string_view) override {}
    void text(std::string_view) override {}

    static constexpr std::size_t kNamesShown = 10;
    std::optional<SheetEntry> chosen;
    std::vector<std::string> names;
    std::size_t sheets = 0;
    std::size_t hiddenBefore = 0;  // hidden sheets before the one chosen
    bool date1904 = false;

private:
    std::string_view m_wanted;
};

// Texts inside <t>, left out those of phonetic runs (<rPh>), which are a
// reading aid and not part of the cell's text.
class RichText {
public:
    void start(std::string_view name)
    {
        if (name == "rPh") ++m_phonetic;
        if (name == "t" && m_phonetic == 0) m_inT = true;
    }
    void end(std::string_view name)
    {
        if (name == "rPh" && m_phonetic > 0) --m_phonetic;
        if (name == "t") m_inT = false;
    }
    bool collecting() const { return m_inT; }
    void reset()
    {
        m_inT = false;
        m_phonetic = 0;
    }

private:
    bool m_inT = false;
    int m_phonetic = 0;
};

class SharedStringsHandler final : public XmlHandler {
public:
    explicit SharedStringsHandler(SharedStrings& strings) : m_strings(strings) {}
    void start(std::string_view name, const char**) override
    {
        if (name == "si") {
            m_inItem = true;
            m_item.clear();
            m_rich.reset();
        } else if (m_inItem) {
            m_rich.start(name);
        }
    }
    void end(std::string_view name) override
    {
        if (name == "si" && m_inItem) {
            m_inItem = false;
            if (!m_strings.add(unescaped(std::move(m_item)))) {
                fault = "holds more than " + std::to_string(XlsxLimits::kStringBytes >> 20) +
                        " MiB of texts (with 4 bytes each to find them); refused";
            }
            m_item.clear();
        } else if (m_inItem) {
            m_rich.end(name);
        }
    }
    void text(std::string_view data) override
    {
        if (!m_inItem || !m_rich.collecting()) return;
        // No row could hold it.
        if (m_item.size() + data.size() > XlsxLimits::kRowBytes) {
            fault = "holds a text longer than " + std::string(kMaxRecordText) + "; refused";
            return;
        }
        m_item += data;
    }

    std::optional<std::string> fault;

private:
    SharedStrings& m_strings;
    bool m_inItem = false;
    std::string m_item;
    RichText m_rich;
};

// The number format of each cell style, from the styles part: <numFmts> for
// the workbook's own codes, <cellXfs> for the styles a cell's s="N" names.
class StylesHandler final : public XmlHandler {
public:
    void start(std::string_view name, const char** a) override
    {
        if (fault) return;
        if (name == "cellXfs") inCellStyles = true;
        if (name == "numFmt") {
            const char *id = attribute(a, "numFmtId"), *code = attribute(a, "formatCode");
            unsigned n = 0;
            if (!id || !code || std::from_chars(id, id + std::strlen(id), n).ec != std::errc()) return;
            if (codes.size() == XlsxLimits::kStyles) return refuse();
            codes.emplace_back(n, code);
        } else if (name == "xf" && inCellStyles) {
            const char* id = attribute(a, "numFmtId");
            unsigned n = 0;
            if (id) std::from_chars(id, id + std::strlen(id), n);
            if (formats.size() == XlsxLimits::kStyles) return refuse();
            formats.push_back(n);
        }
    }
    void end(std::string_view name) override
    {
        if (name == "cellXfs") inCellStyles = false;
    }
    void text(std::string_view) override {}

    std::vector<std::pair<unsigned, std::string>> codes;
    std::vector<unsigned> formats;  // by style index
    std::optional<text::Message> fault;

private:
    void refuse()
    {
        fault = text::msg("lists more than {0} number formats or cell styles; refused", {std::to_string(XlsxLimits::kStyles)});
    }
    bool inCellStyles = false;
};

// The merged cells of a worksheet, from its <mergeCells>; everything else in
// the sheet is passed over.
class MergeHandler final : public XmlHandler {
public:
    void start(std::string_view name, const char** a) override
    {
        if (name != "mergeCell" || fault) return;
        const char* ref = attribute(a, "ref");
        const std::string_view r = ref ? ref : "";
        const auto colon = r.find(':');
        const auto first = colon == std::string_view::npos ? std::nullopt : cellAt(r.substr(0, colon));
        const auto last = first ? cellAt(r.substr(colon + 1)) : std::nullopt;
        if (!last || last->first < first->first || last->second < first->second) return;  // not a block: no merge
        if (ranges.size() == XlsxLimits::kMergedRanges) {
            fault = text::msg("merges more than {0} blocks of cells; refused", {std::to_string(XlsxLimits::kMergedRanges)});
            return;
        }
        ranges.push_back({first->first, last->first, first->second, last->second});
    }
    void end(std::string_view) override {}
    void text(std::string_view) override {}

    std::vector<MergedRange> ranges;
    std::optional<text::Message> fault;

private:
    // The row and column of a reference such as "AB12".
    static std::optional<std::pair<long, std::size_t>> cellAt(std::string_view reference)
    {
        const auto column = columnOf(reference);
        if (!column) return std::nullopt;
        std::size_t letters = 0;
        while (letters < reference.size() && reference[letters] >= 'A' && reference[letters] <= 'Z') ++letters;
        const auto row = rowNumber(reference.substr(letters));
        if (!row) return std::nullopt;
        return std::pair{*row, *column};
    }
};

} // namespace

struct XlsxReader::State final : XmlHandler {
    std::optional<ZipArchive> zip;
    std::optional<ZipEntry> sheet;
    std::unique_ptr<XmlPush> parser;  // made once the sheet's first piece shows how it is written
    std::string sheetName;
    std::string sheetPart;
    std::optional<std::vector<MergedRange>> merged;
    std::size_t hiddenBefore = 0;
    SharedStrings strings;
    std::set<std::string> partsRead;
    std::optional<SheetFault> fault;
    std::vector<char> buffer = std::vector<char>(kChunk);
    bool sheetEnded = false;
    bool paused = false;

    // The row being parsed.
    long row = 0;
    long recordRow = 0;
    std::vector<std::string> cells;
    std::vector<CellError> errors;
    std::vector<CellError> recordErrors;
    std::vector<ShownCell> shown;
    std::vector<ShownCell> recordShown;
    // Each cell style's number format, as id and code; none for General.
    std::vector<std::optional<std::pair<unsigned, std::string>>> styleFormats;
    bool date1904 = false;
    std::vector<CellFormula> formulas;
    std::vector<CellFormula> recordFormulas;
    std::size_t rowBytes = 0;
    std::size_t width = 0;  // the header's, once read
    bool rowReady = false;
    bool inSheetData = false;
    bool inRow = false;

    // The cell being parsed.
    bool inCell = false, inValue = false, inInline = false, hasFormula = false, hasValue = false, inFormula = false;
    std::string formula;
    CellType type = CellType::Number;
    std::string unknownType;  // as the cell names it, when no type read
    std::size_t style = 0;
    std::size_t column = 0;
    std::size_t nextColumn = 0;
    std::string value;
    RichText rich;

    void fail(text::Message message, long at)
    {
        if (!fault) fault = SheetFault{at, std::move(message)};
        if (parser) parser->abort();
    }

    void start(std::string_view name, const char** a) override
    {
        if (fault) return;
        if (is(name, "sheetData")) {
            inSheetData = true;
        } else if (!inSheetData) {
            return;
        } else if (is(name, "row")) {
            // The row around it would end with the cells of the record given
            // last, and give them again.
            if (inRow) return fail(damaged(text::msg("a row inside a row")), row);
            inRow = true;
            const char* r = attribute(a, "r");
            const auto number = r ? rowNumber(r) : std::optional<long>(row + 1);
            if (!number || *number <= row) return fail(damaged(text::msg("row numbers out of order")), row + 1);
            row = *number;
            cells.clear();
            errors.clear();
            shown.clear();
            formulas.clear();
            rowBytes = 0;
            nextColumn = 0;
        } else if (is(name, "c")) {
            // The first of each attribute by its name without namespace, in one pass.
            const char *r = nullptr, *t = nullptr, *st = nullptr;
            for (const char** p = a; *p; p += 2) {
                const std::string_view n = localName(p[0]);
                if (is(n, "r")) r = r ? r : p[1];
                else if (is(n, "t")) t = t ? t : p[1];
                else if (is(n, "s")) st = st ? st : p[1];
            }
            const auto at = r ? columnOf(r) : std::optional<std::size_t>(nextColumn);
            if (!at || *at < nextColumn) return fail(damaged(text::msg("cells out of order")), row);
            column = *at;
            nextColumn = column + 1;
            type = t ? cellType(t) : CellType::Number;
            if (type == CellType::Unknown) unknownType = t;
            style = 0;
            if (st) std::from_chars(st, st + std::strlen(st), style);
            inCell = true;
            hasFormula = hasValue = inValue = inInline = inFormula = false;
            value.clear();
            formula.clear();
        } else if (inCell && is(name, "v")) {
            inValue = hasValue = true;
        } else if (inCell && is(name, "f")) {
            hasFormula = inFormula = true;
        } else if (inCell && is(name, "is")) {
            inInline = hasValue = true;
            rich.reset();
        } else if (inInline) {
            rich.start(name);
        }
    }

    void text(std::string_view data) override
    {
        if (!fault && inFormula) {
            // A formula's text counts towards the row's bound as its value does.
            if (formula.size() + data.size() + value.size() + rowBytes > XlsxLimits::kRowBytes) {
                return fail(text::msg("longer than {0} of text; refused", {std::string(kMaxRecordText)}), row);
            }
            formula += data;
            return;
        }
        if (fault || !(inValue || (inInline && rich.collecting()))) return;
        if (value.size() + data.size() + rowBytes > XlsxLimits::kRowBytes) {
            return fail(text::msg("longer than {0} of text; refused", {std::string(kMaxRecordText)}), row);
        }
        value += data;
    }

    void end(std::string_view name) override
    {
        if (fault || !inSheetData) return;
        if (is(name, "sheetData")) {
            inSheetData = false;
        } else if (is(name, "v")) {
            inValue = false;
        } else if (is(name, "f")) {
            inFormula = false;
        } else if (is(name, "is")) {
            inInline = false;
        } else if (inInline) {
            rich.end(name);
        } else if (is(name, "c") && inCell) {
            inCell = false;
            endCell();
        } else if (is(name, "row")) {
            inRow = false;
            endRow();
        }
    }

    void endCell()
    {
        std::string textValue;
        std::optional<std::string> error;
        // An empty <v> is how some writers leave a formula they did not calculate.
        if (value.empty() && type != CellType::Formula && type != CellType::Inline) hasValue = false;
        if (!hasValue) {
            if (hasFormula) error = "a formula with no saved result (open and save the workbook in Excel)";
        } else if (type == CellType::Number) {
            if (!shortestDecimal(value, textValue)) {
                return fail(damaged(text::msg("column {0}: the number cell holds {1}", {columnName(column), text::quoted(value)})), row);
            }
            if (style < styleFormats.size() && styleFormats[style]) {
                const auto& [id, code] = *styleFormats[style];
                if (auto text = shownNumber(textValue, code, date1904); text && *text != textValue) {
                    shown.push_back({column, std::move(*text), id, code});
                }
            }
        } else if (type == CellType::Shared) {
            std::size_t index = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), index);
            const auto shared = ec == std::errc() && end == value.data() + value.size() ? strings.at(index) : std::nullopt;
            if (!shared) return fail(damaged(text::msg("column {0}: no shared string {1}", {columnName(column), text::quoted(value)})), row);
            textValue = *shared;
        } else if (type == CellType::Inline || type == CellType::Formula) {
            textValue = unescaped(std::move(value));
        } else if (type == CellType::Boolean) {
            textValue = value == "1" ? "TRUE" : "FALSE";
        } else if (type == CellType::Error) {
            error = "the error " + errorValue(value);
            textValue = value;
        } else if (type == CellType::Date) {
            textValue = value;
        } else {
            return fail(damaged(text::msg("column {0}: unknown cell type {1}", {columnName(column), text::quoted(unknownType)})), row);
        }
        if (textValue.empty() && !error) return;
        if (firstBadUtf8(textValue) != std::string_view::npos) return fail(text::msg("column {0}: invalid UTF-8", {columnName(column)}), row);
        if (column >= XlsxLimits::kColumns) {
            return fail(text::msg("a value in column {0}, beyond the {1} columns read",
                                  {columnName(column), std::to_string(XlsxLimits::kColumns)}),
                        row);
        }
        rowBytes += textValue.size();
        if (rowBytes > XlsxLimits::kRowBytes) {
            return fail(text::msg("longer than {0} of text; refused", {std::string(kMaxRecordText)}), row);
        }
        if (cells.size() <= column) cells.resize(column + 1);
        cells[column] = std::move(textValue);
        if (error) errors.push_back({column, std::move(*error)});
        if (hasFormula) formulas.push_back({column, unescaped(std::move(formula))});
    }

    void endRow()
    {
        if (cells.empty()) return;  // an empty row holds no record
        if (width == 0) width = cells.size();
        if (cells.size() < width) cells.resize(width);
        recordRow = row;
        rowReady = true;
        parser->pause();
    }

    // Parses on until a row is complete; false at the end or on a fault.
    bool nextRow()
    {
        rowReady = false;
        if (fault || !sheet) return false;
        try {
            XmlPush::Status status;
            if (paused) {
                paused = false;
                status = parser->resume();
            } else if (sheetEnded) {
                return false;
            } else {
                status = feedNext();
            }
            for (;;) {
                if (status == XmlPush::Status::Paused) {
                    paused = true;
                    return !fault;
                }
                if (status == XmlPush::Status::Failed) {
                    if (!fault) fail(damaged(text::msg("the worksheet's {0}", {parser->error()})), row);
                    return false;
                }
                if (sheetEnded) return false;
                status = feedNext();
            }
        } catch (const ArchiveFault& e) {
            fail(e.message(), 0);
            return false;
        }
    }

    XmlPush::Status feedNext()
    {
        const std::size_t n = sheet->read(buffer.data(), buffer.size());
        sheetEnded = n == 0;
        if (!parser) parser = sheetParser(*this, {buffer.data(), n});
        return parser->feed({buffer.data(), n}, n == 0);
    }

    // Each part is read once at most: a workbook whose relationships lead to
    // one part twice is refused, not read again.
    ZipEntry openPart(const std::string& name, std::uint64_t limit)
    {
        if (!partsRead.insert(name).second) {
            throw ArchiveFault(damaged(text::msg("{0} is named as two parts", {text::escaped(name)})));
        }
        return zip->open(name, limit);
    }

    void parsePart(const std::string& name, std::uint64_t limit, XmlHandler& handler)
    {
        ZipEntry entry = openPart(name, limit);
        parseEntry(entry, name, handler);
    }

    // The relationships of a part; an absent list is an empty one.
    void readRelationships(const std::string& part, RelationshipsHandler& handler)
    {
        const std::string name = relationshipsPartOf(part);
        if (zip->has(name)) parsePart(name, XlsxLimits::kPartBytes, handler);
    }

    void open(const std::string& wanted)
    {
        // The workbook part, by the package's relationships; Excel's own name
        // when a writer left them out.
        std::string workbook = "xl/workbook.xml";
        RelationshipsHandler package("", {"/officeDocument"}, {});
        readRelationships("", package);
        if (package.byType[0]) {
            if (auto name = resolve("", package.byType[0]->target)) workbook = *name;
        }
        WorkbookHandler book(wanted);
        parsePart(workbook, XlsxLimits::kPartBytes, book);
        if (book.sheets == 0) throw ArchiveFault(text::msg("the workbook has no sheets"));
        if (!book.chosen && wanted.empty()) {
            throw ArchiveFault(text::msg("every sheet of the workbook is hidden; name the one to read with --sheet"));
        }
        if (!book.chosen) {
            std::string names;
            for (const auto& n : book.names) names += (names.empty() ? "" : ", ") + text::quoted(n);
            if (book.sheets > book.names.size()) names += ", …";
            throw ArchiveFault(text::msg("no sheet named {0} (the workbook has: {1})", {text::quoted(wanted), names}));
        }
        sheetName = book.chosen->name;
        hiddenBefore = book.hiddenBefore;
        date1904 = book.date1904;
        RelationshipsHandler rels(directoryOf(workbook), {"/sharedStrings", "/styles"}, book.chosen->relationship);
        readRelationships(workbook, rels);
        const auto& rel = rels.byId;
        if (!rel) throw ArchiveFault(damaged(text::msg("sheet {0} has no part", {text::quoted(sheetName)})));
        if (!rel->type.ends_with("/worksheet")) throw ArchiveFault(text::msg("sheet {0} is not a worksheet (a chart?)", {text::quoted(sheetName)}));
        const auto sheetPart = resolve(directoryOf(workbook), rel->target);
        if (!sheetPart) throw ArchiveFault(damaged(text::msg("sheet {0} has no part", {text::quoted(sheetName)})));

        if (rels.othersOfType > 0) throw ArchiveFault(damaged(text::msg("more than one table of shared texts or of styles")));
        if (const auto& table = rels.byType[1]) {
            if (const auto name = resolve(directoryOf(workbook), table->target); name && zip->has(*name)) {
                StylesHandler handler;
                parsePart(*name, XlsxLimits::kPartBytes, handler);
                if (handler.fault) throw ArchiveFault(text::msg("{0} {1}", {text::escaped(*name), *handler.fault}));
                for (const unsigned id : handler.formats) {
                    std::optional<std::pair<unsigned, std::string>> format;
                    const auto own = std::find_if(handler.codes.begin(), handler.codes.end(), [&](const auto& c) { return c.first == id; });
                    if (own != handler.codes.end()) format.emplace(id, own->second);
                    else if (const auto code = builtInNumberFormat(id)) format.emplace(id, std::string(*code));
                    styleFormats.push_back(std::move(format));
                }
            }
        }
        if (const auto& table = rels.byType[0]) {
            if (const auto name = resolve(directoryOf(workbook), table->target)) {
                ZipEntry entry = openPart(*name, XlsxLimits::kStringBytes);
                // A UTF-16 part's texts take up to half as much again as UTF-8.
                strings.reserve(static_cast<std::size_t>(std::min(entry.size() + entry.size() / 2, XlsxLimits::kStringBytes)));
                SharedStringsHandler handler(strings);
                parseEntry(entry, *name, handler);
                if (handler.fault) throw ArchiveFault(text::escaped(*name) + " " + *handler.fault);
            }
        }
        this->sheetPart = *sheetPart;
        sheet.emplace(openPart(*sheetPart, XlsxLimits::kSheetBytes));
    }
};

namespace {

std::unique_ptr<XlsxReader::State> opened(const std::function<ZipArchive()>& archive, const std::string& sheet)
{
    auto state = std::make_unique<XlsxReader::State>();
    try {
        state->zip.emplace(archive());
        state->open(sheet);
    } catch (const ArchiveFault& e) {
        state->fault = SheetFault{0, e.message()};
        state->parser.reset();
    }
    return state;
}

} // namespace

const std::vector<MergedRange>& XlsxReader::mergedRanges()
{
    if (m->merged) return *m->merged;
    m->merged.emplace();
    if (m->fault || !m->zip || m->sheetPart.empty()) return *m->merged;
    MergeHandler handler;
    try {
        // A second reading of the sheet, beside the one that gives its rows.
        ZipEntry look = m->zip->look(m->sheetPart, XlsxLimits::kSheetBytes);
        if (!holds(look, "mergeCell")) return *m->merged;
        ZipEntry entry = m->zip->open(m->sheetPart, XlsxLimits::kSheetBytes);
        parseEntry(entry, m->sheetPart, handler, true);
    } catch (const ArchiveFault&) {
        // The reading of the rows meets the same fault, and tells it at its row.
        m->merged = std::move(handler.ranges);
        return *m->merged;
    }
    if (handler.fault) {
        m->fail(*handler.fault, 0);
        return *m->merged;
    }
    m->merged = std::move(handler.ranges);
    return *m->merged;
}

XlsxReader::XlsxReader(std::unique_ptr<State> state) : m(std::move(state)) {}
XlsxReader::XlsxReader(XlsxReader&&) noexcept = default;
XlsxReader& XlsxReader::operator=(XlsxReader&&) noexcept = default;
XlsxReader::~XlsxReader() = default;

XlsxReader XlsxReader::openFile(const std::string& path, const std::string& sheet)
{
    return XlsxReader(opened([&] { return ZipArchive::openFile(path); }, sheet));
}

XlsxReader XlsxReader::openBytes(std::string bytes, const std::string& sheet)
{
    return XlsxReader(opened([&] { return ZipArchive::openBytes(std::move(bytes)); }, sheet));
}

bool XlsxReader::next(std::vector<std::string>& fields)
{
    if (!m->nextRow()) return false;
    fields.swap(m->cells);
    m->recordErrors.swap(m->errors);
    m->recordShown.swap(m->shown);
    m->recordFormulas.swap(m->formulas);
    return true;
}

long XlsxReader::recordLine() const { return m->recordRow; }
const std::vector<CellError>& XlsxReader::cellErrors() const { return m->recordErrors; }
const std::vector<ShownCell>& XlsxReader::shownCells() const { return m->recordShown; }
const std::vector<CellFormula>& XlsxReader::formulas() const { return m->recordFormulas; }
const std::optional<SheetFault>& XlsxReader::error() const { return m->fault; }
const std::string& XlsxReader::sheetName() const { return m->sheetName; }
std::size_t XlsxReader::hiddenSheetsPassed() const { return m->hiddenBefore; }

std::optional<std::string> unseekable(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_type type = fs::status(text::pathOf(path), ec).type();
    if (ec) return std::nullopt;
    std::string kind;
    switch (type) {
    case fs::file_type::regular:
    case fs::file_type::not_found:
    case fs::file_type::none: return std::nullopt;
    case fs::file_type::directory: return std::string(vocab::N_("it is a folder, not a file"));
    case fs::file_type::fifo: kind = "a named pipe (FIFO)"; break;
    case fs::file_type::character:
    case fs::file_type::block: kind = "a device"; break;
    case fs::file_type::socket: kind = "a socket"; break;
    default: kind = "no regular file"; break;
    }
    return "it is " + kind + ", and a workbook is read by seeking in it: save it to a file first";
}

std::optional<text::Message> sheetNote(const XlsxReader& reader)
{
    if (reader.error() || reader.sheetName().empty()) return std::nullopt;
    const std::string name = text::quoted(reader.sheetName());
    if (reader.hiddenSheetsPassed() == 0) return text::msg("reading the sheet {0}", {name});
    return text::msg("reading the sheet {0}, the first one shown; hidden sheets passed over: {1}",
                     {name, std::to_string(reader.hiddenSheetsPassed())});
}

std::string columnName(std::size_t column)
{
    std::string name;
    for (std::size_t n = column + 1; n > 0; n = (n - 1) / 26) name.insert(name.begin(), static_cast<char>('A' + (n - 1) % 26));
    return name;
}

} // namespace sheets
