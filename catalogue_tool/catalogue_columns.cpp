#include "catalogue_tool/catalogue_columns.h"

#include "catalogue/catalogue.h"
#include "catalogue_tool/catalogue_rows.h"
#include "text/quoting.h"

namespace catalogue_tool {

CatalogueColumns catalogueColumns(const std::vector<std::string>& names, std::size_t line, const std::string& shownHeader)
{
    CatalogueColumns columns;
    columns.size = names.size();
    std::array<bool, 4> found{};
    const std::string needed = csvHeader();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = text::trimmed(names[i]);
        std::size_t known = 0;
        while (known < catalogue::kLookupColumns.size() && !text::equalAsciiCase(name, catalogue::kLookupColumns[known])) {
            ++known;
        }
        if (known < catalogue::kLookupColumns.size()) {
            if (found[known]) throw BadLine(line, text::msg("column {0} appears twice, not {1}", {text::quoted(name), shownHeader}));
            found[known] = true;
            columns.lookup[known] = i;
            continue;
        }
        if (name.empty()) {
            throw BadLine(line, text::msg("column {0} has no name (the header needs {1}, in any order; other columns "
                                          "are kept), not {2}",
                                          {std::to_string(i + 1), needed, shownHeader}));
        }
        for (const std::string& other : columns.extraNames) {
            if (text::equalAsciiCase(name, other)) {
                throw BadLine(line, text::msg("column {0} repeats column {1}, not {2}",
                                              {text::quoted(name), text::quoted(other), shownHeader}));
            }
        }
        columns.extraFields.push_back(i);
        columns.extraNames.emplace_back(name);
    }
    for (std::size_t k = 0; k < found.size(); ++k) {
        if (!found[k]) {
            throw BadLine(line, text::msg("no column {0} (the header needs {1}, in any order; other columns are kept), "
                                          "not {2}",
                                          {std::string(catalogue::kLookupColumns[k]), needed, shownHeader}));
        }
    }
    return columns;
}

std::string sqlIdentifier(std::string_view name) { return text::insideDoubledQuotes(name, '"'); }

} // namespace catalogue_tool
