#include "batch/row_sizer.h"

#include "batch/iec_check.h"

#include "engine/result_texts.h"
#include "engine/sizing_core.h"
#include "engine/units.h"
#include "vocabulary/boxes.h"
#include "text/quoting.h"
#include "vocabulary/marked_text.h"
#include "runtime/errors.h"
#include "runtime/values.h"

#include <optional>
#include <utility>

namespace batch {

namespace {

std::size_t utf16Length(std::string_view utf8)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

// What messages call a box's column.
std::string columnText(const Entries& e, engine::Box box)
{
    const auto& column = e.cells[static_cast<std::size_t>(box)].column;
    return column.empty() ? std::string(columnName(columnOf(box))) : column;
}

// The text a box is given.
const std::string& textOf(const Entries& e, engine::Box box)
{
    switch (box) {
    case engine::Box::Flow: return e.flow;
    case engine::Box::Dp: return e.dp;
    case engine::Box::Load: return e.load;
    case engine::Box::Dt: return e.dt;
    }
    return e.flow;
}

std::optional<InvalidRow> tooLongForTheWindow(const Entries& e)
{
    for (const auto box : {engine::Box::Flow, engine::Box::Dp, engine::Box::Load, engine::Box::Dt}) {
        // No byte counts for more than 2 units (a stray lead byte of four
        // bytes counts 2): a text that short is not counted.
        const std::string& text = textOf(e, box);
        if (2 * text.size() > vocab::kBoxMaxLength && utf16Length(text) > vocab::kBoxMaxLength) {
            return InvalidRow{e.tag, text::msg(vocab::N_("{0}: longer than the {1} characters the box takes"),
                                               {columnText(e, box), std::to_string(vocab::kBoxMaxLength)})};
        }
    }
    return std::nullopt;
}

// Why the window marks a box red, from the text it was given; the cell is
// quoted as the user typed it. The column and the cell are the user's own
// words, never looked up in the catalogue.
std::string whyMarked(std::string_view column, std::string_view box, std::string_view typed, const text::Messages& m)
{
    const char* why = text::trimmed(box).empty()   ? vocab::N_("{0}: the cell is empty")
                      : rt::isNumeric(box)         ? vocab::N_("{0}: {1} is not above 0")
                      : rt::hasNumberForm(box)     ? vocab::N_("{0}: {1} is beyond the range of numbers")
                                                   : vocab::N_("{0}: {1} is not a number");
    return m.trf(why, {column, text::quoted(typed)});
}

// The window after start-up with the row's choices and entries made. The
// list that is not in use keeps its first entry, as after start-up.
engine::SizingCase windowCase(const Entries& e)
{
    const bool steam = e.medium == engine::Medium::Steam;
    engine::SizingCase c;
    c.flow = e.flow;
    c.dp = e.dp;
    c.load = e.load;
    c.dt = e.dt;
    c.medium = static_cast<int>(e.medium);
    c.type = static_cast<int>(e.type);
    c.method = static_cast<int>(e.method);
    c.flowUnit = vocab::kFlowUnits[steam ? 0 : e.flowUnit];
    c.pressureUnit = vocab::kPressureUnits[e.dpUnit];
    c.loadUnit = vocab::kLoadUnits[e.loadUnit];
    c.steamFlowUnit = vocab::kSteamFlowUnits[steam ? e.flowUnit : 0];
    return c;
}

void markInvalid(RowResult& r, const std::string& tag, std::string message)
{
    r.tag = tag;
    r.status = "invalid";
    r.message = std::move(message);
}

} // namespace

// One result is kept and filled in for every row: its strings keep the room
// earlier rows gave them, so that a row costs no allocation of its own.
void RowSizer::clear()
{
    RowResult& r = m_row;
    for (std::string* text : {&r.tag, &r.status, &r.flow, &r.kv, &r.kv_standard, &r.dn, &r.dp_actual, &r.dp_unit,
                              &r.valve_body, &r.actuator, &r.message, &r.checks, &r.authority, &r.catalogue_dn,
                              &r.iec_kv, &r.iec_regime, &r.iec_kvs, &r.shownMessage}) {
        text->clear();
    }
    if (!r.iec_inputs.empty() || r.iec_inputs.saturated) r.iec_inputs = {};
    r.working.reset();
}

const RowResult& RowSizer::size(const Entries& e)
{
    clear();
    RowResult& r = m_row;
    if (auto tooLong = tooLongForTheWindow(e)) return invalidRow(*tooLong);

    const engine::SizingCase input = windowCase(e);
    engine::SizingOutcome outcome = engine::size(input, engine::SizingState{});

    r.tag += e.tag;
    using End = engine::SizingOutcome::End;
    if (outcome.end == End::Failed) {
        r.status = "error";
        // In Chinese, the words the window's own message box says.
        const auto failure = [&](const text::Messages& m) {
            return m.language() == text::Language::Chinese ? rt::errorMessage(outcome.error)
                                                           : std::string(rt::errorName(outcome.error));
        };
        r.message = failure(said());
        if (m_shownMessages) r.shownMessage = failure(*m_shownMessages);
        return r;
    }
    if (outcome.end != End::Finished) {
        r.status = "rejected";
        // The boxes of the case, in the order the run validates them.
        for (const auto& [box, mark] : outcome.boxMarks()) {
            if (mark != engine::FieldMark::Red) continue;
            const auto& typed = e.cells[static_cast<std::size_t>(box)].typed;
            const std::string_view shown = typed.empty() ? textOf(e, box) : typed;
            if (!r.message.empty()) r.message += ';';
            r.message += whyMarked(columnText(e, box), textOf(e, box), shown, said());
            if (!m_shownMessages) continue;
            if (!r.shownMessage.empty()) r.shownMessage += ';';
            r.shownMessage += whyMarked(columnText(e, box), textOf(e, box), shown, *m_shownMessages);
        }
        return r;
    }
    const auto& state = outcome.state;
    const auto f = engine::resultFigures(state, input.pressureUnit);
    const catalogue::Models& models = m_models.models(input.type, state.valveKv);
    // Every text is empty after clear(): each is appended, which costs less
    // than an assignment (that allows for a text overlapping its own).
    r.status += "ok";
    r.flow += outcome.derivedFlow ? outcome.derivedFlow->view() : std::string_view(e.flow);
    r.kv += outcome.kvText->view();
    r.kv_standard += f.standardKv.view();
    r.dn += f.nominalDiameter.view();
    r.dp_actual += f.actualPressure.view();
    r.dp_unit += f.pressureUnit;
    r.valve_body += models.valveBodyModel;
    r.actuator += models.actuatorModel;
    r.message += e.sizedAs;
    r.catalogue_dn += m_models.dn(input.type, state.valveKv);
    // A unit cell that overrides its header is the first thing a reader must know.
    appendUnitDiffers(r.checks, e, m_chinese);
    checkRow(e, state, r, m_limits, m_chinese, r.checks, r.authority);
    iecCheck(e, state, m_unitNames, m_models, m_iecMemo, r, m_chinese);
    // Made in place: a whole RowWorking made and moved in copied each text twice.
    const bool steam = e.medium == engine::Medium::Steam;
    RowWorking& w = r.working.emplace();
    w.medium = e.medium;
    w.type = e.type;
    w.method = e.method;
    w.flow = r.flow;
    w.dp = e.dp;
    w.load = e.load;
    w.dt = e.dt;
    w.flowUnit = steam ? input.steamFlowUnit : input.flowUnit;
    w.dpUnit = input.pressureUnit;
    w.loadUnit = input.loadUnit;
    w.dpCircuit = e.dpCircuit;
    w.sizedAs = e.sizedAs;
    w.state = state;
    return r;
}

const RowResult& RowSizer::invalidRow(const InvalidRow& row)
{
    clear();
    markInvalid(m_row, row.tag, said().say(row.message));
    if (m_shownMessages) m_row.shownMessage = m_shownMessages->say(row.message);
    return m_row;
}

RowResult RowSizer::invalid(const InvalidRow& row)
{
    RowResult r;
    markInvalid(r, row.tag, row.message.english());
    return r;
}

} // namespace batch
