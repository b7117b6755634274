#pragma once
// A valve schedule: the header of a schedule CSV and the meaning of each row,
// as the entries a user would make in the window.

#include "batch/unit_options.h"
#include "text/messages.h"
#include "engine/sizing_core.h"
#include "engine/types.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace batch {

enum class Column {
    Tag, Medium, Type, Method, Flow, Dp, Load, Dt, FlowUnit, DpUnit, LoadUnit, DpCircuit,
    // The IEC 60534-2-1 check's (batch/iec_check.h), from P1 to PipeDn.
    P1, P1Unit, T1, P2, P2Unit, Fl, Xt, Fd, ValveStyle, PipeDn,
};
inline constexpr std::size_t kColumnCount = 22;
inline constexpr Column kFirstIecColumn = Column::P1;
inline constexpr std::size_t kIecColumnCount = kColumnCount - static_cast<std::size_t>(kFirstIecColumn);
constexpr bool isIecColumn(Column c) { return c >= kFirstIecColumn; }

struct ColumnName {
    Column column;
    std::string_view name;
};

// The one table of the names a header may give each column, the column's own
// name first (the one messages use), then the usual Chinese ones; the README
// and the manual page of kelbrin-batch show it. A header's name is compared
// without regard to blanks (the ideographic space too), underscores,
// full-width forms and the letter case of A to Z.
inline constexpr ColumnName kColumnNames[] = {
    {Column::Tag, "tag"},
    {Column::Tag, "编号"},
    {Column::Tag, "位号"},
    {Column::Tag, "设备编号"},
    {Column::Tag, "阀门位号"},
    {Column::Medium, "medium"},
    {Column::Medium, "介质"},
    {Column::Type, "type"},
    {Column::Type, "类型"},
    {Column::Type, "阀门类型"},
    {Column::Type, "阀门形式"},
    {Column::Type, "阀门型式"},
    {Column::Method, "method"},
    {Column::Method, "计算方式"},
    {Column::Method, "方法"},
    {Column::Flow, "flow"},
    {Column::Flow, "流量"},
    {Column::Dp, "dp"},
    {Column::Dp, "压差"},
    {Column::Dp, "阀门压降"},
    {Column::Dp, "阀压降"},
    {Column::Dp, "调节阀压降"},
    {Column::Dp, "阀门压差"},
    {Column::Load, "load"},
    {Column::Load, "冷/热量"},
    {Column::Load, "冷热量"},
    {Column::Load, "冷量"},
    {Column::Load, "热量"},
    {Column::Load, "负荷"},
    {Column::Load, "冷/热负荷"},
    {Column::Load, "冷负荷"},
    {Column::Load, "热负荷"},
    {Column::Dt, "dt"},
    {Column::Dt, "供回水温差"},
    {Column::Dt, "温差"},
    {Column::FlowUnit, "flow_unit"},
    {Column::FlowUnit, "流量单位"},
    {Column::DpUnit, "dp_unit"},
    {Column::DpUnit, "压差单位"},
    {Column::DpUnit, "压力单位"},
    {Column::LoadUnit, "load_unit"},
    {Column::LoadUnit, "负荷单位"},
    {Column::DpCircuit, "dp_circuit"},
    {Column::DpCircuit, "管路压差"},
    {Column::DpCircuit, "环路压差"},
    {Column::DpCircuit, "支路压差"},
    {Column::P1, "p1"},
    {Column::P1, "阀前压力"},
    {Column::P1, "入口压力"},
    {Column::P1Unit, "p1_unit"},
    {Column::P1Unit, "阀前压力单位"},
    {Column::T1, "t1"},
    {Column::T1, "温度"},
    {Column::T1, "水温"},
    {Column::P2, "p2"},
    {Column::P2, "阀后压力"},
    {Column::P2, "出口压力"},
    {Column::P2Unit, "p2_unit"},
    {Column::P2Unit, "阀后压力单位"},
    {Column::Fl, "fl"},
    {Column::Fl, "压力恢复系数"},
    {Column::Xt, "xt"},
    {Column::Xt, "压差比系数"},
    {Column::Fd, "fd"},
    {Column::Fd, "阀型修正系数"},
    {Column::ValveStyle, "valve_style"},
    {Column::ValveStyle, "阀型"},
    {Column::PipeDn, "pipe_dn"},
    {Column::PipeDn, "管道口径"},
};

// The words a schedule's medium and type cells may hold besides the window's
// captions and the English names: what design institutes write. `value` is
// the index of the window's option; a type word with kWhichThreeWay names a
// three-way valve without saying which, and makes its row invalid. `cooling`
// and `heating` say which load column a medium word reads where a schedule
// has both 冷量 and 热量.
inline constexpr int kWhichThreeWay = -1;
struct ChoiceWord {
    std::string_view word;
    int value;
    bool cooling = false, heating = false;
};
inline constexpr ChoiceWord kMediumWords[] = {
    {"冷水", 0, true},     {"冷冻水", 0, true}, {"空调冷水", 0, true}, {"热水", 0, false, true},
    {"空调热水", 0, false, true}, {"采暖热水", 0, false, true}, {"冷热水", 0}, {"冷/热水", 0},
    {"水", 0},             {"蒸汽", 1},         {"饱和蒸汽", 1},
};
inline constexpr ChoiceWord kTypeWords[] = {
    {"二通阀", 0},         {"电动二通阀", 0},     {"二通调节阀", 0},     {"电动二通调节阀", 0},
    {"三通混合阀", 1},     {"三通合流阀", 1},     {"电动三通合流阀", 1}, {"三通分流阀", 2},
    {"电动三通分流阀", 2}, {"三通阀", kWhichThreeWay},
};

// The column a header's name names, if any.
std::optional<Column> columnNamed(std::string_view name);

// A quantity column headed with its rows' unit after its name, as drawings
// head one: 流量(m³/h), 压差（kPa）, flow [l/s]. The unit as written, not yet
// read: a flow's unit is read in the list of each row's medium.
struct HeadedColumn {
    Column column;
    std::string unit;  // empty when the name has none
};
std::optional<HeadedColumn> columnHeaded(std::string_view name);

// A column's own name ("dp_unit"), and the column of each input box.
std::string_view columnName(Column c);
Column columnOf(engine::Box box);

// Which field of a record holds which column; built from the header line.
class Header {
public:
    // Empty with a message when two names name one column.
    static std::variant<Header, text::Message> parse(const std::vector<std::string>& names);
    // Whether a record is a schedule's header: it names a quantity column
    // (flow, dp, load, dt), or every name it holds is a column's (a schedule
    // of tags only). A title or a note above the header is neither, nor is a
    // record of one text that ends in brackets (流量（设计）): a title.
    static bool isHeader(const std::vector<std::string>& names);

    std::size_t size() const { return m_size; }
    // The field of a record for a column, or nullopt when the schedule has no such column.
    std::optional<std::size_t> field(Column c) const { return m_fields[static_cast<std::size_t>(c)]; }
    // A four-pipe schedule has two load columns, one for cooling (冷量,
    // 冷负荷) and one for heating (热量, 热负荷): field(Column::Load) is the
    // first, these the other's field, name and unit.
    std::optional<std::size_t> secondLoad() const { return m_secondLoad; }
    std::string_view secondLoadName() const { return m_secondLoadName; }
    std::string_view secondLoadUnit() const { return m_secondLoadUnit; }
    // Whether the first load column is the cooling one.
    bool firstLoadCools() const { return m_firstLoadCools; }
    // The load column --load-column names, for rows whose medium word says
    // neither cooling nor heating: 0 the first, 1 the second. A message when
    // the name is neither of the two load columns.
    std::optional<text::Message> chooseLoad(std::string_view name);
    std::optional<int> loadChoice() const { return m_loadChoice; }
    // The column as the header writes it, for messages; its own name when
    // the schedule has no such column.
    std::string_view name(Column c) const;
    // The unit a quantity column's header gives its rows, as written; empty
    // when it gives none.
    std::string_view unit(Column c) const { return m_units[static_cast<std::size_t>(c)]; }
    // What a user is told, once, of each header unit that names no unit its
    // column takes.
    std::vector<text::Message> unitNotes() const;
    // The unit names, made once for the schedule's rows.
    const UnitNames& unitNames() const { return m_unitNames; }
    // Whether the schedule has any column of the IEC 60534-2-1 check: only
    // then does the output have the check's columns.
    bool hasIec() const;
    // The fields that name no column, in their order: the user's own
    // columns, kept and written back beside the results.
    const std::vector<std::size_t>& ownColumns() const { return m_own; }
    // What a user is told of those columns, once: their names, each with
    // the column it is close to ("did you mean flow?"), so that a misspelt
    // column is seen; empty when there are none.
    std::optional<text::Message> ownColumnsNote(const std::vector<std::string>& names) const;
    // What a user is told of the columns the header gives no name (by their
    // letters in a sheet, their numbers in CSV), whose cells are kept as the
    // user's own; empty when every column has one.
    std::optional<text::Message> unnamedColumnsNote(const std::vector<std::string>& names, bool letters) const;

private:
    std::array<std::optional<std::size_t>, kColumnCount> m_fields{};
    std::array<std::string, kColumnCount> m_names{};
    std::array<std::string, kColumnCount> m_units{};
    std::vector<std::size_t> m_own;
    std::size_t m_size = 0;
    UnitNames m_unitNames;
    std::optional<std::size_t> m_secondLoad;
    std::string m_secondLoadName, m_secondLoadUnit;
    bool m_firstLoadCools = false;
    std::optional<int> m_loadChoice;
};

// One row as window entries. Unit indices are into the window's lists; the
// flow unit indexes the steam flow list for steam, the water flow list for water.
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
    // Each unit cell that names another unit than its column's header, the
    // row sized in the cell's, for the row's checks (said in the checks'
    // language: unitDiffersText); empty otherwise.
    struct UnitDiffers {
        std::string cellColumn;   // the unit cell's column, as the header names it
        std::string cellUnit;     // quoted
        std::string headerUnit;   // quoted
        std::string column;       // the quantity's column, quoted
    };
    std::vector<UnitDiffers> unitDiffers;
    // Each box's cell as typed and its column as the header names it, in
    // engine::Box order, so that a marked box is told in the user's words;
    // empty for entries made without a schedule.
    struct Cell {
        std::string column;
        std::string typed;
    };
    std::array<Cell, 4> cells;
    // The IEC 60534-2-1 check's cells as typed (trimmed), from Column::P1 on,
    // and the unit each pressure's header gives; none when the schedule has
    // none of its columns, so that every other row moves no texts for them.
    struct IecCells {
        std::array<std::string, kIecColumnCount> iec;
        std::string p1HeaderUnit, p2HeaderUnit, t1HeaderUnit;
        // The check's cells' names as the header writes them.
        std::array<std::string, kIecColumnCount> iecNames;
    };
    std::optional<IecCells> iecCells;

    // The last unit cell of each list and the unit it names: a schedule's rows
    // mostly repeat one unit, and its lookup is a pure function of the text.
    // Not an entry: clear() keeps it.
    struct UnitSeen {
        std::string typed;
        std::optional<UnitChoice> found;
        bool valid = false;
    };
    std::array<UnitSeen, 4> unitSeen;

    // As made without a schedule, the texts' capacity kept (iecCells aside).
    void clear();
};

struct InvalidRow {
    std::string tag;
    text::Message message;  // said in the results' language (RowSizer::rowMessagesFrom)
};

// A row of a schedule that is no valve, passed over and kept in its place
// without a status: a section's heading (一、空调冷热水系统: one text and no
// quantity), a blank row, a totals row (合计, 小计, 总计 or Total, or a
// quantity cell that sums its column).
enum class PassedRow { Section, Blank, Total };
inline constexpr std::string_view kTotalsWords[] = {"合计", "小计", "总计", "total"};

// Whether the row is one of those. formulaSums: whether one of its quantity
// cells holds a formula that sums (SUM, SUBTOTAL).
std::optional<PassedRow> passedOver(const Header& header, const std::vector<std::string>& fields, bool formulaSums);
// Whether a formula's text sums cells: "SUM(D4:D9)", "=subtotal(9,D4:D9)".
bool sums(std::string_view formula);
// Whether the field holds one of the row's quantities (flow, dp, load, dt).
bool isQuantityField(const Header& header, std::size_t field);

// A row's units come from its unit cells, else from its column's header
// (流量(m³/h)), else from `units`; a quantity the row needs without any makes
// it invalid, as does a missing column it needs, a header's unit it would
// take but that names no unit the tool reads, and a header's flow unit of the
// other medium. A unit cell that names another unit than its header wins,
// and the row says so (Entries::unitDiffers).
std::variant<Entries, InvalidRow> readRow(const Header& header, const std::vector<std::string>& fields,
                                          const UnitOptions& units = {});
// The same into `into`, reused from row to row so that its texts keep their
// capacity: the invalid row, or none when `into` holds the row's entries.
std::optional<InvalidRow> readRow(const Header& header, const std::vector<std::string>& fields, const UnitOptions& units,
                                  Entries& into);

} // namespace batch
