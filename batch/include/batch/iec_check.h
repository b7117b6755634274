#pragma once
// The IEC 60534-2-1 second opinion on a sized row (iec/sizing.h): from the
// row's p1, t1, p2, valve factors and pipe size, the Kv the standard needs,
// its regime and the smallest standard Kv that passes the flow, beside the
// figures the row shows, which it never changes.

#include "batch/model_table.h"
#include "batch/output.h"
#include "batch/schedule.h"
#include "engine/types.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace batch {

// What the check keeps from row to row, each answer kept by exactly what it
// was worked from: IF97's figures at the inlets met and the valve styles
// named, a few of each.
class IecMemo {
public:
    IecMemo();
    ~IecMemo();
    IecMemo(IecMemo&&) noexcept;
    IecMemo& operator=(IecMemo&&) noexcept;

    struct Kept;  // batch/iec_check.cpp's
    Kept& kept() { return *m_kept; }

private:
    std::unique_ptr<Kept> m_kept;
};

// A pressure cell's unit: kPa per unit, and whether the figure is absolute
// (kPa(a), bar abs, 绝压) rather than gauge (bar g, 表压, or no mark).
struct PressureUnit {
    double kPaPerUnit = 1;
    bool absolute = false;
};
std::optional<PressureUnit> pressureUnit(const UnitNames& names, std::string_view typed);

// Into an ok row's result, its iec_kv, iec_regime, iec_kvs and iec_inputs,
// and its message (after a ';') at the end of the row's checks; nothing when
// the row gives none of the check's cells. A row that gives part of what the
// check needs, or figures it cannot take, gets a check saying so and no
// figures. Each factor the row does not give is the catalogue's for the
// chosen valve (asked of `models` only for a row that is checked), else that
// of the row's valve style, else of the catalogue's style, else of a globe
// valve. chinese: the check and the regime in Chinese, beside a Chinese
// header (as batch/checks.h's).
void iecCheck(const Entries& entries, const engine::SizingState& state, const UnitNames& names, ModelTable& models,
              IecMemo& memo, RowResult& row, bool chinese = false);

} // namespace batch
