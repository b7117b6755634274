// One build, from whichever list the rows come in.

#include "catalogue_tool/catalogue_build.h"

#include "sheets/xlsx_reader.h"

#include <optional>

namespace catalogue_tool {

std::size_t buildCatalogue(const BuildList& list, const std::filesystem::path& target, BuildOptions options,
                           const BuildHooks& hooks)
{
    std::optional<CatalogueCsvReader> reader;
    if (!list.workbook.empty()) {
        auto sheet = sheets::XlsxReader::openFile(list.workbook, list.sheet);
        if (const auto note = sheets::sheetNote(sheet)) hooks.sheetNote(*note);
        reader.emplace(std::move(sheet), hooks.warn);
    } else if (list.listing) {
        reader.emplace(*list.csv, hooks.warn, CatalogueCsvReader::Listing{});
    } else {
        reader.emplace(*list.csv, hooks.warn, list.encoding, list.encodingFrom);
    }
    reader->setHeaderLine(list.headerRow);
    options.extraColumns = [&reader] { return reader->extraColumns(); };
    return writeCatalogueFrom([&reader](CatalogueRow& row) { return reader->next(row); }, target, options);
}

} // namespace catalogue_tool
