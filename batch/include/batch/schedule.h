#pragma once
// A valve schedule: the header of a schedule CSV and the meaning of each row,
// as the entries a user would make in the window.

#include "batch/unit_options.h"
#include "engine/sizing_core.h"
#include "engine/types.h"
#include "engine/window_facts.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace batch {

enum class Column { Tag, Medium, Type, Method, Flow, Dp, Load, Dt, FlowUnit, DpUnit, LoadUnit, DpCircuit };
inline constexpr std::size_t kColumnCount = 12;

// A column's own name ("dp_unit"), and the column of each input box.
std::string_view columnName(Column c);
Column columnOf(engine::Box box);

// Which field of a record holds which column; built from the header line.
class Header {
public:
    // Empty with a message on an unknown or repeated column name.
    static std::variant<Header, std::string> parse(const std::vector<std::string>& names);

    std::size_t size() const { return m_size; }
    // The field of a record for a column, or nullopt when the schedule has no such column.
    std::optional<std::size_t> field(Column c) const { return m_fields[static_cast<std::size_t>(c)]; }
    // The column as the header writes it, for messages; its own name when
    // the schedule has no such column.
    std::string_view name(Column c) const;

private:
    std::array<std::optional<std::size_t>, kColumnCount> m_fields{};
    std::array<std::string, kColumnCount> m_names{};
    std::size_t m_size = 0;
};

// One row as window entries. Unit indices are into the window's lists; the
// flow unit indexes cboUnits(3) for steam, cboUnits(0) for water.
struct Entries {
    std::string tag;
    engine::Medium medium = engine::Medium::Water;
    engine::ValveType type = engine::ValveType::TwoWay;
    engine::SizingMethod method = engine::SizingMethod::ByFlow;
    // A box whose column the schedule lacks stays empty: no start-up text of
    // the window fills a schedule's gap (a row that needs it is invalid).
    std::string flow;
    std::string dp;
    std::string load;
    std::string dt;
    int flowUnit = 0;
    int dpUnit = 0;
    int loadUnit = 0;
    // The pressure difference of the rest of the circuit, in the dp unit; for
    // the valve authority. Not an entry of the window.
    std::optional<float> dpCircuit;
    // How a figure typed in a unit the window has no entry for was sized
    // ("dp: 0.25 MPa sized as 250 kPa"), for the row's message; empty otherwise.
    std::string sizedAs;
    // Each box's cell as typed and its column as the header names it, in
    // engine::Box order, so that a marked box is told in the user's words;
    // empty for entries made without a schedule.
    struct Cell {
        std::string column;
        std::string typed;
    };
    std::array<Cell, 4> cells;
};

struct InvalidRow {
    std::string tag;
    std::string message;
};

// The symbol inside a unit entry's parentheses: "升/秒 (l/s)" -> "l/s".
std::string_view unitSymbol(std::string_view entry);

// A row's units come from its unit cells, else from `units`; a quantity the
// row needs without either makes it invalid, as does a missing column it needs.
std::variant<Entries, InvalidRow> readRow(const Header& header, const std::vector<std::string>& fields,
                                          const UnitOptions& units = {});

} // namespace batch
