#pragma once
// One sizing as 计算 runs it, from what the case reads to what it changes,
// with no controls: the front end reads its boxes, buttons and lists into a
// SizingCase, and applies the SizingOutcome to whatever shows it. Every rule
// of a run lives here once; water and steam differ only by a table.

#include "engine/types.h"
#include "runtime/errors.h"
#include "runtime/values.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// The input boxes a case validates: the flow, the pressure, the heat load and
// the temperature difference.
enum class Box : std::uint8_t { Flow, Dp, Load, Dt };

// What a run reads: the texts of the boxes, the set button of each option
// group (-1 when none is) and the current text of each unit list (empty when
// none is picked).
struct SizingCase {
    std::string_view flow, dp, load, dt;
    int medium = static_cast<int>(Medium::Water);
    int type = static_cast<int>(ValveType::TwoWay);
    int method = static_cast<int>(SizingMethod::ByFlow);
    std::string_view flowUnit, pressureUnit, loadUnit, steamFlowUnit;
};

// The step a run-time error stopped a run at.
enum class Step : std::uint8_t {
    Load,         // the heat load into kW, the temperature difference read
    DerivedFlow,  // the flow that carries the load, in the flow list's unit
    Flow,         // the flow into m3/h (water) or lb/h (steam)
    Pressure,     // the pressure figure into psi
    RequiredKv,
    Neighbours,   // the pressure figure with each standard neighbour
    ActualDrop,   // the actual drop in the pressure list's unit
};

struct BoxMark {
    Box box;
    FieldMark mark;
};

struct SizingOutcome {
    enum class End : std::uint8_t {
        NoCase,    // no case for the medium and method: nothing read, nothing changed
        Rejected,  // a box of the case is marked red: nothing computed
        Finished,
        Failed,    // a run-time error: what was written before it stays
    };
    End end = End::NoCase;
    // Each box of the case with the mark the validation leaves on it, in the
    // order the case checks them.
    std::array<BoxMark, 3> marks{};
    std::uint8_t markCount = 0;
    // By load: the flow text written into the flow box (its change handler runs).
    std::optional<rt::FigureText> derivedFlow;
    // The required Kv as written into its box, "0.00".
    std::optional<rt::FigureText> kvText;
    // Finished: the whole result; Failed: as the stopped run leaves it;
    // otherwise the state before the run.
    SizingState state;
    rt::ErrorCode error = rt::ErrorCode::Overflow;  // Failed only
    Step step = Step::Load;                         // Failed only

    std::span<const BoxMark> boxMarks() const { return {marks.data(), markCount}; }
};

SizingOutcome size(const SizingCase& input, const SizingState& before);

// The boxes the case of a medium and method validates, in the order it checks
// them; empty for a pair that has no case.
std::span<const Box> caseBoxes(Medium medium, SizingMethod method);

// The mark a box takes when its text changes: red unless the text is a number.
FieldMark textMark(std::string_view text);

} // namespace engine
