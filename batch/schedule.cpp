#include "batch/schedule.h"

#include "batch/typed_input.h"

#include "sheets/xlsx_reader.h"
#include "text/quoting.h"
#include "engine/units.h"
#include "engine/sizing_core.h"
#include "runtime/errors.h"
#include "runtime/values.h"
#include "vocabulary/marked_text.h"
#include "vocabulary/options.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>

namespace batch {

namespace {

using text::trimmed;

// Each column's own name, the first the table gives it: asked for every row.
constexpr auto kOwnNames = [] {
    std::array<std::string_view, kColumnCount> names{};
    for (auto n = std::rbegin(kColumnNames); n != std::rend(kColumnNames); ++n) {
        names[static_cast<std::size_t>(n->column)] = n->name;
    }
    return names;
}();

std::string_view nameOf(Column c) { return kOwnNames[static_cast<std::size_t>(c)]; }

std::string columnKey(std::string_view name)
{
    std::string key = spellingKey(trimmed(name));
    std::erase(key, '_');
    return key;
}

// Characters to insert, delete or replace to make one text the other.
std::size_t editDistance(std::string_view a, std::string_view b)
{
    const auto x = characters(a), y = characters(b);
    std::vector<std::size_t> row(y.size() + 1);
    for (std::size_t j = 0; j <= y.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= x.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= y.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (x[i - 1] == y[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[y.size()];
}

// The column name a name that names none is a slip of: one character off
// (two for a name of more than four), invisible characters included; or
// the name with a unit after it, as drawings head a column: 流量(m³/h).
std::optional<std::string_view> closeColumn(std::string_view name)
{
    const std::string key = columnKey(name);
    for (const auto& n : kColumnNames) {
        const std::string known = columnKey(n.name);
        if (key.size() > known.size() && key.starts_with(known) && key[known.size()] == '(') return nameOf(n.column);
    }
    const std::size_t length = text::characterCount(key);
    std::optional<std::string_view> best;
    std::size_t bestDistance = 0;
    for (const auto& n : kColumnNames) {
        const std::string known = columnKey(n.name);
        const std::size_t knownLength = text::characterCount(known);
        // Two-letter factor names (fl, fd, p1) are one slip from too many
        // names of a schedule's own (DN, ID) to be suggested.
        if (isIecColumn(n.column) && knownLength < 4) continue;
        // No edit within the allowance makes texts of lengths further apart equal.
        if (std::max(length, knownLength) - std::min(length, knownLength) > 2) continue;
        const std::size_t d = editDistance(key, known);
        const std::size_t allowed = std::min(length, knownLength) > 4 ? 2 : 1;
        if (d <= allowed && d < knownLength && (!best || d < bestDistance)) {
            best = nameOf(n.column);
            bestDistance = d;
        }
    }
    return best;
}

enum class LoadSide { Cooling, Heating, Either };

// Which load a load column's name says it holds: 冷量(kW) cooling, 热负荷 heating.
LoadSide loadSide(std::string_view name)
{
    std::string s = asciiForms(trimmed(name));
    if (const auto open = s.find('('); open != std::string::npos) s.erase(open);
    const std::string key = columnKey(s);
    for (const std::string_view cooling : {"冷量", "冷负荷"}) {
        if (key == columnKey(cooling)) return LoadSide::Cooling;
    }
    for (const std::string_view heating : {"热量", "热负荷"}) {
        if (key == columnKey(heating)) return LoadSide::Heating;
    }
    return LoadSide::Either;
}

bool isQuantity(Column c) { return c == Column::Flow || c == Column::Dp || c == Column::Load || c == Column::Dt; }

// Columns a header may give a unit after the name: 阀前压力(kPa(a)).
bool takesHeaderUnit(Column c) { return isQuantity(c) || c == Column::P1 || c == Column::P2 || c == Column::T1; }

using text::equalAsciiCase;

struct Word {
    std::string_view ascii;
    std::string_view caption;
    int value;
};

std::optional<int> wordValue(std::string_view value, std::initializer_list<Word> words)
{
    for (const auto& w : words) {
        if (equalAsciiCase(value, w.ascii) || value == w.caption) return w.value;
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

// "unknown \"x\" (a, b)", or the accepted name the value differs from only by
// characters one cannot see: "unknown \"a\\u200B\": did you mean a?".
text::Message unknown(std::string_view value, const std::string& choices, const std::vector<std::string_view>& accepted)
{
    if (const auto near = text::nearMatch(value, accepted, true)) {
        return text::msg(vocab::N_("unknown {0}: did you mean {1}?"), {text::quoted(value), std::string(*near)});
    }
    return text::msg(vocab::N_("unknown {0} ({1})"), {text::quoted(value), choices});
}

std::vector<std::string_view> namesOf(std::initializer_list<Word> words)
{
    std::vector<std::string_view> names;
    for (const auto& w : words) names.insert(names.end(), {w.ascii, w.caption});
    return names;
}

// The option's words and what the value names, or the message.
std::variant<int, text::Message> chosen(std::string_view value, const std::string& column,
                                      std::initializer_list<Word> words, std::span<const ChoiceWord> engineers = {})
{
    if (const auto v = wordValue(value, words)) return *v;
    std::string choices;
    for (const auto& w : words) choices += (choices.empty() ? "" : ", ") + std::string(w.ascii);
    auto names = namesOf(words);
    for (const auto& w : engineers) names.push_back(w.word);
    return text::msg("{0}: {1}", {column, unknown(value, choices, names)});
}

// The engineers' word a cell holds, as exactly as the window's captions are
// compared: a word with an invisible character in it is named as a near match.
const ChoiceWord* engineersWord(std::string_view value, std::span<const ChoiceWord> words)
{
    for (const auto& w : words) {
        if (value == w.word) return &w;
    }
    return nullptr;
}

} // namespace

std::string_view columnName(Column c) { return nameOf(c); }

Column columnOf(engine::Box box)
{
    switch (box) {
    case engine::Box::Flow: return Column::Flow;
    case engine::Box::Dp: return Column::Dp;
    case engine::Box::Load: return Column::Load;
    case engine::Box::Dt: return Column::Dt;
    }
    return Column::Flow;
}

std::string_view Header::name(Column c) const
{
    const auto i = static_cast<std::size_t>(c);
    return m_fields[i] ? std::string_view(m_names[i]) : nameOf(c);
}

std::optional<Column> columnNamed(std::string_view name)
{
    const std::string key = columnKey(name);
    if (key.empty()) return std::nullopt;
    for (const auto& n : kColumnNames) {
        if (columnKey(n.name) == key) return n.column;
    }
    return std::nullopt;
}

std::optional<HeadedColumn> columnHeaded(std::string_view name)
{
    if (const auto column = columnNamed(name)) return HeadedColumn{*column, {}};
    // Full-width brackets as ASCII: 压差（kPa）.
    const std::string s = asciiForms(trimmed(name));
    if (s.empty() || (s.back() != ')' && s.back() != ']')) return std::nullopt;
    // The bracket that opens the last one, past any the unit holds: kPa(a).
    const char closing = s.back(), opening = closing == ')' ? '(' : '[';
    std::size_t open = std::string::npos;
    for (std::size_t i = s.size(), depth = 0; i-- > 0;) {
        if (s[i] == closing) ++depth;
        if (s[i] == opening && --depth == 0) {
            open = i;
            break;
        }
    }
    if (open == std::string::npos) return std::nullopt;
    const auto column = columnNamed(s.substr(0, open));
    const std::string unit(trimmed(std::string_view(s).substr(open + 1, s.size() - open - 2)));
    if (!column || !takesHeaderUnit(*column) || unit.empty()) return std::nullopt;
    return HeadedColumn{*column, unit};
}

std::variant<Header, text::Message> Header::parse(const std::vector<std::string>& names)
{
    Header h;
    h.m_size = names.size();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto name = trimmed(names[i]);
        const auto headed = columnHeaded(name);
        if (!headed) {
            h.m_own.push_back(i);
            continue;
        }
        const auto column = std::optional<Column>(headed->column);
        auto& slot = h.m_fields[static_cast<std::size_t>(*column)];
        if (slot && *column == Column::Load && !h.m_secondLoad) {
            const auto first = loadSide(names[*slot]), second = loadSide(name);
            if (first != LoadSide::Either && second != LoadSide::Either && first != second) {
                h.m_secondLoad = i;
                h.m_secondLoadName = name;
                h.m_secondLoadUnit = headed->unit;
                h.m_firstLoadCools = first == LoadSide::Cooling;
                continue;
            }
        }
        if (slot) {
            const auto first = trimmed(names[*slot]);
            if (first == name) return text::msg("column {0} appears twice", {text::quoted(name)});
            return text::msg("columns {0} and {1} both name {2}; keep one",
                             {text::quoted(first), text::quoted(name), std::string(nameOf(*column))});
        }
        slot = i;
        h.m_names[static_cast<std::size_t>(*column)] = name;
        h.m_units[static_cast<std::size_t>(*column)] = headed->unit;
    }
    return h;
}

std::optional<text::Message> Header::chooseLoad(std::string_view name)
{
    // The name as written, or without the unit after it: 热量 for 热量(kW).
    const auto names = [key = columnKey(name)](std::string_view header) {
        std::string base = asciiForms(trimmed(header));
        if (const auto open = base.find_first_of("(["); open != std::string::npos) base.erase(open);
        return key == columnKey(header) || key == columnKey(base);
    };
    if (m_secondLoad && names(m_names[static_cast<std::size_t>(Column::Load)])) {
        m_loadChoice = 0;
    } else if (m_secondLoad && names(m_secondLoadName)) {
        m_loadChoice = 1;
    } else if (m_secondLoad) {
        return text::msg("--load-column {0}: the schedule's load columns are {1} and {2}",
                         {text::quoted(name), text::quoted(m_names[static_cast<std::size_t>(Column::Load)]),
                          text::quoted(m_secondLoadName)});
    } else {
        return text::msg("--load-column {0}: the schedule has one load column or none, not both 冷量 and 热量",
                         {text::quoted(name)});
    }
    return std::nullopt;
}

bool Header::hasIec() const
{
    for (std::size_t i = static_cast<std::size_t>(kFirstIecColumn); i < kColumnCount; ++i) {
        if (m_fields[i]) return true;
    }
    return false;
}

std::vector<text::Message> Header::unitNotes() const
{
    std::vector<text::Message> notes;
    const auto note = [&](Column c, const text::Message& why) {
        notes.push_back(text::msg("column {0}: {1}", {text::quoted(name(c)), why}));
    };
    for (const auto& [column, lists, unitColumn] :
         {std::tuple{Column::Flow, std::vector{UnitList::Flow, UnitList::SteamFlow}, Column::FlowUnit},
          std::tuple{Column::Dp, std::vector{UnitList::Pressure}, Column::DpUnit},
          std::tuple{Column::Load, std::vector{UnitList::Load}, Column::LoadUnit}}) {
        const auto typed = unit(column);
        if (typed.empty()) continue;
        if (std::any_of(lists.begin(), lists.end(), [&](UnitList l) { return m_unitNames.find(l, typed).has_value(); })) {
            continue;
        }
        // The message of the list the unit is nearer to.
        UnitList list = lists.front();
        for (const auto l : lists) {
            if (slipOf(m_unitNames, l, typed)) list = l;
        }
        note(column, text::msg("its header's unit is not read: {0}; rows without a {1} cell of their own are invalid",
                               {unknownUnit(m_unitNames, list, typed), std::string(nameOf(unitColumn))}));
    }
    if (const auto typed = unit(Column::Dt); !typed.empty() && !isDtUnit(typed)) {
        note(Column::Dt, text::msg("the unit in its header, {0}, is not the unit of a temperature difference (℃, °C, K); "
                                   "rows sized by load are invalid",
                                   {text::quoted(typed)}));
    }
    return notes;
}

bool Header::isHeader(const std::vector<std::string>& names)
{
    bool any = false, allKnown = true, quantity = false;
    std::size_t texts = 0;
    std::string_view unit;
    for (const auto& name : names) {
        if (trimmed(name).empty()) continue;
        any = true;
        ++texts;
        const auto headed = columnHeaded(name);
        if (headed && isQuantity(headed->column)) {
            quantity = true;
            unit = headed->unit;
        }
        allKnown = allKnown && headed.has_value();
    }
    // A title alone on its row names no column, though it may end in
    // brackets as a unit would: 流量（设计）, Flow (design).
    if (texts == 1 && !unit.empty()) return false;
    return quantity || (any && allKnown);
}

std::optional<text::Message> Header::ownColumnsNote(const std::vector<std::string>& names) const
{
    std::string listed;
    for (const std::size_t i : m_own) {
        const auto name = trimmed(names[i]);
        if (name.empty()) continue;
        listed += (listed.empty() ? "" : ", ") + text::quoted(name);
        if (const auto near = closeColumn(name)) listed += " (did you mean " + std::string(*near) + "?)";
    }
    if (listed.empty()) return std::nullopt;
    return text::msg("columns of the schedule's own, written back beside the results: {0}", {listed});
}

std::optional<text::Message> Header::unnamedColumnsNote(const std::vector<std::string>& names, bool letters) const
{
    std::string listed;
    for (const std::size_t i : m_own) {
        if (!trimmed(names[i]).empty()) continue;
        listed += (listed.empty() ? "" : ", ") + (letters ? sheets::columnName(i) : std::to_string(i + 1));
    }
    if (listed.empty()) return std::nullopt;
    return text::msg(letters ? vocab::N_("columns without a name in the header, kept as they are: {0}")
                             : vocab::N_("columns without a name in the header (counted from 1), kept as they are: {0}"),
                     {listed});
}

std::variant<Entries, InvalidRow> readRow(const Header& header, const std::vector<std::string>& fields,
                                          const UnitOptions& units)
{
    Entries e;
    if (auto invalid = readRow(header, fields, units, e)) return *std::move(invalid);
    return e;
}

void Entries::clear()
{
    tag.clear();
    medium = engine::Medium::Water;
    type = engine::ValveType::TwoWay;
    method = engine::SizingMethod::ByFlow;
    flow.clear();
    dp.clear();
    load.clear();
    dt.clear();
    flowUnit = dpUnit = loadUnit = 0;
    dpCircuit.reset();
    sizedAs.clear();
    unitDiffers.clear();
    for (auto& cell : cells) {
        cell.column.clear();
        cell.typed.clear();
    }
}

std::optional<InvalidRow> readRow(const Header& header, const std::vector<std::string>& fields, const UnitOptions& units,
                                  Entries& e)
{
    // Of a four-pipe schedule's two load columns, the one this row reads;
    // decided below, from the row's medium word or its cells.
    bool secondLoad = false;
    const auto fieldOf = [&](Column c) {
        return c == Column::Load && secondLoad ? header.secondLoad() : header.field(c);
    };
    const auto get = [&](Column c) -> std::optional<std::string_view> {
        const auto f = fieldOf(c);
        if (!f) return std::nullopt;
        return std::string_view(fields[*f]);
    };
    // Choice columns: a blank cell takes the default.
    const auto choice = [&](Column c) -> std::optional<std::string_view> {
        const auto v = get(c);
        if (!v || trimmed(*v).empty()) return std::nullopt;
        return trimmed(*v);
    };
    const auto nameOfColumn = [&](Column c) {
        return c == Column::Load && secondLoad ? header.secondLoadName() : header.name(c);
    };
    const auto named = [&](Column c) { return std::string(nameOfColumn(c)); };
    const auto unitIn = [&](Column c) { return c == Column::Load && secondLoad ? header.secondLoadUnit() : header.unit(c); };

    e.clear();
    // Only the check's rows fill its cells; they keep them from row to row.
    if (!header.hasIec()) e.iecCells.reset();
    if (auto v = get(Column::Tag)) e.tag.assign(*v);
    const auto invalid = [&](text::Message message) { return std::optional<InvalidRow>(InvalidRow{e.tag, std::move(message)}); };

    const ChoiceWord* mediumWord = nullptr;
    if (auto v = choice(Column::Medium)) {
        mediumWord = engineersWord(*v, kMediumWords);
        if (mediumWord) {
            e.medium = static_cast<engine::Medium>(mediumWord->value);
        } else {
            const auto m = chosen(*v, named(Column::Medium),
                                  {{"water", vocab::kMediumCaptions[0], 0}, {"steam", vocab::kMediumCaptions[1], 1}},
                                  kMediumWords);
            if (const auto* message = std::get_if<text::Message>(&m)) return invalid(*message);
            e.medium = static_cast<engine::Medium>(std::get<int>(m));
        }
    }
    if (auto v = choice(Column::Type)) {
        if (const auto* word = engineersWord(*v, kTypeWords)) {
            if (word->value == kWhichThreeWay) {
                return invalid(text::msg(vocab::N_("{0}: {1} does not say which three-way valve: write 三通混合阀 "
                                                   "(mixing) or 三通分流阀 (diverting)"),
                                         {named(Column::Type), text::quoted(*v)}));
            }
            e.type = static_cast<engine::ValveType>(word->value);
        } else {
            const auto t = chosen(*v, named(Column::Type), {{"two-way", vocab::kValveTypeNames[0], 0},
                                                            {"three-way-mixing", vocab::kValveTypeNames[1], 1},
                                                            {"three-way-diverting", vocab::kValveTypeNames[2], 2}},
                                kTypeWords);
            if (const auto* message = std::get_if<text::Message>(&t)) return invalid(*message);
            e.type = static_cast<engine::ValveType>(std::get<int>(t));
        }
    }

    // A four-pipe schedule: the medium word says cooling or heating; else the
    // one load cell that is filled; else --load-column. Unresolved, a row
    // sized by load is invalid below.
    bool loadOpen = false;
    if (header.secondLoad()) {
        const auto filled = [&](std::optional<std::size_t> f) { return !trimmed(fields[*f]).empty(); };
        const bool firstFilled = filled(header.field(Column::Load)), secondFilled = filled(header.secondLoad());
        if (mediumWord && (mediumWord->cooling || mediumWord->heating)) {
            secondLoad = mediumWord->cooling != header.firstLoadCools();
        } else if (firstFilled != secondFilled) {
            secondLoad = secondFilled;
        } else if (header.loadChoice()) {
            secondLoad = *header.loadChoice() == 1;
        } else {
            loadOpen = firstFilled;
        }
    }

    if (auto v = choice(Column::Method)) {
        if (*v == vocab::kMethodCaptions[2] || equalAsciiCase(*v, "air")) {
            return invalid(text::msg(vocab::N_("{0}: sizing by air volume is not offered"), {named(Column::Method)}));
        }
        const auto m = chosen(*v, named(Column::Method),
                              {{"flow", vocab::kMethodCaptions[0], 0}, {"load", vocab::kMethodCaptions[1], 1}});
        if (const auto* message = std::get_if<text::Message>(&m)) return invalid(*message);
        e.method = static_cast<engine::SizingMethod>(std::get<int>(m));
    } else {
        // No method given: a row with a flow is sized by it, a row with a load
        // and a temperature difference and no flow by the load.
        const auto filled = [&](Column c) {
            const auto v = get(c);
            return v && !trimmed(*v).empty();
        };
        if (!filled(Column::Flow) && (filled(Column::Load) || loadOpen) && filled(Column::Dt)) {
            e.method = engine::SizingMethod::ByLoad;
        }
    }
    if (loadOpen && e.method == engine::SizingMethod::ByLoad) {
        return invalid(text::msg(vocab::N_("the schedule has both {0} and {1}, and the medium {2} says neither cooling "
                                           "nor heating: write 冷水 or 热水, or give --load-column"),
                                         {text::quoted(header.name(Column::Load)), text::quoted(header.secondLoadName()),
                                          text::quoted(get(Column::Medium).value_or(""))}));
    }
    const bool steam = e.medium == engine::Medium::Steam;
    if (!engine::offers(e.medium, e.type)) {
        return invalid(text::msg(vocab::N_("{0}: steam takes only a two-way valve"), {named(Column::Type)}));
    }
    if (!engine::offers(e.medium, e.method)) {
        return invalid(text::msg(vocab::N_("{0}: steam is sized by flow only"), {named(Column::Method)}));
    }

    // What the row's case reads. Every case shows a flow in the flow unit:
    // by load, the flow it derives.
    const auto boxes = engine::caseBoxes(e.medium, e.method);
    const auto needs = [&](engine::Box box) { return std::find(boxes.begin(), boxes.end(), box) != boxes.end(); };

    // Joined by ';' in either language, as the reasons of a rejected row.
    std::optional<text::Message> faults;
    const auto fault = [&](text::Message message) {
        faults = faults ? text::Message("{0};{1}", {*std::move(faults), std::move(message)}) : std::move(message);
    };

    // A unit cell is the row's own statement and wins over its column's
    // header, the row saying that they differ; an empty one or none takes the
    // unit the header gives, then the option's. A header's unit the tool
    // cannot read, or a header's flow unit of the other medium, leaves the
    // engineer's meaning open for a row that would take it: it is not sized.
    const UnitNames& unitNames = header.unitNames();
    UnitChoice flowUnit, dpUnit, loadUnit;
    const auto unitOf = [&](Column c, Column quantity, UnitList list, bool needed, UnitChoice& into) {
        const auto headed = unitIn(quantity);
        const auto fromHeader = headed.empty() ? std::nullopt : unitNames.find(list, headed);
        const UnitList other = list == UnitList::Flow ? UnitList::SteamFlow : UnitList::Flow;
        const bool otherMedium =
            !fromHeader && !headed.empty() && quantity == Column::Flow && unitNames.find(other, headed);
        const auto sameUnit = [](const UnitChoice& a, const UnitChoice& b) {
            return a.entry == b.entry && a.shift == b.shift && a.times == b.times;
        };
        if (const auto v = choice(c)) {
            auto& seen = e.unitSeen[static_cast<std::size_t>(list)];
            if (!seen.valid || seen.typed != *v) {
                seen.typed.assign(*v);
                seen.found = unitNames.find(list, *v);
                seen.valid = true;
            }
            const auto& u = seen.found;
            if (!u) {
                fault(text::msg("{0}: {1}", {named(c), unknownUnit(unitNames, list, *v)}));
                return;
            }
            into = *u;
            if (!headed.empty() && !(fromHeader && sameUnit(*u, *fromHeader))) {
                e.unitDiffers.push_back({named(c), text::quoted(*v), text::quoted(headed), text::quoted(named(quantity))});
            }
        } else if (fromHeader) {
            into = *fromHeader;
        } else if (otherMedium) {
            fault(text::msg(steam ? vocab::N_("{0}: the unit {1} of the column's header is a water flow unit, and "
                                              "this row is steam: give the row a {2} cell")
                                  : vocab::N_("{0}: the unit {1} of the column's header is a steam flow unit, and "
                                              "this row is water: give the row a {2} cell"),
                                    {named(quantity), text::quoted(headed), named(c)}));
        } else if (!headed.empty()) {
            if (needed) {
                fault(text::msg(vocab::N_("{0}: the unit of the column's header is not read ({1}): give the row a {2} cell"),
                                {named(quantity), unknownUnit(unitNames, list, headed), named(c)}));
            }
        } else if (const auto& given = units.of(list)) {
            into = *given;
        } else if (needed) {
            fault(text::msg(header.field(c) ? vocab::N_("{0}: no unit: the {1} cell is empty: fill it in or give {2} {3}")
                                            : vocab::N_("{0}: no unit: add a {1} column or {2} {3}"),
                            {named(quantity), named(c), std::string(unitOptionOf(list)), std::string(exampleUnit(list))}));
        }
    };
    unitOf(Column::FlowUnit, Column::Flow, steam ? UnitList::SteamFlow : UnitList::Flow, true, flowUnit);
    unitOf(Column::DpUnit, Column::Dp, UnitList::Pressure, needs(engine::Box::Dp), dpUnit);
    unitOf(Column::LoadUnit, Column::Load, UnitList::Load, needs(engine::Box::Load), loadUnit);
    e.flowUnit = flowUnit.entry;
    e.dpUnit = dpUnit.entry;
    e.loadUnit = loadUnit.entry;

    const std::tuple<engine::Box, std::string*, const UnitChoice*> cells[] = {
        {engine::Box::Flow, &e.flow, &flowUnit},
        {engine::Box::Dp, &e.dp, &dpUnit},
        {engine::Box::Load, &e.load, &loadUnit},
        {engine::Box::Dt, &e.dt, nullptr}};
    for (const auto box : boxes) {
        if (!fieldOf(columnOf(box))) fault(text::msg(vocab::N_("the schedule has no {0} column"), {std::string(nameOf(columnOf(box)))}));
    }
    if (needs(engine::Box::Dt) && !header.unit(Column::Dt).empty() && !isDtUnit(header.unit(Column::Dt))) {
        fault(text::msg(vocab::N_("{0}: the unit {1} of the column's header is not the unit of a temperature "
                                  "difference (℃, °C, K)"),
                                {named(Column::Dt), text::quoted(header.unit(Column::Dt))}));
    }
    if (faults) return invalid(*std::move(faults));

    if (auto v = choice(Column::DpCircuit)) {
        const auto typed = boxText(*v, dpUnit.shift, dpUnit.times);
        if (const auto* r = std::get_if<Refusal>(&typed)) {
            return invalid(text::msg("{0}: {1}", {named(Column::DpCircuit), r->message}));
        }
        e.dpCircuit = circuitPressure(std::get<std::string>(typed));
        if (!e.dpCircuit) {
            return invalid(text::msg(vocab::N_("{0}: {1} is not a number of 0 or more"),
                                     {named(Column::DpCircuit), text::quoted(*v)}));
        }
    }

    if (header.hasIec()) {
        auto& iec = e.iecCells ? *e.iecCells : e.iecCells.emplace();
        for (std::size_t i = 0; i < kIecColumnCount; ++i) {
            const auto c = static_cast<Column>(static_cast<std::size_t>(kFirstIecColumn) + i);
            const auto v = choice(c);
            iec.iec[i].assign(v.value_or(std::string_view()));
            iec.iecNames[i].assign(nameOfColumn(c));
        }
        iec.p1HeaderUnit.assign(header.unit(Column::P1));
        iec.p2HeaderUnit.assign(header.unit(Column::P2));
        iec.t1HeaderUnit.assign(header.unit(Column::T1));
    }

    // The boxes take the texts as a user types them, with full-width forms in
    // ASCII, and a figure of a shifted unit moved into the entry's unit.
    for (const auto& [box, entry, unit] : cells) {
        const Column column = columnOf(box);
        const auto v = get(column);
        auto& cell = e.cells[static_cast<std::size_t>(box)];
        cell.column.assign(nameOfColumn(column));
        if (!v) continue;
        cell.typed.assign(*v);
        const UnitChoice own;
        const UnitChoice& scale = unit ? *unit : own;
        if (const auto r = boxTextInto(*entry, *v, scale.shift, scale.times)) {
            return invalid(text::msg("{0}: {1}", {cell.column, r->message}));
        }
        if (scale.scaled() && rt::isNumeric(*entry)) {
            e.sizedAs += (e.sizedAs.empty() ? "" : "; ") + cell.column + ": " + sizedAs(*unit, *v, *entry);
        }
    }
    return std::nullopt;
}

} // namespace batch

namespace batch {

namespace {

// A section's heading in the tag column, told from a tag by how headings are
// numbered: 一、 二． (三) （四） 1、 — and never by a tag's own forms.
bool numbersAHeading(std::string_view text)
{
    const auto chars = characters(text);
    if (chars.empty()) return false;
    constexpr std::string_view kNumerals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "百"};
    const auto numeral = [&](std::string_view c) {
        return std::find(std::begin(kNumerals), std::end(kNumerals), c) != std::end(kNumerals);
    };
    std::size_t i = 0;
    if (chars[0] == "(" || chars[0] == "（") {
        for (i = 1; i < chars.size() && (numeral(chars[i]) || (chars[i].size() == 1 && std::isdigit(static_cast<unsigned char>(chars[i][0])))); ++i) {}
        return i > 1 && i < chars.size() && (chars[i] == ")" || chars[i] == "）");
    }
    bool chinese = false;
    for (; i < chars.size() && numeral(chars[i]); ++i) chinese = true;
    if (!chinese) {
        for (; i < chars.size() && chars[i].size() == 1 && std::isdigit(static_cast<unsigned char>(chars[i][0])); ++i) {}
    }
    if (i == 0 || i >= chars.size()) return false;
    return chars[i] == "、" || (chinese && (chars[i] == "．" || chars[i] == "."));
}

} // namespace

bool sums(std::string_view formula)
{
    std::string key = spellingKey(formula);
    if (key.starts_with('=')) key.erase(0, 1);
    return key.starts_with("sum(") || key.starts_with("subtotal(");
}

bool isQuantityField(const Header& header, std::size_t field)
{
    for (const Column c : {Column::Flow, Column::Dp, Column::Load, Column::Dt}) {
        if (header.field(c) == field) return true;
    }
    return header.secondLoad() == field;
}

// The totals words are written as their own spelling keys (lower case, no
// blanks, no full-width forms), and hold no digit: a cell's key is compared
// with them as they are, not with a key made of each for every row, and a
// cell with a digit is none of them.
constexpr bool isOwnSpellingKey(std::string_view word)
{
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char c = word[i];
        if (c == ' ' || c == '\t' || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\xEF') return false;
        if (c == '\xE3' && word.substr(i, 3) == "\xE3\x80\x80") return false;  // the ideographic space
    }
    return true;
}
static_assert(std::all_of(std::begin(kTotalsWords), std::end(kTotalsWords), isOwnSpellingKey));

std::optional<PassedRow> passedOver(const Header& header, const std::vector<std::string>& fields, bool formulaSums)
{
    std::optional<std::size_t> only;
    std::size_t filled = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (trimmed(fields[i]).empty()) continue;
        if (!only) only = i;
        ++filled;
    }
    if (filled == 0) return PassedRow::Blank;
    if (formulaSums) return PassedRow::Total;
    const auto isTotalsWord = [](std::string_view cell) {
        // Every totals word is short: a longer cell (most tags) costs no key.
        constexpr std::size_t kLongest = 24;
        if (trimmed(cell).size() > kLongest) return false;
        // A digit stays in the key, and no totals word has one: most tags.
        if (std::any_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
        const std::string key = spellingKey(cell);
        return std::find(std::begin(kTotalsWords), std::end(kTotalsWords), key) != std::end(kTotalsWords);
    };
    const auto tag = header.field(Column::Tag);
    if ((tag && *tag < fields.size() && isTotalsWord(fields[*tag])) || (only != tag && isTotalsWord(fields[*only]))) {
        return PassedRow::Total;
    }
    // A schedule of tags only has rows of one text that are valves.
    const bool quantities = header.field(Column::Flow) || header.field(Column::Dp) || header.field(Column::Load) ||
                            header.field(Column::Dt);
    if (filled != 1 || !quantities || rt::parseNumber(asciiForms(fields[*only]))) return std::nullopt;
    // A valve whose figures are not yet filled in stays a row, to be marked.
    if (only == tag && !numbersAHeading(trimmed(fields[*only]))) return std::nullopt;
    return PassedRow::Section;
}

} // namespace batch
