#pragma once
// Batch results as an .xlsx workbook (libxlsxwriter, rows streamed to disk):
// one worksheet whose bold, frozen header row names the schedule's own
// columns and then the result columns; the schedule's texts and the result
// texts as text cells, except the figures (kv, kv_standard, dn, dp_actual and
// a derived flow), which are number cells whose number format shows exactly
// the window's text.

#include "batch/result_sink.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

class XlsxResultWriter final : public ResultSink {
public:
    // Written to path when finished; name is the output as messages call it.
    XlsxResultWriter(const std::string& path, std::string name);
    ~XlsxResultWriter() override;
    XlsxResultWriter(const XlsxResultWriter&) = delete;
    XlsxResultWriter& operator=(const XlsxResultWriter&) = delete;

    void begin(const ScheduleColumns& columns) override;
    void write(const std::vector<std::string>& input, const RowResult& result, bool flowDerived) override;
    bool good() const override;
    // Writes the workbook; one that never got its header is not written.
    bool finish() override;
    // Gives the workbook up unwritten, for a run that is abandoned.
    void abandon();
    bool begun() const;
    std::string fault() const override;

    struct Book;

private:
    std::unique_ptr<Book> m;
};

// The number of decimals of a figure text ("6.43" 2, "6.3" 1, "25" 0), for
// the number format that shows it as the window does ("0.00", "0.0", "0");
// nothing when the text is no plain decimal of at most 15 digits (what a
// cell keeps) and 6 decimals.
std::optional<std::size_t> figureDecimals(const std::string& text);

// A cell's text as OOXML writes it, so that every reader shows it unchanged:
// a "_xHHHH_" in the text itself has its "_" written as "_x005F_" (or a
// reader would show the character HHHH), and U+FFFE and U+FFFF, which XML
// cannot hold, are written as "_xFFFE_" and "_xFFFF_". The C0 controls are
// left to libxlsxwriter, which escapes them the same way.
std::string ooxmlText(std::string_view text);

// Columns Excel needs to show the text: a CJK character takes two.
std::size_t displayWidth(const std::string& utf8);

} // namespace batch
