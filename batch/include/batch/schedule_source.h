#pragma once
// Where a schedule's rows come from: a CSV text (UTF-8 or GB18030) or a
// worksheet of an .xlsx workbook. Both give records of texts through the one
// interface, so the checks and the output are the same whatever the source.

#include "sheets/csv.h"
#include "sheets/encoding.h"
#include "sheets/xlsx_reader.h"

#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// Why a source stopped before its end.
struct SourceFault {
    long at = 0;  // the line or row it names; 0 for the file as a whole
    text::Message message;
    bool unreadable = false;  // the input itself failed, not its content
};

class ScheduleSource {
public:
    virtual ~ScheduleSource() = default;
    // The next record; false at the end or on a fault.
    virtual bool next(std::vector<std::string>& fields) = 0;
    // Where the last record began, from 1, and what that number counts.
    virtual long at() const = 0;
    virtual std::string_view unit() const = 0;
    // Fields of the last record that hold no text (a spreadsheet's #DIV/0!).
    virtual std::span<const sheets::CellError> cellErrors() const { return {}; }
    // Fields of the last record that hold a formula: a spreadsheet's SUM.
    virtual std::span<const sheets::CellFormula> formulas() const { return {}; }
    // Where the next record begins if nothing empty comes before it: with
    // at(), how many empty lines or rows lay between two records.
    virtual long following() const = 0;
    // Why the last record could not be read as a row (a stray quote, bytes
    // that are not text in the encoding), when the reading could go on after it.
    virtual std::optional<text::Message> rowFault() const { return std::nullopt; }
    // Whether a record may leave out empty fields at its end, as a sheet's row
    // does, so that only a value beyond the header makes it too long.
    virtual bool endsAtLastValue() const { return false; }
    virtual std::optional<SourceFault> fault() const = 0;
    // What the user is told of how the source is read, before its rows:
    // which sheet of a workbook (it may hold several, and hidden ones), or the
    // delimiter found in a CSV when it is not the comma.
    virtual std::optional<text::Message> readingNote() const { return std::nullopt; }
    // The number cells of the last record that a number format shows otherwise
    // than as their number; none in CSV.
    virtual std::span<const sheets::ShownCell> shownCells() const { return {}; }
    // The merged cells of a sheet; none in CSV.
    virtual std::span<const sheets::MergedRange> mergedRanges() { return {}; }
};

class CsvSchedule final : public ScheduleSource {
public:
    CsvSchedule(std::istream& in, sheets::Encoding encoding, sheets::Delimiter delimiter = sheets::Delimiter::Found,
                sheets::EncodingFrom from = sheets::EncodingFrom::Asked);
    bool next(std::vector<std::string>& fields) override { return m_reader.next(fields); }
    long at() const override { return m_reader.recordLine(); }
    long following() const override { return m_reader.line(); }
    std::string_view unit() const override { return "line"; }
    std::optional<text::Message> rowFault() const override;
    std::optional<SourceFault> fault() const override;
    std::optional<text::Message> readingNote() const override;

private:
    sheets::Encoding m_encoding;
    sheets::DecodingBuffer m_buffer;
    std::istream m_decoded;
    sheets::Reader m_reader;
    bool m_found;  // the delimiter was found, not given
};

class XlsxSchedule final : public ScheduleSource {
public:
    // name: the file, for faults of the workbook as a whole.
    XlsxSchedule(sheets::XlsxReader reader, std::string name) : m_reader(std::move(reader)), m_name(std::move(name)) {}
    bool next(std::vector<std::string>& fields) override { return m_reader.next(fields); }
    long at() const override { return m_reader.recordLine(); }
    std::string_view unit() const override { return "row"; }
    long following() const override { return m_reader.recordLine() + 1; }
    std::span<const sheets::CellError> cellErrors() const override { return m_reader.cellErrors(); }
    std::span<const sheets::CellFormula> formulas() const override { return m_reader.formulas(); }
    bool endsAtLastValue() const override { return true; }
    std::optional<SourceFault> fault() const override;
    std::optional<text::Message> readingNote() const override { return sheets::sheetNote(m_reader); }
    std::span<const sheets::MergedRange> mergedRanges() override { return m_reader.mergedRanges(); }
    std::span<const sheets::ShownCell> shownCells() const override { return m_reader.shownCells(); }

private:
    sheets::XlsxReader m_reader;
    std::string m_name;
};

} // namespace batch
