#pragma once
// An .xlsx workbook of one worksheet, written as its rows come so that memory
// does not grow with them: the sheet is deflated into the file as it is made
// (zlib at a fast level), texts inline in their cells, numbers as the texts
// given for them. Styles (a bold one, number formats) are made as they are
// asked for. Texts are written so that every reader shows them unchanged
// (ooxmlText, the C0 controls as "_xHHHH_", XML's own escapes). Rows come in
// order, and the cells of a row by column; an empty row is left out.

#include "text/messages.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sheets {

struct SheetLayout {
    std::string name;
    // Rows held on screen above the rest (the header), none for 0.
    std::uint32_t frozenRows = 0;
    // A row (from 0) printed at the top of every page.
    std::optional<std::uint32_t> printedOnEveryPage;
    // Landscape A4, as wide as one page.
    bool landscapeA4 = false;
};

class XlsxWriter {
public:
    // Index into the workbook's cell styles; 0 the plain one.
    using Style = std::uint32_t;

    // The sizes and offsets from which the archive has ZIP64 records; lowered
    // only by tests, to read those records back on a small workbook.
    static constexpr std::uint64_t kZip64From = 0xFFFFFFFF;
    explicit XlsxWriter(const std::filesystem::path& path, std::uint64_t zip64From = kZip64From);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    Style bold();
    // A number format by its code ("0.00"), or one of Excel's built-in ones by its id (below 164).
    Style numberFormat(std::string_view code);
    Style builtinNumberFormat(std::uint32_t id);

    void begin(const SheetLayout& layout, std::size_t columns);
    // An empty text writes no cell.
    void text(std::uint32_t row, std::uint32_t column, std::string_view utf8, Style style = 0);
    // number is a number as XML writes one ("-6.43", "1E-05"), written as it is.
    void number(std::uint32_t row, std::uint32_t column, std::string_view number, Style style = 0);
    void number(std::uint32_t row, std::uint32_t column, double number, Style style = 0);
    // widths in Excel's units (the width of a digit), one a column, 8.43 the
    // default; the workbook is then complete. False when a write failed.
    bool finish(const std::vector<double>& widths);
    // Closes the file as it is (its caller removes it).
    void abandon();

    const std::optional<text::Message>& error() const;

    struct Book;

private:
    std::unique_ptr<Book> m;
};

} // namespace sheets
