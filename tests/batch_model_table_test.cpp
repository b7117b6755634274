// The batch's table of the catalogue's answers gives what the lookup gives,
// for every type and standard Kv (the sample lists a different model for
// each pair, so a slip in the table's order shows), and passes anything else
// to the catalogue.

#include "batch/model_table.h"
#include "engine/kv_series.h"
#include "engine/result_texts.h"
#include "vocabulary/kv_series.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ModelTable, AnswersAsTheCatalogueDoes)
{
    std::vector<float> kvs = {0.0f, 7.0f, 1000.0f, 0.4000001f};
    for (std::size_t i = 0; i < vocab::kKvSeries.size(); ++i) kvs.push_back(engine::standardKv(i));
    for (const char* file : {KELBRIN_SAMPLE_CATALOGUE, "/nonexistent/Valve.mdb"}) {
        catalogue::Catalogue asked(file, catalogue::Catalogue::Reload::Never);
        catalogue::Catalogue held(file, catalogue::Catalogue::Reload::Never);
        batch::ModelTable table(held);
        for (int type = -1; type <= 3; ++type) {
            for (const float kv : kvs) {
                EXPECT_EQ(table.models(type, kv), asked.lookupModels(engine::valveTypeName(type), kv))
                    << file << ", type " << type << ", kv " << kv;
            }
        }
    }
}

} // namespace
