#include "catalogue_tool/catalogue_rows.h"

#include "catalogue/catalogue.h"
#include "catalogue/limits.h"
#include "sheets/csv.h"
#include "sheets/formula_guard.h"
#include "text/quoting.h"
#include "sheets/xlsx_reader.h"
#include "vocabulary/kv_series.h"
#include "vocabulary/options.h"
#include "runtime/values.h"

#include <algorithm>
#include <sstream>
#include <utility>

namespace catalogue_tool {

namespace {

std::string joined(const std::vector<std::string>& fields)
{
    std::string s;
    for (const std::string& f : fields) s += (s.empty() ? "" : ",") + f;
    return s;
}

std::optional<std::size_t> typeIndex(std::string_view name)
{
    const auto it = std::find(vocab::kValveTypeNames.begin(), vocab::kValveTypeNames.end(), name);
    if (it == vocab::kValveTypeNames.end()) return std::nullopt;
    return static_cast<std::size_t>(it - vocab::kValveTypeNames.begin());
}

std::optional<std::size_t> standardIndex(double kv)
{
    const auto it = std::find(vocab::kKvSeries.begin(), vocab::kKvSeries.end(), kv);
    if (it == vocab::kKvSeries.end()) return std::nullopt;
    return static_cast<std::size_t>(it - vocab::kKvSeries.begin());
}

} // namespace

std::string csvHeader() { return text::listed(vocab::kLookupColumns, ","); }

namespace {

text::Message unknownType(std::string_view type)
{
    if (const auto near = text::nearMatch(type, vocab::kValveTypeNames)) {
        return text::msg("unknown valve type {0}: did you mean {1}?", {text::quoted(type), std::string(*near)});
    }
    return text::msg("unknown valve type {0} (known: {1})", {text::quoted(type), text::listed(vocab::kValveTypeNames, ", ")});
}

// A kv that has read as a number, in a message.
std::string shownKv(const std::string& kv) { return kv.size() <= text::kMaxQuotedChars ? kv : text::quoted(kv); }

// A model as the lookup will read it: Null for an empty unquoted field.
std::optional<std::string> model(bool quoted, std::string& field, std::size_t line, std::string_view column)
{
    if (field.size() > catalogue::kMaxModelBytes) {
        throw BadLine(line, text::msg("{0} longer than {1}, the most build writes in one",
                                      {std::string(column), std::string(catalogue::kMaxModelText)}));
    }
    if (field.empty() && !quoted) return std::nullopt;
    return std::move(field);
}

} // namespace

CatalogueCsvReader::CatalogueCsvReader(std::istream& in, std::function<void(const Warning&)> warn,
                                       sheets::Encoding encoding, sheets::EncodingFrom from)
    : m_encoding(encoding), m_decoding(std::make_unique<sheets::DecodingBuffer>(in, encoding, from)),
      m_decoded(std::make_unique<std::istream>(m_decoding.get())), m_reader(std::make_unique<sheets::Reader>(*m_decoded)),
      m_warn(std::move(warn))
{
}

CatalogueCsvReader::CatalogueCsvReader(std::istream& listing, std::function<void(const Warning&)> warn, Listing)
    : CatalogueCsvReader(listing, std::move(warn))
{
    m_listing = true;
}

CatalogueCsvReader::CatalogueCsvReader(sheets::XlsxReader sheet, std::function<void(const Warning&)> warn)
    : m_sheet(std::make_unique<sheets::XlsxReader>(std::move(sheet))), m_warn(std::move(warn))
{
}

bool CatalogueCsvReader::quoted(std::size_t i) const { return m_reader && m_reader->wasQuoted(i); }

bool CatalogueCsvReader::nextSheetRecord()
{
    const bool got = m_sheet->next(m_record.fields);
    if (const auto& e = m_sheet->error()) throw BadLine(static_cast<std::size_t>(e->row), e->message);
    m_record.line = static_cast<std::size_t>(m_sheet->recordLine());
    if (got && !m_sheet->cellErrors().empty()) {
        const sheets::CellError& e = m_sheet->cellErrors().front();
        const std::string name =
            e.field < m_header.size() ? " (" + std::string(text::trimmed(m_header[e.field])) + ")" : "";
        throw BadLine(m_record.line, text::msg("column {0}{1}: the cell holds {2}", {sheets::columnName(e.field), name, e.what}));
    }
    return got;
}

CatalogueCsvReader::~CatalogueCsvReader() = default;

bool CatalogueCsvReader::nextRecord()
{
    if (m_sheet) return nextSheetRecord();
    const bool got = m_reader->next(m_record.fields);
    if (const auto& why = m_decoding->refusal()) throw BadLine(1, *why);
    if (const auto& e = m_reader->error(); e && e->fault == sheets::Fault::InvalidUtf8) {
        const auto line = static_cast<std::size_t>(e->line);
        // UTF-8 that looks like nothing else keeps the reader's own advice.
        if (m_encoding == sheets::Encoding::Gb18030 || m_decoding->from() == sheets::EncodingFrom::Found ||
            m_decoding->recentLooksLike()) {
            throw BadLine(line, sheets::notDecoded(*m_decoding, m_encoding, "not UTF-8 text"));
        }
    }
    if (const auto& e = m_reader->error(); m_listing && e && e->fault == sheets::Fault::RecordTooLong) {
        // A text may hold line breaks, so the row is counted, not taken from the line.
        const std::string what = m_header.empty() ? "the column names of table valve come"
                                                  : "row " + std::to_string(m_rows + 1) + " of table valve holds";
        throw BadLine(static_cast<std::size_t>(e->line), what + " more than " + std::string(sheets::kMaxRecordText) +
                                                             " of text, the most build takes in one row");
    }
    throwOnFault(*m_reader);
    m_record.line = static_cast<std::size_t>(m_reader->recordLine());
    // show guards cells that a spreadsheet would run as formulas; the text
    // read back is the text listed.
    for (std::string& field : m_record.fields) {
        if (sheets::unguardedCell(field).size() != field.size()) field.erase(0, 1);
    }
    return got;
}

namespace {

// Whether a record can be a catalogue's header: it names one of the lookup's
// columns. A title or a note above the header names none.
bool namesALookupColumn(const std::vector<std::string>& names)
{
    return std::any_of(names.begin(), names.end(), [](const std::string& name) {
        return std::any_of(catalogue::kLookupColumns.begin(), catalogue::kLookupColumns.end(),
                           [&](std::string_view known) { return text::equalAsciiCase(text::trimmed(name), known); });
    });
}

} // namespace

void CatalogueCsvReader::start()
{
    if (m_started) return;
    m_started = true;
    if (!nextRecord()) throw BadLine(1, text::msg("no header; the first line must be {0}", {csvHeader()}));
    // Titles above the header are passed over; when no record is a header,
    // the first is told what a header needs.
    const CsvRecord first = m_record;
    std::size_t passed = 0;
    bool found = m_headerLine ? m_record.line >= m_headerLine : namesALookupColumn(m_record.fields);
    while (!found && nextRecord()) {
        ++passed;
        found = m_headerLine ? m_record.line >= m_headerLine : namesALookupColumn(m_record.fields);
    }
    if (!found && m_headerLine) {
        throw BadLine(m_headerLine, text::msg("no line {0} (--header-row): the input ends before it",
                                              {std::to_string(m_headerLine)}));
    }
    if (!found) m_record = first;
    if (m_headerLine && m_record.line != m_headerLine) {
        throw BadLine(m_headerLine, text::msg("no header here (--header-row): the line is empty or inside a quoted "
                                              "field of the one before; the next record begins on line {0}",
                                              {std::to_string(m_record.line)}));
    }
    m_columns = catalogueColumns(m_record.fields, m_record.line, text::quoted(joined(m_record.fields)));
    m_header = m_record.fields;
    if (found && passed > 0) {
        m_warn({m_record.line, text::msg("the header is here; lines above it passed over: {0}", {std::to_string(passed)})});
    }
}

const std::vector<std::string>& CatalogueCsvReader::extraColumns()
{
    start();
    return m_columns.extraNames;
}

bool CatalogueCsvReader::next(CatalogueRow& row)
{
    start();
    if (!nextRecord()) {
        if (m_rows == 0) m_warn({0, text::msg("no rows: every lookup will answer 无")});
        return false;
    }
    const std::size_t line = m_record.line;
    std::vector<std::string>& fields = m_record.fields;
    if (fields.size() != m_columns.size) {
        throw BadLine(line, text::msg(fields.size() == 1 ? vocab::N_("1 field where {1} are needed")
                                                         : vocab::N_("{0} fields where {1} are needed"),
                                      {std::to_string(fields.size()), std::to_string(m_columns.size)}));
    }
    if (++m_rows > catalogue::kMaxRows) {
        throw BadLine(line, text::msg("more than {0} rows, more than a catalogue holds", {std::to_string(catalogue::kMaxRows)}));
    }

    row.line = line;
    const auto& at = m_columns.lookup;
    row.type = std::string(text::trimmed(fields[at[0]]));
    row.kv = std::string(text::trimmed(fields[at[1]]));
    const std::optional<std::size_t> type = typeIndex(row.type);
    if (!type) throw BadLine(line, unknownType(row.type));
    const std::optional<double> kv = rt::parseNumber(row.kv);
    if (!kv) throw BadLine(line, text::msg("kv {0} is not a number", {text::quoted(row.kv)}));
    if (!(*kv > 0)) throw BadLine(line, text::msg("kv {0} is not greater than 0", {shownKv(row.kv)}));
    row.valveBodyModel = model(quoted(at[2]), fields[at[2]], line, catalogue::kValveBodyColumn);
    row.actuatorModel = model(quoted(at[3]), fields[at[3]], line, catalogue::kActuatorColumn);
    row.extras.clear();
    for (std::size_t i = 0; i < m_columns.extraFields.size(); ++i) {
        const std::size_t f = m_columns.extraFields[i];
        row.extras.push_back(model(quoted(f), fields[f], line, m_columns.extraNames[i]));
    }

    const std::optional<std::size_t> standard = standardIndex(*kv);
    if (!standard) {
        m_warn({line, text::msg("kv {0} is not a standard Kv, so no sizing will ask for it", {shownKv(row.kv)})});
        return true;
    }
    std::size_t& first = m_firstLine[*type * vocab::kKvSeries.size() + *standard];
    if (first) {
        m_warn({line, text::msg("{0} kv {1} repeats line {2}, whose models the lookup will use",
                                {row.type, shownKv(row.kv), std::to_string(first)})});
    } else {
        first = line;
    }
    return true;
}

CatalogueCsv readCatalogueCsv(std::string_view text, sheets::Encoding encoding)
{
    std::istringstream in{std::string(text)};
    CatalogueCsv out;
    CatalogueCsvReader reader(in, [&out](const Warning& w) { out.warnings.push_back(w); }, encoding);
    CatalogueRow row;
    while (reader.next(row)) out.rows.push_back(row);
    return out;
}

} // namespace catalogue_tool
