#pragma once
// The catalogue's answers for every lookup a finished run can make: each
// valve type with each standard Kv, 3 x 17 answers, asked once at the first
// finished row and then held. A batch run reads its catalogue once, so the
// answers cannot change while it runs; a row costs an index instead of a
// query.

#include "catalogue/catalogue.h"
#include "vocabulary/kv_series.h"
#include "vocabulary/options.h"

#include <array>
#include <cstddef>
#include <optional>

namespace batch {

class ModelTable {
public:
    explicit ModelTable(catalogue::Catalogue& catalogue) : m_catalogue(catalogue) {}

    // What catalogue.lookupModels gives for the type whose button is the
    // type-th and the standard Kv (any other Kv is asked of the catalogue).
    const catalogue::Models& models(int type, float kv);

private:
    void fill();

    catalogue::Catalogue& m_catalogue;
    std::optional<std::array<catalogue::Models, vocab::kValveTypeNames.size() * vocab::kKvSeries.size()>> m_answers;
    catalogue::Models m_other;  // the last answer for a value outside the table
};

} // namespace batch
