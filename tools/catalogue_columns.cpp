#include "tools/catalogue_columns.h"

#include "catalogue/catalogue.h"
#include "csv/text.h"
#include "tools/catalogue_rows.h"

namespace tools {

CatalogueColumns catalogueColumns(const std::vector<std::string>& names, std::size_t line)
{
    CatalogueColumns columns;
    columns.size = names.size();
    std::array<bool, 4> found{};
    const auto needs = " (the header needs " + csvHeader() + ", in any order; other columns are kept)";
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view name = text::trimmed(names[i]);
        std::size_t known = 0;
        while (known < catalogue::kLookupColumns.size() && !text::equalAsciiCase(name, catalogue::kLookupColumns[known])) {
            ++known;
        }
        if (known < catalogue::kLookupColumns.size()) {
            if (found[known]) throw BadLine(line, "column " + text::quoted(name) + " appears twice");
            found[known] = true;
            columns.lookup[known] = i;
            continue;
        }
        if (name.empty()) throw BadLine(line, "column " + std::to_string(i + 1) + " has no name" + needs);
        for (const std::string& other : columns.extraNames) {
            if (text::equalAsciiCase(name, other)) {
                throw BadLine(line, "column " + text::quoted(name) + " repeats column " + text::quoted(other));
            }
        }
        columns.extraFields.push_back(i);
        columns.extraNames.emplace_back(name);
    }
    for (std::size_t k = 0; k < found.size(); ++k) {
        if (!found[k]) throw BadLine(line, "no column " + std::string(catalogue::kLookupColumns[k]) + needs);
    }
    return columns;
}

std::string sqlIdentifier(std::string_view name)
{
    std::string s = "\"";
    for (const char c : name) {
        if (c == '"') s += '"';
        s += c;
    }
    return s + '"';
}

} // namespace tools
