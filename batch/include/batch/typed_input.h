#pragma once
// What engineers type into a schedule, turned into what the window's boxes and
// lists take: numbers typed with a Chinese input method in full-width forms,
// and the usual spellings of each unit, Chinese and Latin, in any letter case
// that names no other unit.
// The units and their spellings are vocabulary/units.h; the window's own
// unit texts are not changed by any of this: every row is still sized with
// one of them.

#include "text/messages.h"
#include "vocabulary/units.h"

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace batch {

using vocab::UnitList;

// The spellings of the one unit a temperature difference is typed in (the
// window's 摄氏度 (deg C); a difference in K is the same figure), for a dt
// column headed with its unit: 温差(℃).
inline constexpr std::string_view kDtSpellings[] = {"℃", "°C", "K", "deg C", "摄氏度"};
bool isDtUnit(std::string_view typed);

// What messages call a list: "pressure unit".
std::string_view unitListName(UnitList list);

// The entry texts of a list, in list order.
std::span<const std::string_view> unitEntries(UnitList list);
using vocab::unitSymbol;

struct UnitChoice {
    UnitList list = UnitList::Flow;
    int entry = 0;
    int shift = 0;
    std::string_view times;        // "9.80665"; empty for none
    std::string_view shiftedName;  // "MPa", "t/h", "mH2O"; empty when the unit is the entry's own

    bool scaled() const { return shift != 0 || !times.empty(); }
};

// What two spellings of a name (a unit, a column) are compared by: the text
// without its blanks (the ideographic space too), full-width forms as ASCII
// and A to Z in lower case.
std::string spellingKey(std::string_view s);

// The characters of a UTF-8 text, each as its bytes: what a typing slip is counted in.
std::vector<std::string_view> characters(std::string_view s);

// Every name each list answers to, as keys made once: a row's unit cell is
// looked up without a text made for it. A unit is matched by its meaning:
// blanks (the ideographic space too) and full-width forms never count, the
// letter case of A to Z only where two units differ by it (mPa, MPa).
class UnitNames {
public:
    UnitNames();

    std::optional<UnitChoice> find(UnitList list, std::string_view typed) const;
    // The name of the list's unit that `typed` differs from only by letter
    // case, where case matters for it: "MPa" for "mpa".
    std::optional<std::string_view> caseSlip(UnitList list, std::string_view typed) const;

private:
    struct Key {
        std::string exact;  // blanks out, full-width forms as ASCII, case kept
        std::string_view name;
        UnitChoice choice;
        bool caseFree;  // no other unit's name differs from it by case alone
    };
    std::vector<Key> m_keys;  // by list, in list order
    // Where each list's keys begin and end in m_keys: a row's unit cells are
    // looked up among their own list's only.
    std::array<std::pair<std::size_t, std::size_t>, 4> m_lists{};
    const Key* begin(UnitList list) const { return m_keys.data() + m_lists[static_cast<std::size_t>(list)].first; }
    const Key* end(UnitList list) const { return m_keys.data() + m_lists[static_cast<std::size_t>(list)].second; }
};

// The entry a unit cell names, as UnitNames finds it (a table made for the call).
std::optional<UnitChoice> findUnit(UnitList list, std::string_view typed);

// A unit's names for the docs' tables, its symbol first: "kPa, 千帕; × 1000:
// MPa, 兆帕; × 0.001: Pa, 帕; × 9.80665: mH2O, mH₂O, 米水柱".
std::string spellingsText(const vocab::Unit& unit);

// The units a list takes, for the help: its symbols, then the name of each
// scaled unit: "psi | kg/cm2 | kPa | bar | MPa | Pa | mH2O".
std::string unitChoicesText(UnitList list);

// How a figure typed in a scaled unit was sized: "0.25 MPa sized as 250 kPa".
std::string sizedAs(const UnitChoice& unit, std::string_view typed, std::string_view box);

// The unit of the list a typed unit is one slip from, if any.
std::optional<std::string_view> slipOf(UnitList list, std::string_view typed);
// The same through a table already made: a schedule's rows each ask.
std::optional<std::string_view> slipOf(const UnitNames& names, UnitList list, std::string_view typed);

// Why a unit cell names no entry of the list, with the unit it is one slip
// from (`pressure unit unknown "kpaa": did you mean kPa?`) or else what the
// list takes: `water flow unit unknown "x" (m3/h, l/s, l/m, gpm)`.
text::Message unknownUnit(UnitList list, std::string_view typed);
text::Message unknownUnit(const UnitNames& names, UnitList list, std::string_view typed);

// Full-width forms (U+FF01..U+FF5E: digits, full stop, signs, comma, letters)
// as their ASCII characters and the ideographic space as a space; every other
// byte as it is.
std::string asciiForms(std::string_view typed);

// The number text with its decimal point moved `places` to the right (to the
// left when negative), blanks, sign and exponent as typed ("0.25" -> "250",
// "1.5e-1" -> "1500e-1", "30000" by -3 -> "30"; the zeros a left move brings
// past the point of a whole number are dropped); nullopt for a text that is
// not a number. Decimal, so the window reads the new text
// exactly as if it had been typed.
std::optional<std::string> shiftedPoint(std::string_view number, int places);

// The number text times a decimal, digit by digit and exact, blanks and
// exponent as typed ("3" times "9.80665" -> "29.41995"; no trailing zeros
// after the point); nullopt for a text that is not a number.
std::optional<std::string> multipliedText(std::string_view number, std::string_view times);

struct Refusal {
    text::Message message;
};

// A box's text as the window gets it: in ASCII forms and, for a scaled unit,
// with its point moved or multiplied. A text that would be a number but for
// its commas is refused (a decimal comma, or thousands separators).
std::variant<std::string, Refusal> boxText(std::string_view typed, int shift, std::string_view times = {});
// The same into `out`, whose capacity a row's reading reuses; the refusal,
// or none when `out` holds the box's text.
std::optional<Refusal> boxTextInto(std::string& out, std::string_view typed, int shift, std::string_view times = {});

} // namespace batch
