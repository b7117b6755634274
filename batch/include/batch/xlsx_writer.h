#pragma once
// Batch results as an .xlsx workbook (sheets::XlsxWriter, rows streamed to disk):
// one worksheet whose bold, frozen header row names the schedule's own
// columns and then the result columns. A cell whose text is a plain number
// (the schedule's flow or dp as typed, the window's figures) is a number
// cell whose number format shows exactly that text, so that Excel can sum
// and sort it; a tag and any other text is a text cell. A kept cell that the
// schedule's workbook showed through a number format (a date, 50%) is its
// number again, with that format.

#include "batch/output.h"
#include "batch/result_sink.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

// Excel's rows in a sheet, the header's among them: a result beyond them is
// refused before it is written, and the workbook is not made.
inline constexpr std::uint32_t kSheetRows = 1'048'576;

// The rows above the header a workbook repeats before it (a title block):
// a schedule with more, or with more text there, has none of them repeated.
inline constexpr std::size_t kRowsAboveHeader = 64;
inline constexpr std::size_t kBytesAboveHeader = 1024 * 1024;

class XlsxResultWriter final : public ResultSink {
public:
    // Written to path when finished; name is the output as messages call it;
    // headers the language of the result columns' names, or nothing for the
    // language of the schedule's own header.
    XlsxResultWriter(const std::string& path, std::string name, std::optional<HeaderLanguage> headers = {});
    ~XlsxResultWriter() override;
    XlsxResultWriter(const XlsxResultWriter&) = delete;
    XlsxResultWriter& operator=(const XlsxResultWriter&) = delete;

    void above(const std::vector<std::string>& fields) override;
    void begin(const ScheduleColumns& columns) override;
    std::string renamed() const override;
    bool chinese() const override;
    void write(const std::vector<std::string>& input, const RowResult& result) override;
    void formats(std::vector<FormattedCell> cells) override;
    bool good() const override;
    // Writes the workbook; one that never got its header is not written.
    bool finish() override;
    // Gives the workbook up unwritten, for a run that is abandoned.
    void abandon();
    bool begun() const;
    text::Message fault() const override;

    struct Book;

private:
    std::unique_ptr<Book> m;
};

// The number of decimals of a plain number text ("6.43" 2, "6.3" 1, "25" 0),
// for the number format that shows it back unchanged ("0.00", "0.0", "0");
// nothing when the text is no plain number: an optional "-", digits with no
// leading zero (but "0" itself), optionally "." and at least one digit, at
// most 15 digits in all (what a cell keeps), and not minus zero, which Excel
// has not. Anything else ("010", "1e5", "+5", " 10", "4,5", full-width
// digits) would show other than typed as a number, so it stays text.
std::optional<std::size_t> plainNumberDecimals(const std::string& text);


// Columns Excel needs to show the text: a CJK character takes two.
std::size_t displayWidth(const std::string& utf8);

} // namespace batch
