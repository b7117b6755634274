#include "batch/schedule.h"

#include "engine/units.h"
#include "engine/window_facts.h"
#include "runtime/errors.h"
#include "runtime/values.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace batch {

namespace {

constexpr std::array<std::string_view, kColumnCount> kNames = {
    "tag", "medium", "type", "method", "flow", "dp", "load", "dt", "flow_unit", "dp_unit", "load_unit", "dp_circuit"};

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// An entry by its full text, or by its symbol in any letter case.
template <std::size_t N>
std::optional<int> unitIndex(std::string_view value, const std::array<std::string_view, N>& entries)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (value == entries[i] || equalsIgnoringCase(value, unitSymbol(entries[i]))) return static_cast<int>(i);
    }
    return std::nullopt;
}

template <std::size_t N>
std::string choices(const std::array<std::string_view, N>& entries)
{
    std::string s;
    for (auto e : entries) {
        if (!s.empty()) s += ", ";
        s += unitSymbol(e);
    }
    return s;
}

struct Word {
    std::string_view ascii;
    std::string_view caption;
    int value;
};

std::optional<int> wordValue(std::string_view value, std::initializer_list<Word> words)
{
    for (const auto& w : words) {
        if (equalsIgnoringCase(value, w.ascii) || value == w.caption) return w.value;
    }
    return std::nullopt;
}

// A pressure figure of 0 or more that fits in single precision, as the window
// would take it from a box.
std::optional<float> circuitPressure(std::string_view text)
{
    const auto value = rt::parseNumber(text);
    if (!value || !(*value >= 0)) return std::nullopt;
    try {
        const float single = rt::toSingle(text);
        return single == 0 ? 0.0f : single;  // -0 reads as 0
    } catch (const rt::RuntimeError&) {
        return std::nullopt;
    }
}

} // namespace

std::string_view unitSymbol(std::string_view entry)
{
    const auto open = entry.rfind('(');
    return entry.substr(open + 1, entry.size() - open - 2);
}

std::variant<Header, std::string> Header::parse(const std::vector<std::string>& names)
{
    Header h;
    h.m_size = names.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto name = trimmed(names[i]);
        const auto it = std::find(kNames.begin(), kNames.end(), name);
        if (it == kNames.end()) {
            return "unknown column \"" + std::string(name) + "\" (known: tag, medium, type, method, flow, dp, load, dt, "
                   "flow_unit, dp_unit, load_unit, dp_circuit)";
        }
        auto& slot = h.m_fields[static_cast<std::size_t>(it - kNames.begin())];
        if (slot) return "column \"" + std::string(name) + "\" appears twice";
        slot = i;
    }
    return h;
}

std::variant<Entries, InvalidRow> readRow(const Header& header, const std::vector<std::string>& fields)
{
    const auto get = [&](Column c) -> std::optional<std::string_view> {
        const auto f = header.field(c);
        if (!f) return std::nullopt;
        return std::string_view(fields[*f]);
    };
    // Choice columns: a blank cell takes the default.
    const auto choice = [&](Column c) -> std::optional<std::string_view> {
        const auto v = get(c);
        if (!v || trimmed(*v).empty()) return std::nullopt;
        return trimmed(*v);
    };

    Entries e;
    if (auto v = get(Column::Tag)) e.tag = *v;
    const auto invalid = [&](std::string message) { return InvalidRow{e.tag, std::move(message)}; };

    if (auto v = choice(Column::Medium)) {
        const auto m = wordValue(*v, {{"water", "冷/热水", 0}, {"steam", "蒸汽", 1}});
        if (!m) return invalid("medium: unknown \"" + std::string(*v) + "\" (water, steam)");
        e.medium = static_cast<engine::Medium>(*m);
    }
    if (auto v = choice(Column::Type)) {
        const auto t = wordValue(*v, {{"two-way", engine::kValveTypeNames[0], 0},
                                      {"three-way-mixing", engine::kValveTypeNames[1], 1},
                                      {"three-way-diverting", engine::kValveTypeNames[2], 2}});
        if (!t) return invalid("type: unknown \"" + std::string(*v) + "\" (two-way, three-way-mixing, three-way-diverting)");
        e.type = static_cast<engine::ValveType>(*t);
    }
    if (auto v = choice(Column::Method)) {
        const auto m = wordValue(*v, {{"flow", "根据流量计算", 0}, {"load", "根据冷/热量计算", 1}});
        if (!m) {
            if (*v == "根据风量计算" || equalsIgnoringCase(*v, "air")) return invalid("method: sizing by air volume is not offered");
            return invalid("method: unknown \"" + std::string(*v) + "\" (flow, load)");
        }
        e.method = static_cast<engine::SizingMethod>(*m);
    }
    const bool steam = e.medium == engine::Medium::Steam;
    if (steam && e.type != engine::ValveType::TwoWay) return invalid("type: steam takes only a two-way valve");
    if (steam && e.method != engine::SizingMethod::ByFlow) return invalid("method: steam is sized by flow only");

    if (auto v = choice(Column::FlowUnit)) {
        const auto i = steam ? unitIndex(*v, engine::kSteamFlowUnits) : unitIndex(*v, engine::kFlowUnits);
        if (!i) {
            return invalid("flow_unit: unknown " + std::string(steam ? "steam" : "water") + " flow unit \"" +
                           std::string(*v) + "\" (" +
                           (steam ? choices(engine::kSteamFlowUnits) : choices(engine::kFlowUnits)) + ")");
        }
        e.flowUnit = *i;
    }
    if (auto v = choice(Column::DpUnit)) {
        const auto i = unitIndex(*v, engine::kPressureUnits);
        if (!i) return invalid("dp_unit: unknown pressure unit \"" + std::string(*v) + "\" (" + choices(engine::kPressureUnits) + ")");
        e.dpUnit = *i;
    }
    if (auto v = choice(Column::LoadUnit)) {
        const auto i = unitIndex(*v, engine::kLoadUnits);
        if (!i) return invalid("load_unit: unknown load unit \"" + std::string(*v) + "\" (" + choices(engine::kLoadUnits) + ")");
        e.loadUnit = *i;
    }

    if (auto v = choice(Column::DpCircuit)) {
        e.dpCircuit = circuitPressure(*v);
        if (!e.dpCircuit) return invalid("dp_circuit: \"" + std::string(*v) + "\" is not a number of 0 or more");
    }

    // The boxes take the texts exactly as a user types them.
    if (auto v = get(Column::Flow)) e.flow = *v;
    if (auto v = get(Column::Dp)) e.dp = *v;
    if (auto v = get(Column::Load)) e.load = *v;
    if (auto v = get(Column::Dt)) e.dt = *v;
    return e;
}

} // namespace batch
