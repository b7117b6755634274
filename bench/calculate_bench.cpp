// 计算 on the real window, offscreen: one click is a full sizing, the result
// panel filled and the catalogue asked for the models. Each click is timed on
// its own (manual time), so the median and the 99th percentile are reported
// besides the mean. Editing the flow box between clicks is outside the timing.
//
// Also timed, to take the click apart: the same click over the sample rows in
// an Access file (given as the first argument), over a catalogue file that
// does not exist (the lookup then fails at the open), the lookup alone on the
// sample catalogue, on the Access one and on a table of 1,000,000 rows, and,
// as the floor, a click on a bare button whose handler does nothing.

#include "catalogue/catalogue.h"
#include "vocabulary/options.h"
#include "runtime/qt_factory.h"
#include "window/sizing_window.h"
#include "window/sizing_layout.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>

#include <sqlite3.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Per-iteration times in microseconds, summarised as counters.
class Samples {
public:
    void add(Clock::duration d) { m_us.push_back(std::chrono::duration<double, std::micro>(d).count()); }

    void report(benchmark::State& state)
    {
        if (m_us.empty()) return;
        std::sort(m_us.begin(), m_us.end());
        state.counters["median_us"] = at(0.5);
        state.counters["p99_us"] = at(0.99);
        state.counters["max_us"] = m_us.back();
    }

private:
    double at(double q) const
    {
        const auto i = static_cast<std::size_t>(q * static_cast<double>(m_us.size() - 1) + 0.5);
        return m_us[std::min(i, m_us.size() - 1)];
    }

    std::vector<double> m_us;
};

// Times fn once per iteration; prepare runs before it, untimed.
void timeEach(benchmark::State& state, const std::function<void()>& prepare, const std::function<void()>& fn)
{
    Samples samples;
    for (auto _ : state) {
        prepare();
        const Clock::time_point start = Clock::now();
        fn();
        const Clock::duration took = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        samples.add(took);
    }
    samples.report(state);
}

// A loaded, shown window with the water by-flow entries of the click.
class LoadedForm {
public:
    explicit LoadedForm(const std::filesystem::path& file)
        : m_catalogue(file), m_controls(qtkit::build(window::sizingWindowLayout())), m_form(*m_controls, m_catalogue)
    {
        m_form.onLoad();
        qtkit::window(*m_controls).show();
        m_form.flowBox().setText("4");
        QCoreApplication::processEvents();
    }

    window::SizingWindow& form() { return m_form; }

    // Alternates the flow so every click computes new figures.
    void nextFlow()
    {
        m_flip = !m_flip;
        m_form.flowBox().setText(m_flip ? "4.5" : "4");
    }

    // Empty when a click gives the result panel, else what went wrong.
    std::string check(bool expectModels)
    {
        static_cast<qtkit::QtCommandButton&>(m_form.calculateButton()).widget()->click();
        QCoreApplication::processEvents();
        if (!m_form.resultFrame().visible()) return "the result panel is not shown after 计算";
        const bool found = m_form.valveBodyModelLabel().caption() != catalogue::kNone;
        if (expectModels && !found) return "the sample catalogue gave no models (" + m_catalogue.file().string() + ")";
        if (!expectModels && found) return "a catalogue that should be missing gave models";
        return {};
    }

private:
    catalogue::Catalogue m_catalogue;
    std::unique_ptr<rt::Controls> m_controls;
    window::SizingWindow m_form;
    bool m_flip = false;
};

void clickBench(benchmark::State& state, LoadedForm& w, bool expectModels, bool withEvents)
{
    if (const std::string problem = w.check(expectModels); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    QPushButton* const calculate = static_cast<qtkit::QtCommandButton&>(w.form().calculateButton()).widget();
    timeEach(
        state,
        [&] {
            w.nextFlow();
            QCoreApplication::processEvents();
        },
        [&] {
            calculate->click();
            if (withEvents) QCoreApplication::processEvents();
        });
}

void lookupBench(benchmark::State& state, catalogue::Catalogue& catalogue)
{
    // Both neighbours of the click's band, in turn.
    const float kvs[] = {6.3f, 10.0f};
    std::size_t n = 0;
    if (catalogue.lookupModels(vocab::kValveTypeNames[0], kvs[0]).valveBodyModel == catalogue::kNone) {
        state.SkipWithError("the sample catalogue gave no models");
        return;
    }
    timeEach(
        state, [&] { ++n; },
        [&] {
            catalogue::Models m = catalogue.lookupModels(vocab::kValveTypeNames[0], kvs[n % 2]);
            benchmark::DoNotOptimize(m);
        });
}

// Lookups that the catalogue has not answered before (more distinct Kv than it
// keeps answers for), so each runs its query on the table's index.
void uncachedLookupBench(benchmark::State& state, catalogue::Catalogue& catalogue)
{
    std::size_t n = 0;
    timeEach(
        state, [&] { ++n; },
        [&] {
            catalogue::Models m =
                catalogue.lookupModels(vocab::kValveTypeNames[0], 1000.0f + static_cast<float>(n % 1000) * 0.5f);
            benchmark::DoNotOptimize(m);
        });
}

// A catalogue of a million rows, the sample's rows among them at the end, so
// that a lookup that scanned would have to read them all.
std::filesystem::path millionRowCatalogue(const std::filesystem::path& folder)
{
    const std::filesystem::path file = folder / "million.db";
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=OFF; BEGIN;"
                 "CREATE TABLE valve (类型 TEXT, kv REAL, 阀门编号 TEXT, 驱动器编号 TEXT);"
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 999999) "
                 "INSERT INTO valve SELECT '二通阀', 1000 + i * 0.001, 'VB-' || i, 'ACT-' || i FROM n;"
                 "INSERT INTO valve VALUES ('二通阀', 6.3, 'VB-6.3', 'ACT'), ('二通阀', 10, 'VB-10', 'ACT');"
                 "COMMIT;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return file;
}

void readBench(benchmark::State& state, const std::filesystem::path& file)
{
    // The one read a changed file costs: the whole table into the copy.
    timeEach(
        state, [] {},
        [&] {
            catalogue::Catalogue c(file);
            benchmark::DoNotOptimize(c.lookupModels(vocab::kValveTypeNames[0], 6.3f));
        });
}

void bareClickBench(benchmark::State& state)
{
    QWidget window;
    window.setFixedSize(200, 100);
    QPushButton button(QStringLiteral("OK"), &window);
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, &window, [&clicks] { ++clicks; });
    window.show();
    QCoreApplication::processEvents();
    timeEach(
        state, [] { QCoreApplication::processEvents(); }, [&] { button.click(); });
    benchmark::DoNotOptimize(clicks);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The Access catalogue is the last argument, taken before the benchmark's own.
    std::filesystem::path access;
    if (argc >= 2 && argv[argc - 1][0] != '-') access = argv[--argc];
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QApplication app(argc, argv);

    const std::filesystem::path sample = catalogue::Catalogue::defaultPath();
    const std::filesystem::path missing = sample.parent_path() / "no-such-catalogue.mdb";
    if (!std::filesystem::is_regular_file(sample)) {
        std::fprintf(stderr, "kelbrin-bench-calculate: no sample catalogue at %s\n", sample.string().c_str());
    }

    if (access.empty()) {
        std::fprintf(stderr, "usage: kelbrin-bench-calculate [benchmark options] ACCESS_SAMPLE.mdb\n");
        return 1;
    }
    char folderName[] = "/tmp/kelbrin-bench-XXXXXX";
    if (!::mkdtemp(folderName)) return 1;
    const std::filesystem::path folder = folderName;
    const std::filesystem::path million = millionRowCatalogue(folder);

    LoadedForm withCatalogue(sample);
    LoadedForm withAccess(access);
    LoadedForm withoutCatalogue(missing);
    catalogue::Catalogue lookupOnly(sample);
    catalogue::Catalogue lookupAccess(access);
    catalogue::Catalogue lookupMillion(million);

    benchmark::RegisterBenchmark("Calculate/sample_catalogue",
                                 [&](benchmark::State& s) { clickBench(s, withCatalogue, true, false); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Calculate/sample_catalogue+paint",
                                 [&](benchmark::State& s) { clickBench(s, withCatalogue, true, true); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Calculate/access_catalogue",
                                 [&](benchmark::State& s) { clickBench(s, withAccess, true, false); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Calculate/missing_catalogue",
                                 [&](benchmark::State& s) { clickBench(s, withoutCatalogue, false, false); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Lookup/sample_catalogue", [&](benchmark::State& s) { lookupBench(s, lookupOnly); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Lookup/access_catalogue", [&](benchmark::State& s) { lookupBench(s, lookupAccess); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Lookup/million_rows", [&](benchmark::State& s) { lookupBench(s, lookupMillion); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Lookup/million_rows_uncached",
                                 [&](benchmark::State& s) { uncachedLookupBench(s, lookupMillion); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Read/million_rows", [&](benchmark::State& s) { readBench(s, million); })
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Read/access_sample", [&](benchmark::State& s) { readBench(s, access); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Floor/bare_button_click", bareClickBench)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
