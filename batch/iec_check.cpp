#include "batch/iec_check.h"

#include "batch/typed_input.h"
#include "iec/sizing.h"
#include "iec/valve_styles.h"
#include "text/quoting.h"
#include "vocabulary/kv_series.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <cmath>
#include <variant>
#include <vector>

namespace batch {

namespace {

using text::trimmed;

// kPa per unit of each entry of the window's pressure list, as the SI defines
// them: the check works in physical units, not the window's rounded factors.
constexpr std::array<double, 4> kKPaPerPressureEntry = {6.894757293168361, 98.0665, 1.0, 100.0};
// m³/h per unit of the water flow list's entries; kg/h of the steam flow list's.
constexpr std::array<double, 4> kM3hPerWaterFlowEntry = {1.0, 3.6, 0.06, 0.22712470704};
constexpr std::array<double, 4> kKghPerSteamFlowEntry = {1.0, 60.0, 3600.0, 0.45359237};

// What a pressure's unit may end with to say it is absolute or gauge, longest
// first so that "(abs)" is not read as "(a" and "bs)".
struct Mark {
    std::string_view text;
    bool absolute;
};
constexpr Mark kMarks[] = {{"(绝压)", true}, {"(表压)", false}, {"(abs)", true}, {"绝压", true}, {"表压", false},
                           {"(a)", true},    {"(g)", false},    {"abs", true},   {"a", true},    {"g", false}};

// The styles as Chinese schedules write them, beside the library's names.
struct StyleWord {
    std::string_view word;
    iec::ValveStyle style;
};
constexpr StyleWord kStyleWords[] = {{"截止阀", iec::ValveStyle::globe},   {"直通阀", iec::ValveStyle::globe},
                                     {"笼式阀", iec::ValveStyle::globeCage}, {"角阀", iec::ValveStyle::angle},
                                     {"蝶阀", iec::ValveStyle::butterfly}, {"球阀", iec::ValveStyle::ball},
                                     {"V型球阀", iec::ValveStyle::ballSegmented}};

constexpr iec::ValveStyle kDefaultStyle = iec::ValveStyle::globe;

std::size_t slot(Column c) { return static_cast<std::size_t>(c) - static_cast<std::size_t>(kFirstIecColumn); }

// A plain decimal, as ASCII forms; nothing for any other text. A text all
// ASCII is its own ASCII form, read where it lies.
std::optional<double> number(std::string_view typed)
{
    const bool ascii = std::all_of(typed.begin(), typed.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    std::string s;
    if (!ascii) s = asciiForms(trimmed(typed));
    std::string_view v = trimmed(ascii ? typed : std::string_view(s));
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    double d = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), d);
    if (v.empty() || ec != std::errc() || end != v.data() + v.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// Two decimals, correctly rounded on every system's C library, into a text
// that keeps its room from row to row.
void assignFixed2(std::string& into, double v)
{
    char buf[400];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
    if (ec == std::errc()) {
        into.assign(buf, end);
    } else {
        into = text::shortest(v);
    }
}

std::string fixed2(double v)
{
    std::string s;
    assignFixed2(s, v);
    return s;
}

void assignShortest(std::string& into, double v)
{
    char buf[32];
    into.assign(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// The check's words: English, as data is compared between runs, or Chinese
// beside a Chinese header, for a sheet handed on (as batch/checks.cpp's).
struct Words {
    std::array<std::string_view, 4> regimes;  // in the order of iec::Regime
    std::string_view prefix, kvs, aboveSeries, notChecked, and_;
    std::string_view notPipe, notNumber, headerNotC, unknownStyle, catalogue;
    std::string_view noFlow, inletAbove, inletBelow, outletNotBelow, steamOutletNotAbove, waterOutletNotAbove;
    std::string_view outsideLiquid, boils, belowSaturation, above800, properties, factor, pipeSmaller, pipeNotAbove,
        reducers, cannot;
};
constexpr Words kEnglish = {
    {"normal", "incipient cavitation", "cavitation", "choked"},
    "IEC 60534-2-1: ",
    "Kv {0} ({1}): Kvs {2} needed, {3} chosen",
    "Kv {0} ({1}): above the series' {2}, {3} chosen",
    "not checked: the row gives no {0}",
    " and ",
    "{0}: {1} is not a pipe size (50, DN50)",
    "{0}: {1} is not a number",
    "{0}: its header's unit {1} is not °C",
    "{0}: unknown {1} ({2})",
    "catalogue {0}",
    "no flow to size",
    "{0} {1} is above {2}",
    "{0} {1} is below {2}",
    "{0} {1} is not below the inlet's {2}",
    "{0} {1} is not above 0",
    "the outlet, {0} less the drop, {1} is not above 0",
    "{0} {1} °C is outside liquid water's 0 to 350 °C",
    "water at {0} {1} °C boils at {2} {3} (its vapour pressure is {4})",
    "{0} {1} °C is below the saturation temperature {2} °C at the inlet",
    "{0} {1} °C is above 800 °C",
    "the water's properties are outside IAPWS-IF97's range",
    "a valve factor {0} is outside 0 to 1",
    "{0} {1} is smaller than the valve's DN{2}",
    "{0} {1} is not above 0",
    "no valve in {0} passes the flow",
    "cannot be sized",
};
constexpr Words kChinese = {
    {"正常", "初始汽蚀", "汽蚀", "阻塞流"},
    "IEC 60534-2-1：",
    "Kv {0}（{1}）：需 Kvs {2}，所选 {3}",
    "Kv {0}（{1}）：超出系列最大值 {2}，所选 {3}",
    "未校核：该行缺少 {0}",
    "、",
    "{0}：{1} 不是管径（50、DN50）",
    "{0}：{1} 不是数字",
    "{0}：表头单位 {1} 不是 °C",
    "{0}：未知的 {1}（{2}）",
    "阀门目录的 {0}",
    "流量为零",
    "{0} {1} 高于 {2}",
    "{0} {1} 低于 {2}",
    "{0} {1} 不低于阀前的 {2}",
    "{0} {1} 不大于 0",
    "阀后压力（{0} 减压差）{1} 不大于 0",
    "{0} {1} °C 超出液态水的 0 到 350 °C",
    "{0} {1} °C 的水在 {2} {3} 下沸腾（其饱和蒸气压为 {4}）",
    "{0} {1} °C 低于阀前的饱和温度 {2} °C",
    "{0} {1} °C 高于 800 °C",
    "水的物性超出 IAPWS-IF97 的范围",
    "阀门系数 {0} 超出 0 到 1",
    "{0} {1} 小于阀门的 DN{2}",
    "{0} {1} 不大于 0",
    "{0} 下没有阀门能通过该流量",
    "无法计算",
};

std::string say(std::string_view form, const std::vector<std::string>& args)
{
    const std::vector<std::string_view> views(args.begin(), args.end());
    return text::substituted(form, views);
}

std::optional<iec::ValveStyle> styleNamed(std::string_view typed)
{
    std::string key = spellingKey(typed);
    for (char& c : key) {
        if (c == '_' || c == ' ') c = '-';
    }
    if (const auto s = iec::valveStyle(key)) return s;
    for (const auto& w : kStyleWords) {
        if (spellingKey(w.word) == key) return w.style;
    }
    return std::nullopt;
}

std::string styleNames()
{
    std::string names;
    for (const auto& row : iec::kValveStyles) names += (names.empty() ? "" : ", ") + std::string(row.name);
    return names;
}

// The check's reading of a row, or the message that says why it cannot run.
struct Reading {
    const Entries& e;
    const UnitNames& names;
    const Words& w;
    std::string fault;

    std::string_view cell(Column c) const { return e.iecCells->iec[slot(c)]; }
    const std::string& name(Column c) const { return e.iecCells->iecNames[slot(c)]; }
    void fail(const std::string& message)
    {
        if (fault.empty()) fault = message;
    }

    // The pipe size, a figure or as drawings write it: DN50.
    std::optional<double> pipe()
    {
        const std::string_view typed = cell(Column::PipeDn);
        if (typed.empty()) return std::nullopt;
        std::string s = asciiForms(typed);
        std::string_view v = trimmed(s);
        if (v.size() > 2 && text::equalAsciiCase(v.substr(0, 2), "DN")) v.remove_prefix(2);
        const auto d = number(v);
        if (!d) fail(say(w.notPipe, {name(Column::PipeDn), text::quoted(typed)}));
        return d;
    }

    std::optional<double> figure(Column c)
    {
        if (cell(c).empty()) return std::nullopt;
        const auto v = number(cell(c));
        if (!v) fail(say(w.notNumber, {name(c), text::quoted(cell(c))}));
        return v;
    }

    // A pressure in kPa absolute, from its cell, its unit cell or its
    // header's unit, else the row's dp unit, gauge.
    std::optional<double> absolute(Column c, Column unitColumn, std::string_view headerUnit)
    {
        const auto v = figure(c);
        if (!v) return std::nullopt;
        const std::string_view typedUnit = !cell(unitColumn).empty() ? cell(unitColumn) : headerUnit;
        PressureUnit unit{kKPaPerPressureEntry[static_cast<std::size_t>(e.dpUnit)], false};
        if (!typedUnit.empty()) {
            const auto u = pressureUnit(names, typedUnit);
            if (!u) {
                fail(name(!cell(unitColumn).empty() ? unitColumn : c) + ": " +
                     unknownUnit(names, UnitList::Pressure, typedUnit).english());
                return std::nullopt;
            }
            unit = *u;
        }
        return *v * unit.kPaPerUnit + (unit.absolute ? 0.0 : iec::kAtmosphereKPa);
    }
};

std::string kPaAbs(double v) { return fixed2(v) + " kPa abs"; }

std::string problemText(const iec::Error& e, const Reading& r, bool steam)
{
    using iec::Problem;
    const Words& w = r.w;
    const auto n = [&](Column c) { return r.name(c); };
    switch (e.problem) {
    case Problem::flowNotPositive: return std::string(w.noFlow);
    case Problem::inletPressureOutOfRange:
        return say(e.value > e.limit ? w.inletAbove : w.inletBelow,
                   {steam ? r.e.cells[1].column : n(Column::P1), kPaAbs(e.value), kPaAbs(e.limit)});
    case Problem::outletNotBelowInlet: return say(w.outletNotBelow, {n(Column::P2), kPaAbs(e.value), kPaAbs(e.limit)});
    case Problem::outletNotPositive:
        return steam ? say(w.steamOutletNotAbove, {n(Column::P2), kPaAbs(e.value)})
                     : say(w.waterOutletNotAbove, {n(Column::P1), kPaAbs(e.value)});
    case Problem::temperatureOutsideLiquid: return say(w.outsideLiquid, {n(Column::T1), fixed2(e.value)});
    case Problem::waterBoilsAtInlet:
        return say(w.boils, {n(Column::T1), text::shortest(*number(r.cell(Column::T1))), n(Column::P1), kPaAbs(e.value),
                             kPaAbs(e.limit)});
    case Problem::superheatBelowSaturation:
        return say(w.belowSaturation, {n(Column::T1), fixed2(e.value), fixed2(e.limit)});
    case Problem::steamTemperatureAboveRange: return say(w.above800, {n(Column::T1), fixed2(e.value)});
    case Problem::fluidPropertyOutOfRange: return std::string(w.properties);
    case Problem::factorOutOfRange: return say(w.factor, {text::shortest(e.value)});
    case Problem::diameterOutOfRange:
        return e.limit > 0 ? say(w.pipeSmaller, {n(Column::PipeDn), text::shortest(e.value), text::shortest(e.limit)})
                           : say(w.pipeNotAbove, {n(Column::PipeDn), text::shortest(e.value)});
    case Problem::reducersLimitFlow: return say(w.reducers, {n(Column::PipeDn)});
    }
    return std::string(w.cannot);
}

// The check's figures and message, written into the row's result.
struct Into {
    RowResult& row;
    const Words& w;

    void check(std::string_view what)
    {
        if (!row.checks.empty()) row.checks += ';';
        row.checks += w.prefix;
        row.checks += what;
    }
};

template <typename Result>
void fillFigures(Into& out, const Result& at, const iec::SeriesOutcome& series, float chosen)
{
    RowResult& r = out.row;
    assignFixed2(r.iec_kv, at.kv);
    r.iec_regime = out.w.regimes[static_cast<std::size_t>(at.regime)];
    if (std::holds_alternative<iec::Error>(series)) return;
    const auto& choice = std::get<iec::SeriesChoice>(series);
    if (!choice.kvs) {
        out.check(say(out.w.aboveSeries, {r.iec_kv, r.iec_regime, text::shortest(vocab::kKvSeries.back()),
                                          text::shortest(chosen)}));
        return;
    }
    assignShortest(r.iec_kvs, *choice.kvs);
    if (*choice.kvs > static_cast<double>(chosen)) {
        out.check(say(out.w.kvs, {r.iec_kv, r.iec_regime, r.iec_kvs, text::shortest(chosen)}));
    }
}

} // namespace

std::optional<PressureUnit> pressureUnit(const UnitNames& names, std::string_view typed)
{
    const std::string s = asciiForms(trimmed(typed));
    const auto kPaOf = [&](std::string_view unit) -> std::optional<double> {
        const auto u = names.find(UnitList::Pressure, trimmed(unit));
        if (!u) return std::nullopt;
        double k = kKPaPerPressureEntry[static_cast<std::size_t>(u->entry)] * std::pow(10.0, u->shift);
        if (!u->times.empty()) k *= *number(u->times);
        return k;
    };
    if (const auto k = kPaOf(s)) return PressureUnit{*k, false};
    for (const auto& m : kMarks) {
        const std::string_view v = trimmed(s);
        if (v.size() <= m.text.size()) continue;
        const auto tail = v.substr(v.size() - m.text.size());
        if (!(tail == m.text || text::equalAsciiCase(tail, m.text))) continue;
        if (const auto k = kPaOf(v.substr(0, v.size() - m.text.size()))) return PressureUnit{*k, m.absolute};
    }
    return std::nullopt;
}

struct IecMemo::Kept {
    iec::InletProperties inlets;
    std::array<std::pair<std::string, std::optional<iec::ValveStyle>>, 8> styles;
    std::size_t nextStyle = 0;

    std::optional<iec::ValveStyle> style(std::string_view typed)
    {
        // Longer texts are no style name, and not worth the room.
        constexpr std::size_t kLongest = 64;
        for (const auto& [text, style] : styles) {
            if (text == typed && !text.empty()) return style;
        }
        const auto style = styleNamed(typed);
        if (typed.size() <= kLongest) {
            styles[nextStyle] = {std::string(typed), style};
            nextStyle = (nextStyle + 1) % styles.size();
        }
        return style;
    }
};

IecMemo::IecMemo() : m_kept(std::make_unique<Kept>()) {}
IecMemo::~IecMemo() = default;
IecMemo::IecMemo(IecMemo&&) noexcept = default;
IecMemo& IecMemo::operator=(IecMemo&&) noexcept = default;

void iecCheck(const Entries& e, const engine::SizingState& state, const UnitNames& names, ModelTable& models,
              IecMemo& memo, RowResult& row, bool chinese)
{
    // The conditions say a row means to be checked; factors, a style or a
    // pipe size alone describe the valve and its line, and ask nothing.
    const bool steam = e.medium == engine::Medium::Steam;
    const Words& w = chinese ? kChinese : kEnglish;
    if (!e.iecCells) return;
    const Entries::IecCells& cells = *e.iecCells;
    Reading r{e, names, w, {}};
    if (r.cell(Column::P1).empty() && r.cell(Column::T1).empty() && r.cell(Column::P2).empty()) return;
    Into out{row, w};

    std::string missing;
    // Steam's inlet is the dp column; its temperature, saturated when empty.
    const std::array<Column, 2> needed = steam ? std::array{Column::P2, Column::P2} : std::array{Column::P1, Column::T1};
    for (std::size_t i = 0; i < (steam ? 1 : 2); ++i) {
        if (r.cell(needed[i]).empty()) missing += (missing.empty() ? "" : std::string(w.and_)) + r.name(needed[i]);
    }
    if (!missing.empty()) {
        out.check(say(w.notChecked, {missing}));
        return;
    }

    const ModelTable::Factors& valve = models.factors(static_cast<int>(e.type), state.valveKv);
    // The row's style, else the catalogue's, else the default.
    iec::ValveFactors factors = iec::typicalFactors(kDefaultStyle);
    const auto style = !r.cell(Column::ValveStyle).empty() ? r.cell(Column::ValveStyle) : std::string_view(valve.style);
    if (!style.empty()) {
        const auto s = memo.kept().style(style);
        if (!s) {
            r.fail(say(w.unknownStyle, {!r.cell(Column::ValveStyle).empty() ? r.name(Column::ValveStyle)
                                                                             : say(w.catalogue, {"valve_style"}),
                                        text::quoted(style), styleNames()}));
        } else {
            factors = iec::typicalFactors(*s);
        }
    }
    const auto factor = [&](Column c, const std::string& fromCatalogue, double& into) {
        if (const auto v = r.figure(c)) {
            into = *v;
        } else if (!fromCatalogue.empty() && r.cell(c).empty()) {
            if (const auto v = number(fromCatalogue)) {
                into = *v;
            } else {
                r.fail(say(w.notNumber, {say(w.catalogue, {std::string(columnName(c))}), text::quoted(fromCatalogue)}));
            }
        }
    };
    factor(Column::Fl, valve.fl, factors.fl);
    factor(Column::Xt, valve.xt, factors.xt);
    factor(Column::Fd, valve.fd, factors.fd);
    iec::Geometry pipes;
    iec::Geometry atChosen;
    if (const auto v = r.pipe()) {
        pipes = {std::nullopt, *v, *v};
        // At the chosen valve's size a pipe no larger than it is no reducer.
        atChosen = {static_cast<double>(state.valveDN), std::nullopt, std::nullopt};
        if (*v > state.valveDN || !(*v > 0)) atChosen.inletMm = atChosen.outletMm = *v;
    }
    const auto t1 = r.figure(Column::T1);
    if (!cells.t1HeaderUnit.empty() && (!isDtUnit(cells.t1HeaderUnit) || spellingKey(cells.t1HeaderUnit) == spellingKey("K"))) {
        r.fail(say(w.headerNotC, {r.name(Column::T1), text::quoted(cells.t1HeaderUnit)}));
    }
    const auto boxFigure = [&](const std::string& text) { return number(text).value_or(0); };
    const double dpKPa = boxFigure(e.dp) * kKPaPerPressureEntry[static_cast<std::size_t>(e.dpUnit)];
    // Steam's inlet pressure is the dp box's, its outlet's the p2 cell's;
    // water's inlet is the p1 cell's.
    const auto pressure = steam ? r.absolute(Column::P2, Column::P2Unit, cells.p2HeaderUnit)
                                : r.absolute(Column::P1, Column::P1Unit, cells.p1HeaderUnit);
    if (!r.fault.empty()) {
        out.check(r.fault);
        return;
    }

    // The case sized at the chosen valve, then the series value it needs at
    // the pipes (without pipes every value needs the Kv sized), and what it read.
    IecInputs& inputs = row.iec_inputs;
    const auto sizeAndChoose = [&](auto c, auto size, auto seriesOf, auto record) {
        const auto outcome = size(c);
        if (const auto* err = std::get_if<iec::Error>(&outcome)) {
            out.check(problemText(*err, r, steam));
            return;
        }
        const auto& result = std::get<0>(outcome);
        c.geometry = pipes;
        const iec::SeriesOutcome series =
            pipes.inletMm ? seriesOf(c) : iec::SeriesChoice{iec::smallestSeriesKv(result.kv), result.kv, result.regime};
        fillFigures(out, result, series, state.valveKv);
        record(c, result);
    };
    if (steam) {
        sizeAndChoose(
            iec::SteamCase{boxFigure(e.flow) * kKghPerSteamFlowEntry[static_cast<std::size_t>(e.flowUnit)],
                           dpKPa + iec::kAtmosphereKPa, *pressure, t1, factors, atChosen},
            [&](const iec::SteamCase& c) { return iec::sizeSteam(c, memo.kept().inlets); },
            [&](const iec::SteamCase& c) { return iec::iecKvs(c, memo.kept().inlets); },
            [&](const iec::SteamCase& c, const iec::SteamResult& s) {
                inputs.add("flow_kg_h", c.flowKgH);
                inputs.add("p1_kpa_abs", s.p1KPa);
                inputs.add("p2_kpa_abs", s.p2KPa);
                inputs.add("t1_c", s.temperatureC);
                inputs.saturated = s.saturated;
                inputs.add("rho_kg_m3", s.densityKgM3);
                inputs.add("kappa", s.kappa);
                inputs.add("xt", factors.xt);
                inputs.add("fp", s.fp);
            });
    } else {
        const double flow = e.method == engine::SizingMethod::ByLoad
                                ? static_cast<double>(state.designFlow)
                                : boxFigure(e.flow) * kM3hPerWaterFlowEntry[static_cast<std::size_t>(e.flowUnit)];
        sizeAndChoose(
            iec::WaterCase{flow, *pressure, dpKPa, *t1, factors, atChosen},
            [&](const iec::WaterCase& c) { return iec::sizeWater(c, memo.kept().inlets); },
            [&](const iec::WaterCase& c) { return iec::iecKvs(c, memo.kept().inlets); },
            [&](const iec::WaterCase& c, const iec::LiquidResult& res) {
                inputs.add("flow_m3_h", c.flowM3h);
                inputs.add("p1_kpa_abs", res.p1KPa);
                inputs.add("p2_kpa_abs", res.p2KPa);
                inputs.add("dp_kpa", res.dpKPa);
                inputs.add("t1_c", c.temperatureC);
                inputs.add("rho_kg_m3", res.densityKgM3);
                inputs.add("p_v_kpa", res.vapourPressureKPa);
                inputs.add("fl", factors.fl);
                inputs.add("xfz", factors.xfz);
                inputs.add("ff", res.ff);
                inputs.add("fp", res.fp);
            });
    }
}

} // namespace batch
