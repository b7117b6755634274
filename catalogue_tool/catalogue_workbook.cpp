// The catalogue's rows through show's listing and the build's own reader,
// into sheets::XlsxWriter: one reading of the file for both directions.

#include "catalogue_tool/catalogue_workbook.h"

#include "catalogue_tool/catalogue_rows.h"
#include "catalogue_tool/catalogue_show.h"
#include "catalogue_tool/catalogue_writer.h"
#include "catalogue_tool/csv.h"
#include "cli/output_file.h"
#include "vocabulary/options.h"

#include "sheets/xlsx_writer.h"
#include "text/path.h"

#include <charconv>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace catalogue_tool {

namespace {

constexpr const char* kLookupColumns[] = {"类型", "kv", "阀门编号", "驱动器编号"};

void check(const sheets::XlsxWriter& book)
{
    if (const auto& e = book.error()) throw BuildError(text::msg("{0}: {1}", {vocab::N_("writing the workbook"), *e}));
}

} // namespace

std::size_t writeCatalogueWorkbook(const std::filesystem::path& catalogue, const std::filesystem::path& target)
{
    const auto listing = catalogueAsCsv(catalogue);
    // A file that is no catalogue: the listing says why.
    if (!listing) CatalogueListing{catalogue};
    if (!listing) {
        const std::u8string name = catalogue.u8string();
        throw ShowError(text::msg("cannot read {0}: {1}", {std::string(name.begin(), name.end()),
                                                           vocab::N_("neither an SQLite nor an Access (Jet or ACE) database")}));
    }
    CatalogueCsvReader rows(*listing, [](const Warning&) {}, CatalogueCsvReader::Listing{});

    std::optional<cli::PartialFile> partial;
    try {
        partial.emplace(target);
    } catch (const cli::PartialFileError& e) {
        throw BuildError(e.message());
    }
    sheets::XlsxWriter book(text::pathOf(partial->openName()));
    check(book);
    const auto bold = book.bold();
    const std::size_t columns = std::size(kLookupColumns) + rows.extraColumns().size();
    book.begin({kCatalogueSheet, 1, std::nullopt, false}, columns);

    std::uint32_t column = 0;
    for (const char* name : kLookupColumns) book.text(0, column++, name, bold);
    for (const auto& name : rows.extraColumns()) book.text(0, column++, name, bold);

    const auto text = [&](std::uint32_t r, std::uint32_t c, const std::optional<std::string>& value) {
        if (value) book.text(r, c, *value);
    };
    CatalogueRow row;
    std::uint32_t r = 0;
    while (rows.next(row)) {
        ++r;
        book.text(r, 0, row.type);
        // The listing's kv is the shortest text of the number: a number cell
        // of it reads back the same.
        double kv = 0;
        const auto [end, ec] = std::from_chars(row.kv.data(), row.kv.data() + row.kv.size(), kv);
        if (ec == std::errc() && end == row.kv.data() + row.kv.size()) book.number(r, 1, kv);
        else book.text(r, 1, row.kv);
        text(r, 2, row.valveBodyModel);
        text(r, 3, row.actuatorModel);
        for (std::size_t i = 0; i < row.extras.size(); ++i) text(r, static_cast<std::uint32_t>(4 + i), row.extras[i]);
        if (r % 4096 == 0) check(book);
    }
    // The type column and the two model columns wider than the rest.
    std::vector<double> widths(columns, 8.43);
    widths[0] = 14;
    widths[2] = widths[3] = 24;
    book.finish(widths);
    check(book);
    try {
        partial->moveTo(target, true);
    } catch (const cli::PartialFileError& e) {
        throw BuildError(e.message());
    }
    return r;
}

} // namespace catalogue_tool
