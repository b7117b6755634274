#pragma once
// The rows of a catalogue as an engineer writes them in a spreadsheet: the
// header 类型,kv,阀门编号,驱动器编号 and one row per valve, each checked as it
// is read, within the bounds of catalogue/limits.h, so that a catalogue of
// any size is read one line at a time.

#include "sheets/encoding.h"
#include "catalogue_tool/catalogue_columns.h"
#include "catalogue_tool/csv.h"

#include "text/messages.h"

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sheets {
class Reader;
class XlsxReader;
}

namespace catalogue_tool {

struct CatalogueRow {
    std::size_t line = 0;  // where it stands in the CSV
    std::string type;      // one of vocab::kValveTypeNames, without surrounding blanks
    std::string kv;        // the number as written, without surrounding blanks
    // Nothing for a Null: an empty unquoted field, as show writes a Null; ""
    // is an empty text.
    std::optional<std::string> valveBodyModel;
    std::optional<std::string> actuatorModel;
    // The catalogue's own columns (CatalogueCsvReader::extraColumns), in the
    // header's order, Null and empty as for the models.
    std::vector<std::optional<std::string>> extras{};
};

// A line that is valid but probably not what was meant; line 0 for the file
// as a whole.
struct Warning {
    std::size_t line = 0;
    text::Message message;
};

struct CatalogueCsv {
    std::vector<CatalogueRow> rows;
    std::vector<Warning> warnings;
};

// The header as show writes it and build asks for it: the lookup's columns.
std::string csvHeader();

// Reads the rows of a catalogue CSV one at a time. Throws BadLine for the
// first line that is wrong: the header (see catalogueColumns), a record with
// other than the header's number of fields,
// an unknown type name, a kv that is not a number greater than 0, a model
// longer than catalogue::kMaxModelBytes, a row past catalogue::kMaxRows, and
// text that is no CSV at all. Warnings go to the sink as they are found.
class CatalogueCsvReader {
public:
    // CSV text in the given encoding; for UTF-8 that looks like GBK, the
    // fault says so.
    CatalogueCsvReader(std::istream& in, std::function<void(const Warning&)> warn,
                       sheets::Encoding encoding = sheets::Encoding::Utf8,
                       sheets::EncodingFrom from = sheets::EncodingFrom::Asked);
    // The rows of a worksheet: lines are then sheet rows, an empty cell is a
    // missing model, and a cell holding an error value (#N/A) is a bad row.
    CatalogueCsvReader(sheets::XlsxReader sheet, std::function<void(const Warning&)> warn);
    // The listing of a catalogue (catalogueAsCsv): its records are the rows of
    // table valve, not lines someone wrote, and the faults say so.
    struct Listing {};
    CatalogueCsvReader(std::istream& listing, std::function<void(const Warning&)> warn, Listing);
    ~CatalogueCsvReader();
    CatalogueCsvReader(const CatalogueCsvReader&) = delete;
    CatalogueCsvReader& operator=(const CatalogueCsvReader&) = delete;

    // The header is the record on this line (sheet row), from 1; 0: the
    // first record that names a lookup column, titles above it passed over.
    void setHeaderLine(std::size_t line) { m_headerLine = line; }

    bool next(CatalogueRow& row);
    std::size_t rows() const { return m_rows; }
    // The names of the header's own columns, reading the header if it has not
    // been read yet (which throws BadLine as next does).
    const std::vector<std::string>& extraColumns();

private:
    bool nextRecord();
    void start();

    bool nextSheetRecord();
    bool quoted(std::size_t i) const;

    sheets::Encoding m_encoding = sheets::Encoding::Utf8;
    bool m_listing = false;
    std::unique_ptr<sheets::DecodingBuffer> m_decoding;
    std::unique_ptr<std::istream> m_decoded;
    std::unique_ptr<sheets::Reader> m_reader;
    std::unique_ptr<sheets::XlsxReader> m_sheet;
    std::function<void(const Warning&)> m_warn;
    CsvRecord m_record;
    bool m_started = false;
    std::size_t m_headerLine = 0;
    CatalogueColumns m_columns;
    std::vector<std::string> m_header;  // as written, for messages
    std::size_t m_rows = 0;
    // The line of the first row of each type and standard Kv; the lookup asks
    // for no other kv, so only these can shadow one another.
    std::array<std::size_t, 3 * 17> m_firstLine{};
};

// The whole text at once, for texts already in memory.
CatalogueCsv readCatalogueCsv(std::string_view text, sheets::Encoding encoding = sheets::Encoding::Utf8);

} // namespace catalogue_tool
