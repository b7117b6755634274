#include "batch/checks.h"

#include "batch/typed_input.h"
#include "text/quoting.h"
#include "engine/kv_series.h"
#include "engine/units.h"
#include "runtime/errors.h"
#include "runtime/values.h"

#include <charconv>
#include <cmath>
#include <numbers>
#include <utility>

namespace batch {

namespace {

// A limit in its shortest form: "3", "2.5".
std::string limitText(double limit) { return text::shortest(limit); }

// A computed figure as the window writes a result: rounded once to single,
// two decimals.
std::string fixed2(double value) { return rt::formatFixed2(rt::single(value)); }

// The value of a two-decimal figure as shown.
double shownValue(const std::string& text) { return rt::toDouble(text); }

// The words of the checks: English, as data is compared between runs, or
// Chinese beside a Chinese header, for a sheet handed on.
struct Words {
    std::string_view above, below, requiredKv, needsInlet, drop, inlet, design, beyondSingle, shortBelow, shortBelowEnd;
    std::string_view velocity, velocityAt, velocityEnd, authority, against;
    std::string_view dn, dnTable;
};
constexpr Words kEnglish = {"above-series: ", "below-series: ", "required Kv ", "needs inlet ", "drop ", "inlet ",
                            "design ", "beyond the single range", " below ", "", "velocity: ", " at DN", "",
                            "authority: ", " against circuit ", "dn: the catalogue's DN", " is not the table's DN"};
constexpr Words kChinese = {"超出Kv系列：", "低于Kv系列：", "计算Kv ", "需进口压力 ", "压降 ", "进口压力 ",
                            "设计压差 ", "超出单精度范围", "，比", "", "流速 ", "（DN", "）", "阀权度 ", "，管路压差 ", "阀径：样本 DN", " 与计算的 DN"};

struct Row {
    const Entries& entries;
    const engine::SizingState& state;
    const RowResult& shown;
    const Words& words;
};

// What only a failed check's message needs is made when one fails, not for
// every row.

// The dp entry as the run took it, in the row's unit.
float designFigure(const Row& row) { return rt::toSingle(row.entries.dp); }

// A figure with the symbol of the row's pressure unit: "30 kPa".
std::string pressure(const std::string& figure, const Row& row)
{
    return figure + " " + std::string(unitSymbol(row.shown.dp_unit));
}

// Steam: the inlet gauge pressure the chosen valve needs to pass the flow, in
// the row's unit. Outside the series both neighbours are the same end value.
// Empty when it is beyond the single range in that unit (the drop, 0.45 times
// the absolute pressure, may still fit).
std::optional<std::string> neededInlet(const Row& row)
{
    try {
        return rt::formatFixed2(engine::pressureInUnit(row.state.pressureLower, row.shown.dp_unit));
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
}

// The shortfall below the design figure, from the two figures the message shows.
std::string shortOf(const std::string& figure, const Row& row)
{
    return fixed2(static_cast<double>(designFigure(row)) - shownValue(figure));
}

std::optional<std::string> seriesCheck(const Row& row)
{
    const double required = shownValue(row.shown.kv);
    const bool above = required > vocab::kKvSeries.back();
    if (!above && !(required < vocab::kKvSeries.front())) return std::nullopt;

    const Words& w = row.words;
    std::string message = std::string(above ? w.above : w.below) + std::string(w.requiredKv) + row.shown.kv +
                          (above ? " > " : " < ") + row.shown.kv_standard + (&w == &kChinese ? "，" : ", ");
    // Water compares the drop with the design difference; steam, whose dp is
    // the inlet pressure, the inlet pressure the valve needs with the one there is.
    const bool steam = row.entries.medium == engine::Medium::Steam;
    const std::string design =
        std::string(steam ? w.inlet : w.design) + pressure(rt::singleToText(designFigure(row)), row);
    std::optional<std::string> figure = row.shown.dp_actual;
    if (steam) {
        figure = neededInlet(row);
        message += w.needsInlet;
    } else {
        message += w.drop;
    }
    if (!figure) return message + std::string(w.beyondSingle) + " > " + design;
    message += pressure(*figure, row);
    if (above) return message + " > " + design;
    if (&w == &kChinese) return message + "，比" + design + "低 " + pressure(shortOf(*figure, row), row);
    return message + ", " + pressure(shortOf(*figure, row), row) + " below " + design;
}

// The catalogue's DN as a figure in mm: "50", "DN50", "ＤＮ５０"; nothing for
// an empty cell or one that is not a positive number.
std::optional<double> catalogueDn(const std::string& text)
{
    if (text.empty()) return std::nullopt;  // most catalogues: asked of every row
    std::string s(text::trimmed(asciiForms(text)));
    if (s.size() >= 2 && (s[0] == 'D' || s[0] == 'd') && (s[1] == 'N' || s[1] == 'n')) s.erase(0, 2);
    double v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size() || !(v > 0) || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The DN a velocity is judged at: the catalogue's where it gives one, else
// the table's. The text is made only for a message.
double judgedDn(const Row& row)
{
    if (const auto dn = catalogueDn(row.shown.catalogue_dn)) return *dn;
    return static_cast<double>(row.state.valveDN);
}

std::optional<std::string> dnCheck(const Row& row)
{
    if (row.shown.catalogue_dn.empty()) return std::nullopt;
    const auto dn = catalogueDn(row.shown.catalogue_dn);
    if (dn && *dn == static_cast<double>(row.state.valveDN)) return std::nullopt;
    const Words& w = row.words;
    const std::string shown = dn ? text::shortest(*dn) : " " + text::quoted(row.shown.catalogue_dn);
    return std::string(w.dn) + shown + std::string(w.dnTable) + row.shown.dn + (&w == &kChinese ? " 不同" : "");
}

// Starts the next check of a list joined by ';'.
void separate(std::string& checks)
{
    if (!checks.empty()) checks += ';';
}

// Failed on every other row of some schedules: written straight into the
// row's checks, with no text of its own.
void velocityCheck(const Row& row, double limit, std::string& checks)
{
    const double dn = judgedDn(row);
    if (row.entries.medium != engine::Medium::Water || !(dn > 0)) return;
    const double flow = static_cast<double>(row.state.designFlow) / 3600.0;  // m3/s
    const double d = dn / 1000.0;                                             // m
    // Judged as shown, two decimals; the text is made only for a message.
    const float velocity = rt::single(flow / (std::numbers::pi / 4.0 * (d * d)));
    if (!(rt::fixed2Value(velocity) > limit)) return;
    const Words& w = row.words;
    separate(checks);
    checks += w.velocity;
    checks += rt::fixed2Text(velocity).view();
    checks += " m/s > ";
    checks += limitText(limit);
    checks += " m/s";
    checks += w.velocityAt;
    if (const auto catalogue = catalogueDn(row.shown.catalogue_dn)) {
        checks += text::shortest(*catalogue);
    } else {
        checks += row.shown.dn;
    }
    checks += w.velocityEnd;
}

} // namespace

void appendUnitDiffers(std::string& checks, const Entries& e, bool chinese)
{
    for (const Entries::UnitDiffers& d : e.unitDiffers) {
        separate(checks);
        checks += text::substituted(chinese ? "单位：{0} {1} 不是列 {3} 的单位 {2}；按 {1} 选型"
                                            : "unit: {0} {1} is not the unit {2} of the column {3}; sized in {1}",
                                    {d.cellColumn, d.cellUnit, d.headerUnit, d.column});
    }
}

std::string unitDiffersText(const Entries& e, bool chinese)
{
    std::string said;
    appendUnitDiffers(said, e, chinese);
    return said;
}

void checkRow(const Entries& e, const engine::SizingState& state, const RowResult& shown, const CheckLimits& limits,
              bool chinese, std::string& checks, std::string& authority)
{
    const Row row{e, state, shown, chinese ? kChinese : kEnglish};

    const auto add = [&](const std::optional<std::string>& check) {
        if (!check) return;
        separate(checks);
        checks += *check;
    };
    add(seriesCheck(row));
    add(dnCheck(row));
    velocityCheck(row, limits.maxVelocity, checks);

    authority.clear();
    const bool authorityApplies = e.medium == engine::Medium::Water && e.type == engine::ValveType::TwoWay;
    if (authorityApplies && e.dpCircuit) {
        const double drop = state.actualPressure;
        const double circuit = *e.dpCircuit;
        // No flow and no circuit: nothing to share the pressure between.
        if (drop + circuit > 0) {
            const float share = rt::single(drop / (drop + circuit));
            authority = rt::fixed2Text(share).view();
            if (rt::fixed2Value(share) < limits.minAuthority) {
                const Words& w = row.words;
                add(std::string(w.authority) + authority + " < " + limitText(limits.minAuthority) +
                    (chinese ? "，" : ", ") + std::string(w.drop) + pressure(shown.dp_actual, row) +
                    std::string(w.against) + pressure(rt::singleToText(*e.dpCircuit), row));
            }
        }
    }
}

CheckResult checkRow(const Entries& e, const engine::SizingState& state, const RowResult& shown,
                     const CheckLimits& limits, bool chinese)
{
    CheckResult result;
    checkRow(e, state, shown, limits, chinese, result.checks, result.authority);
    return result;
}

std::optional<std::string> setLimit(CheckLimits& limits, std::string_view option, std::string_view value)
{
    double v = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
    const bool number = !value.empty() && ec == std::errc() && end == value.data() + value.size() && std::isfinite(v);
    if (option == kMaxVelocityOption) {
        if (!number || !(v > 0)) return std::string(option) + " needs a velocity in m/s above 0";
        limits.maxVelocity = v;
    } else {
        if (!number || !(v >= 0 && v <= 1)) return std::string(option) + " needs an authority from 0 to 1";
        limits.minAuthority = v;
    }
    return std::nullopt;
}

} // namespace batch
