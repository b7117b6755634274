#include "batch/headless_sizer.h"

#include "engine/sizing_run.h"
#include "engine/units.h"
#include "engine/window_facts.h"
#include "runtime/errors.h"
#include "engine/result_texts.h"

#include <optional>
#include <span>

namespace batch {

namespace {

class PlainText final : public rt::TextField {
public:
    explicit PlainText(std::string text) : m_text(std::move(text)) {}
    std::string text() const override { return m_text; }
    void setText(std::string_view text) override { m_text = text; }
    rt::Color backColor() const override { return m_color; }
    void setBackColor(rt::Color color) override { m_color = color; }

private:
    std::string m_text;
    rt::Color m_color = rt::kSystemWindowBackground;
};

class PlainChoice final : public rt::OptionChoice {
public:
    explicit PlainChoice(int selected) : m_selected(selected) {}
    int selected() const override { return m_selected; }

private:
    int m_selected;
};

class PlainList final : public rt::ListText {
public:
    explicit PlainList(std::string_view text) : m_text(text) {}
    std::string text() const override { return m_text; }

private:
    std::string m_text;
};

class Panel final : public engine::ResultDisplay {
public:
    Panel(const engine::SizingState& state, const rt::ListText& pressureUnits, const rt::OptionChoice& type,
          catalogue::Catalogue& catalogue)
        : m_state(state), m_pressureUnits(pressureUnits), m_type(type), m_catalogue(catalogue)
    {
    }
    void display() override
    {
        figures = engine::resultFigures(m_state, m_pressureUnits);
        models = engine::resultModels(m_state, m_type, m_catalogue);
    }
    std::optional<engine::ResultFigures> figures;
    catalogue::Models models;

private:
    const engine::SizingState& m_state;
    const rt::ListText& m_pressureUnits;
    const rt::OptionChoice& m_type;
    catalogue::Catalogue& m_catalogue;
};

std::size_t utf16Length(std::string_view utf8)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if ((c & 0xC0) != 0x80) n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

std::optional<InvalidRow> tooLongForTheWindow(const Entries& e)
{
    const std::pair<const char*, const std::string*> boxes[] = {
        {"flow", &e.flow}, {"dp", &e.dp}, {"load", &e.load}, {"dt", &e.dt}};
    for (const auto& [name, text] : boxes) {
        if (utf16Length(*text) > engine::kBoxMaxLength) {
            return InvalidRow{e.tag, std::string(name) + ": longer than the " + std::to_string(engine::kBoxMaxLength) +
                                          " characters the box takes"};
        }
    }
    return std::nullopt;
}

} // namespace

RowResult HeadlessSizer::size(const Entries& e)
{
    if (auto tooLong = tooLongForTheWindow(e)) return invalid(*tooLong);

    const bool steam = e.medium == engine::Medium::Steam;
    // The window after start-up, with the row's choices and entries made. The
    // list that is not in use keeps its first entry, as after start-up.
    PlainText txtFlow(e.flow), txtDP(e.dp), txtLoad(e.load), txtDT(e.dt), txtKv{std::string(engine::kStartKv)};
    PlainChoice optMedium(static_cast<int>(e.medium)), optMethod(static_cast<int>(e.method)),
        optValvetype(static_cast<int>(e.type));
    PlainList flowUnits(engine::kFlowUnits[steam ? 0 : e.flowUnit]);
    PlainList pressureUnits(engine::kPressureUnits[e.dpUnit]);
    PlainList loadUnits(engine::kLoadUnits[e.loadUnit]);
    PlainList steamUnits(engine::kSteamFlowUnits[steam ? e.flowUnit : 0]);
    engine::SizingState state;
    Panel panel(state, pressureUnits, optValvetype, m_catalogue);
    engine::SizingRun run({txtFlow, txtDP, txtLoad, txtDT, txtKv, optMedium, optMethod, flowUnits, pressureUnits,
                           loadUnits, steamUnits},
                          state, panel);

    RowResult r;
    r.tag = e.tag;
    try {
        run.calc_method();
    } catch (const rt::RuntimeError& error) {
        r.status = "error";
        r.message = rt::errorName(error.code());
        return r;
    }
    if (!panel.figures) {
        r.status = "rejected";
        // The boxes of the case, in the order the run validates them.
        using Box = std::pair<const char*, const PlainText*>;
        const Box flowCase[] = {{"flow", &txtFlow}, {"dp", &txtDP}};
        const Box loadCase[] = {{"load", &txtLoad}, {"dt", &txtDT}, {"dp", &txtDP}};
        const bool byLoad = e.method == engine::SizingMethod::ByLoad;
        for (const auto& [name, box] : byLoad ? std::span<const Box>(loadCase) : std::span<const Box>(flowCase)) {
            if (box->backColor() == rt::kRed) r.message += (r.message.empty() ? "" : ";") + std::string(name);
        }
        return r;
    }
    const auto& f = *panel.figures;
    r.status = "ok";
    r.flow = txtFlow.text();
    r.kv = txtKv.text();
    r.kv_standard = f.standardKv;
    r.dn = f.nominalDiameter;
    r.dp_actual = f.actualPressure;
    r.dp_unit = f.pressureUnit;
    r.valve_body = panel.models.valveBodyModel;
    r.actuator = panel.models.actuatorModel;
    auto checked = checkRow(e, state, r, m_limits);
    r.checks = std::move(checked.checks);
    r.authority = std::move(checked.authority);
    return r;
}

RowResult HeadlessSizer::invalid(const InvalidRow& row)
{
    RowResult r;
    r.tag = row.tag;
    r.status = "invalid";
    r.message = row.message;
    return r;
}

} // namespace batch
