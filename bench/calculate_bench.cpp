// 计算 on the real window, offscreen: one click is a full sizing, the result
// panel filled and the catalogue asked for the models. Each click is timed on
// its own (manual time), so the median and the 99th percentile are reported
// besides the mean. Editing the flow box between clicks is outside the timing.
//
// Also timed, to take the click apart: the same click over a catalogue file
// that does not exist (the lookup then fails at the open), the lookup alone on
// the sample catalogue, and, as the floor, a click on a bare button whose
// handler does nothing.

#include "catalogue/catalogue.h"
#include "engine/window_facts.h"
#include "window/form2.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>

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
    explicit LoadedForm(const std::filesystem::path& file) : m_catalogue(file), m_form(m_catalogue)
    {
        m_form.Form_Load();
        m_form.show();
        m_form.txtFlow().setText("4");
        QCoreApplication::processEvents();
    }

    window::Form2& form() { return m_form; }

    // Alternates the flow so every click computes new figures.
    void nextFlow()
    {
        m_flip = !m_flip;
        m_form.txtFlow().setText(m_flip ? "4.5" : "4");
    }

    // Empty when a click gives the result panel, else what went wrong.
    std::string check(bool expectModels)
    {
        m_form.Command1()->click();
        QCoreApplication::processEvents();
        if (!m_form.fraRuslt()->isVisible()) return "the result panel is not shown after 计算";
        const bool found = m_form.Label8(1).caption() != catalogue::kNone;
        if (expectModels && !found) return "the sample catalogue gave no models (" + m_catalogue.file().string() + ")";
        if (!expectModels && found) return "a catalogue that should be missing gave models";
        return {};
    }

private:
    catalogue::Catalogue m_catalogue;
    window::Form2 m_form;
    bool m_flip = false;
};

void clickBench(benchmark::State& state, LoadedForm& w, bool expectModels, bool withEvents)
{
    if (const std::string problem = w.check(expectModels); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    QPushButton* const calculate = w.form().Command1();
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
    if (catalogue.lookupModels(engine::kValveTypeNames[0], kvs[0]).valveBodyModel == catalogue::kNone) {
        state.SkipWithError("the sample catalogue gave no models");
        return;
    }
    timeEach(
        state, [&] { ++n; },
        [&] {
            catalogue::Models m = catalogue.lookupModels(engine::kValveTypeNames[0], kvs[n % 2]);
            benchmark::DoNotOptimize(m);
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
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QApplication app(argc, argv);

    const std::filesystem::path sample = catalogue::Catalogue::defaultPath();
    const std::filesystem::path missing = sample.parent_path() / "no-such-catalogue.mdb";
    if (!std::filesystem::is_regular_file(sample)) {
        std::fprintf(stderr, "kelbrin-bench-calculate: no sample catalogue at %s\n", sample.string().c_str());
    }

    LoadedForm withCatalogue(sample);
    LoadedForm withoutCatalogue(missing);
    catalogue::Catalogue lookupOnly(sample);

    benchmark::RegisterBenchmark("Calculate/sample_catalogue",
                                 [&](benchmark::State& s) { clickBench(s, withCatalogue, true, false); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Calculate/sample_catalogue+paint",
                                 [&](benchmark::State& s) { clickBench(s, withCatalogue, true, true); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Calculate/missing_catalogue",
                                 [&](benchmark::State& s) { clickBench(s, withoutCatalogue, false, false); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Lookup/sample_catalogue", [&](benchmark::State& s) { lookupBench(s, lookupOnly); })
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("Floor/bare_button_click", bareClickBench)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
