#include "tools/catalogue_rows.h"

#include "catalogue/catalogue.h"
#include "engine/kv_series.h"
#include "engine/window_facts.h"
#include "runtime/values.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>

namespace tools {

namespace {

std::string joined(const std::vector<std::string>& fields)
{
    std::string s;
    for (const std::string& f : fields) s += (s.empty() ? "" : ",") + f;
    return s;
}

bool knownType(std::string_view name)
{
    return std::find(engine::kValveTypeNames.begin(), engine::kValveTypeNames.end(), name) !=
           engine::kValveTypeNames.end();
}

std::string knownTypes()
{
    std::string s;
    for (const std::string_view name : engine::kValveTypeNames) s += (s.empty() ? "" : ", ") + std::string(name);
    return s;
}

bool standardKv(double kv)
{
    return std::find(engine::kKvSeries.begin(), engine::kKvSeries.end(), kv) != engine::kKvSeries.end();
}

CatalogueRow checkedRow(const CsvRecord& record)
{
    if (record.fields.size() != 4) {
        throw BadLine(record.line, std::to_string(record.fields.size()) + " fields where 4 are needed");
    }
    CatalogueRow row{record.line, rt::trim(record.fields[0]), rt::trim(record.fields[1]), record.fields[2],
                     record.fields[3]};
    if (!knownType(row.type)) {
        throw BadLine(record.line, "unknown valve type \"" + row.type + "\" (known: " + knownTypes() + ")");
    }
    const std::optional<double> kv = rt::parseNumber(row.kv);
    if (!kv) throw BadLine(record.line, "kv \"" + row.kv + "\" is not a number");
    if (!(*kv > 0)) throw BadLine(record.line, "kv " + row.kv + " is not greater than 0");
    return row;
}

} // namespace

CatalogueCsv readCatalogueCsv(std::string_view text)
{
    const std::vector<CsvRecord> records = parseCsv(text);
    if (records.empty()) throw BadLine(1, "no header; the first line must be " + std::string(kCsvHeader));
    if (joined(records.front().fields) != kCsvHeader || records.front().fields.size() != 4) {
        throw BadLine(records.front().line, "the header must be " + std::string(kCsvHeader));
    }

    CatalogueCsv out;
    std::map<std::pair<std::string, double>, std::size_t> firstLineOf;
    for (std::size_t i = 1; i < records.size(); ++i) {
        CatalogueRow row = checkedRow(records[i]);
        const double kv = *rt::parseNumber(row.kv);
        if (!standardKv(kv)) {
            out.warnings.push_back({row.line, "kv " + row.kv + " is not a standard Kv, so no sizing will ask for it"});
        }
        const auto [at, fresh] = firstLineOf.try_emplace({row.type, kv}, row.line);
        if (!fresh) {
            out.warnings.push_back({row.line, row.type + " kv " + row.kv + " repeats line " +
                                                  std::to_string(at->second) + ", whose models the lookup will use"});
        }
        out.rows.push_back(std::move(row));
    }
    if (out.rows.empty()) out.warnings.push_back({0, "no rows: every lookup will answer 无"});
    return out;
}

} // namespace tools
