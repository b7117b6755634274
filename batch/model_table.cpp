#include "batch/model_table.h"

#include "engine/kv_series.h"
#include "engine/result_texts.h"

namespace batch {

namespace {
constexpr std::size_t kTypes = vocab::kValveTypeNames.size();
constexpr std::size_t kStandards = vocab::kKvSeries.size();

std::optional<std::size_t> standardPosition(float kv)
{
    for (std::size_t i = 0; i < kStandards; ++i) {
        if (kv == engine::standardKv(i)) return i;
    }
    return std::nullopt;
}
} // namespace

void ModelTable::fill()
{
    m_answers.emplace();
    for (std::size_t t = 0; t < kTypes; ++t) {
        for (std::size_t k = 0; k < kStandards; ++k) {
            (*m_answers)[t * kStandards + k] =
                m_catalogue.lookupModels(vocab::kValveTypeNames[t], engine::standardKv(k));
        }
    }
}

const catalogue::Models& ModelTable::models(int type, float kv)
{
    const auto position = standardPosition(kv);
    if (type < 0 || static_cast<std::size_t>(type) >= kTypes || !position) {
        m_other = m_catalogue.lookupModels(engine::valveTypeName(type), kv);
        return m_other;
    }
    if (!m_answers) fill();
    return (*m_answers)[static_cast<std::size_t>(type) * kStandards + *position];
}

} // namespace batch
