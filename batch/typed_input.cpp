/*
 * Turns what a user typed for a unit or a number into a known unit and a number text in that
 * unit's list entry. Unit lookups fold the typed text to a key and compare it with names gathered
 * from the vocabulary tables; when nothing matches, a chain of looser comparisons looks for a
 * suggestion to put in the message. Numbers are rescaled digit by digit as text, by moving the
 * point or by long multiplication, so no binary rounding gets into the result. The folding of
 * full-width characters to ASCII is shared by both halves.
 */
#include "batch/typed_input.h"

#include "batch/schedule.h"
#include "text/quoting.h"
#include "engine/units.h"
#include "runtime/values.h"
#include "vocabulary/marked_text.h"

#include <algorithm>
#include <vector>

namespace batch {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

// Calls f with each character of s in its ASCII form where it has one (a
// full-width form, the ideographic space) and with the bytes of every other
// character as they are.
template <typename F>
void forEachAsciiForm(std::string_view s, F f)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
        // A three-byte form needs two more bytes after this one, so a text cut short falls through
        // and is passed on byte by byte.
        if (i + 2 < s.size() && (b(2) & 0xC0) == 0x80) {
            const unsigned cp = ((b(0) & 0x0Fu) << 12) | ((b(1) & 0x3Fu) << 6) | (b(2) & 0x3Fu);
            const bool threeBytes = (b(0) & 0xF0) == 0xE0 && (b(1) & 0xC0) == 0x80;
            if (threeBytes && cp >= 0xFF01 && cp <= 0xFF5E) {
                // Full-width forms lie 0xFEE0 above their ASCII twins: U+FF15, bytes EF BC 95,
                // gives 0x35, the digit 5. The loop's own step takes the first byte, hence only 2
                // is added to i.
                f(static_cast<char>(cp - 0xFEE0));
                i += 2;
                continue;
            }
            if (threeBytes && cp == 0x3000) {
                f(' ');
                i += 2;
                continue;
            }
        }
        f(s[i]);
    }
}

// One character added, dropped or changed, no more.
bool oneEditApart(const std::vector<std::string_view>& x, const std::vector<std::string_view>& y)
{
    const auto& shorter = x.size() <= y.size() ? x : y;
    const auto& longer = x.size() <= y.size() ? y : x;
    if (longer.size() - shorter.size() > 1) return false;
    std::size_t i = 0;
    while (i < shorter.size() && shorter[i] == longer[i]) ++i;
    if (i == shorter.size()) return longer.size() != shorter.size();
    // With equal lengths the character is changed and both sides step over it; otherwise only the
    // longer one does. Either way the two tails have the same length, which std::equal relies on.
    const std::size_t skip = longer.size() == shorter.size() ? 1 : 0;
    return std::equal(shorter.begin() + static_cast<std::ptrdiff_t>(i + skip), shorter.end(),
                      longer.begin() + static_cast<std::ptrdiff_t>(i + 1));
}

// Every name the list answers to: its entries, their symbols, the table's
// spellings, each with the unit it names.
struct NamedUnit {
    std::string_view name;
    UnitChoice choice;
};

// The order matters: the first match wins in the lookups and suggestions built on this list. The
// names are views that callers keep after the vector is gone, so they must point into the
// vocabulary tables and not into temporaries.
std::vector<NamedUnit> namesOf(UnitList list)
{
    std::vector<NamedUnit> names;
    for (std::size_t i = 0; i < vocab::countOf(list); ++i) {
        const auto& u = vocab::unitOf(list, i);
        const UnitChoice own{list, static_cast<int>(i), 0, {}, {}};
        names.push_back({u.listText, own});
        names.push_back({vocab::unitSymbol(u.listText), own});
        for (const auto& s : u.spellings) {
            if (s.text.empty()) continue;
            UnitChoice c{list, static_cast<int>(i), s.shift, s.times, {}};
            if (c.scaled()) {
                // Named in messages by the first spelling of the same scale.
                for (const auto& first : u.spellings) {
                    if (first.shift == s.shift && first.times == s.times) {
                        c.shiftedName = first.text;
                        break;
                    }
                }
            }
            names.push_back({s.text, c});
        }
    }
    return names;
}

// shiftedName is left out because it is only a label; the entry and its scale decide which unit it
// is.
bool sameUnit(const UnitChoice& a, const UnitChoice& b)
{
    return a.list == b.list && a.entry == b.entry && a.shift == b.shift && a.times == b.times;
}

// Far longer than any unit's name: a cell of a megabyte is no unit and costs
// no comparisons.
constexpr std::size_t kLongestUnit = 64;

// The text as a unit's key, in `buffer`: no blanks, full-width forms as
// ASCII, case kept; none for a text longer than any unit's name.
std::optional<std::string_view> unitKey(std::string_view typed, std::array<char, kLongestUnit>& buffer)
{
    std::size_t n = 0;
    bool over = false;
    forEachAsciiForm(typed, [&](char c) {
        // The walk cannot be stopped from here, so once the text is too long the remaining
        // characters are just ignored.
        if (blank(c) || over) return;
        if (n == buffer.size()) {
            over = true;
            return;
        }
        buffer[n++] = c;
    });
    if (over) return std::nullopt;
    return std::string_view(buffer.data(), n);
}

// Folds a name the same way unitKey folds typed text, so that the two can be compared directly. A
// change to one must be made in the other.
std::string exactKey(std::string_view name)
{
    std::string key;
    forEachAsciiForm(name, [&](char c) {
        if (!blank(c)) key.push_back(c);
    });
    return key;
}

// The one unit a typing slip away from what was typed (kpaa, 千帕帕), by the
// name of the first spelling that is; nothing when none is or units of two
// entries are.
std::optional<std::string_view> closeUnit(UnitList list, std::string_view typed)
{
    const std::string key = spellingKey(typed);
    if (key.size() > kLongestUnit) return std::nullopt;
    const auto typedCharacters = characters(key);
    // A single character is one edit away from every other single character, so it would match by
    // chance.
    if (typedCharacters.size() < 2) return std::nullopt;
    std::optional<std::string_view> found;
    std::optional<UnitChoice> unit;
    for (const auto& named : namesOf(list)) {
        const std::string nameKey = spellingKey(named.name);
        if (!oneEditApart(typedCharacters, characters(nameKey))) continue;
        // Several names of one unit may be close, and the first is kept. A different scale of the
        // same entry counts as another unit here and makes the slip ambiguous.
        if (unit && !sameUnit(named.choice, *unit)) return std::nullopt;
        if (!found) found = named.name;
        unit = named.choice;
    }
    return found;
}

} // namespace

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string_view> characters(std::string_view s)
{
    std::vector<std::string_view> out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = 1;
        while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Drops case as well as blanks, so names that differ by case alone share a key. That suits
// suggestions and loose comparisons; UnitNames keeps the case to tell such units apart.
std::string spellingKey(std::string_view s)
{
    std::string key;
    forEachAsciiForm(s, [&](char c) {
        if (blank(c)) return;
        key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    });
    return key;
}

bool isDtUnit(std::string_view typed)
{
    const std::string key = spellingKey(typed);
    return std::any_of(std::begin(kDtSpellings), std::end(kDtSpellings),
                       [&](std::string_view s) { return spellingKey(s) == key; });
}

std::string_view unitListName(UnitList list)
{
    switch (list) {
    case UnitList::Flow: return vocab::N_("water flow unit");
    case UnitList::Pressure: return vocab::N_("pressure unit");
    case UnitList::Load: return vocab::N_("load unit");
    case UnitList::SteamFlow: return vocab::N_("steam flow unit");
    }
    return {};
}

// The position in this span is the entry number held in a UnitChoice, as sizedAs indexes it that
// way, so the order must agree with vocab::unitOf.
std::span<const std::string_view> unitEntries(UnitList list)
{
    switch (list) {
    case UnitList::Flow: return vocab::kFlowUnits;
    case UnitList::Pressure: return vocab::kPressureUnits;
    case UnitList::Load: return vocab::kLoadUnits;
    case UnitList::SteamFlow: return vocab::kSteamFlowUnits;
    }
    return {};
}

// Puts the keys of the four lists one after another in m_keys and notes where each list starts and
// ends. The bounds are indexes, which stay right while the vector grows and moves its elements.
UnitNames::UnitNames()
{
    for (const auto list : {UnitList::Flow, UnitList::Pressure, UnitList::Load, UnitList::SteamFlow}) {
        auto& [first, last] = m_lists[static_cast<std::size_t>(list)];
        first = m_keys.size();
        for (const auto& named : namesOf(list)) m_keys.push_back({exactKey(named.name), named.name, named.choice, true});
        last = m_keys.size();
    }
    // Case is free where no two units have names that differ by case alone,
    // the units no list takes included.
    for (auto& key : m_keys) {
        for (const auto& other : m_keys) {
            if (!sameUnit(key.choice, other.choice) && text::equalAsciiCase(key.exact, other.exact)) key.caseFree = false;
        }
        for (const auto lookAlike : vocab::kLookAlikeUnits) {
            if (key.exact != lookAlike && text::equalAsciiCase(key.exact, lookAlike)) key.caseFree = false;
        }
    }
}

// An exact match anywhere in the list is preferred to one that ignores case, hence two passes. The
// second pass takes only keys marked caseFree, so ignoring case cannot pick between two units.
std::optional<UnitChoice> UnitNames::find(UnitList list, std::string_view typed) const
{
    std::array<char, kLongestUnit> buffer;
    const auto key = unitKey(typed, buffer);
    if (!key) return std::nullopt;
    for (const Key* k = begin(list); k != end(list); ++k) {
        if (k->exact == *key) return k->choice;
    }
    for (const Key* k = begin(list); k != end(list); ++k) {
        if (k->caseFree && text::equalAsciiCase(k->exact, *key)) return k->choice;
    }
    return std::nullopt;
}

std::optional<std::string_view> UnitNames::caseSlip(UnitList list, std::string_view typed) const
{
    std::array<char, kLongestUnit> buffer;
    const auto key = unitKey(typed, buffer);
    // After find has failed, a key that matches but for case must be one that is not caseFree. It
    // is therefore offered as a suggestion and not accepted as the unit.
    if (!key || find(list, typed)) return std::nullopt;
    for (const auto& k : m_keys) {
        if (k.choice.list == list && text::equalAsciiCase(k.exact, *key)) return k.name;
    }
    return std::nullopt;
}

// Builds the complete name table for this one lookup. Code that looks up many cells should keep a
// UnitNames and call its find.
std::optional<UnitChoice> findUnit(UnitList list, std::string_view typed) { return UnitNames().find(list, typed); }

std::string spellingsText(const vocab::Unit& unit)
{
    std::string out(vocab::unitSymbol(unit.listText));
    // The entry's own spellings, then each scale in the order the table first gives it.
    std::vector<std::pair<int, std::string_view>> scales;
    for (const auto& s : unit.spellings) {
        if (s.text.empty()) continue;
        // No shift and no factor means another name of the entry itself; the rest are grouped by
        // scale below.
        if (s.shift == 0 && s.times.empty()) {
            out += ", " + std::string(s.text);
        } else if (std::find(scales.begin(), scales.end(), std::pair{s.shift, s.times}) == scales.end()) {
            scales.emplace_back(s.shift, s.times);
        }
    }
    for (const auto& [shift, times] : scales) {
        // The factor is written out from the shift: 3 gives 1000 and -2 gives 0.01, one zero and
        // then the 1. A shift of 0 gets here only with times set, so the count of zeros is not
        // negative.
        std::string factor = !times.empty() ? std::string(times)
                             : shift > 0   ? "1" + std::string(static_cast<std::size_t>(shift), '0')
                                           : "0." + std::string(static_cast<std::size_t>(-shift - 1), '0') + "1";
        std::string names;
        for (const auto& s : unit.spellings) {
            if (!s.text.empty() && s.shift == shift && s.times == times) names += (names.empty() ? "" : ", ") + std::string(s.text);
        }
        out += "; × " + factor + ": " + names;
    }
    return out;
}

std::string unitChoicesText(UnitList list)
{
    std::string out;
    for (const auto entry : unitEntries(list)) out += (out.empty() ? "" : " | ") + std::string(vocab::unitSymbol(entry));
    for (const auto& named : namesOf(list)) {
        // A scale may have several spellings; only the one that also serves as its shiftedName is
        // listed, so that the scale is shown once.
        if (named.choice.scaled() && named.choice.shiftedName == named.name) out += " | " + std::string(named.name);
    }
    return out;
}

std::optional<std::string_view> slipOf(UnitList list, std::string_view typed) { return slipOf(UnitNames(), list, typed); }

// Goes from the strictest comparison to the loosest: wrong case, then the general near match, then
// a single edit. The first that answers decides, so a case slip is not overruled by a looser
// guess.
std::optional<std::string_view> slipOf(const UnitNames& names, UnitList list, std::string_view typed)
{
    if (const auto near = names.caseSlip(list, typed)) return near;
    std::vector<std::string_view> accepted;
    for (const auto& named : namesOf(list)) accepted.push_back(named.name);
    if (const auto near = text::nearMatch(typed, accepted, true)) return near;
    return closeUnit(list, typed);
}

text::Message unknownUnit(UnitList list, std::string_view typed) { return unknownUnit(UnitNames(), list, typed); }

text::Message unknownUnit(const UnitNames& names, UnitList list, std::string_view typed)
{
    const std::string listName(unitListName(list)), quoted = text::quoted(typed);
    if (const auto near = slipOf(names, list, typed)) {
        return text::msg("{0} unknown {1}: did you mean {2}?", {listName, quoted, std::string(*near)});
    }
    std::string choices;
    for (const auto entry : unitEntries(list)) choices += (choices.empty() ? "" : ", ") + std::string(unitSymbol(entry));
    for (const auto& named : namesOf(list)) {
        if (named.choice.scaled() && named.choice.shiftedName == named.name) choices += ", " + std::string(named.name);
    }
    // A steam unit on a water row is most often a row that does not say it is steam.
    const auto other = list == UnitList::Flow ? UnitList::SteamFlow : list == UnitList::SteamFlow ? UnitList::Flow : list;
    // For the pressure and load lists other equals list, so the hint is tried only between the two
    // flow lists. It comes after the spelling suggestion, which has already returned if it found
    // something.
    if (other != list && names.find(other, typed)) {
        return text::msg("{0} unknown {1} ({2}): it is a {3}", {listName, quoted, choices, std::string(unitListName(other))});
    }
    return text::msg("{0} unknown {1} ({2})", {listName, quoted, choices});
}

// Meant for a scaled unit, since shiftedName is empty otherwise. The entry must be a valid index
// into its list, as it is not checked here.
std::string sizedAs(const UnitChoice& unit, std::string_view typed, std::string_view box)
{
    return std::string(text::trimmed(asciiForms(typed))) + " " + std::string(unit.shiftedName) + " sized as " +
           std::string(text::trimmed(box)) + " " + std::string(vocab::unitSymbol(unitEntries(unit.list)[unit.entry]));
}

std::string asciiForms(std::string_view typed)
{
    std::string out;
    // Folding shortens a text or leaves its length alone, so the typed size is enough room.
    out.reserve(typed.size());
    forEachAsciiForm(typed, [&](char c) { out.push_back(c); });
    return out;
}

namespace {

// A number text in its parts, as typed: what lies around it (blanks), its
// sign, the digits before and after its point, and its exponent.
struct NumberParts {
    std::string_view before, sign, exponent, after;
    std::string whole, fraction;
};

// For " -1.5e3" the parts are a blank, "-", "1", "5" and "e3". All but the digits are views into
// number, so it must outlive the result. rt::parseNumber decides first whether this is a number at
// all; a text it takes but that has no digits, or has something other than an exponent after them,
// gives nothing.
std::optional<NumberParts> numberParts(std::string_view number)
{
    if (!rt::parseNumber(number)) return std::nullopt;
    std::size_t begin = 0, end = number.size();
    while (begin < end && blank(number[begin])) ++begin;
    while (end > begin && blank(number[end - 1])) --end;
    NumberParts p;
    p.before = number.substr(0, begin);
    p.after = number.substr(end);
    std::size_t i = begin;
    if (i < end && (number[i] == '+' || number[i] == '-')) p.sign = number.substr(i++, 1);
    bool point = false;
    for (; i < end; ++i) {
        const char c = number[i];
        if (c >= '0' && c <= '9') {
            (point ? p.fraction : p.whole).push_back(c);
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    p.exponent = number.substr(i, end - i);
    if (p.whole.empty() && p.fraction.empty()) return std::nullopt;
    if (!p.exponent.empty() && p.exponent[0] != 'e' && p.exponent[0] != 'E') return std::nullopt;
    return p;
}

std::string joined(const NumberParts& p)
{
    std::string whole = p.whole.empty() ? "0" : p.whole;
    const auto digit = whole.find_first_not_of('0');
    // Leading zeros go but one digit stays: "007" becomes "7". For "000" the search finds nothing
    // and the limit of size - 1 leaves "0".
    whole.erase(0, std::min(digit, whole.size() - 1));
    return std::string(p.before) + std::string(p.sign) + whole + (p.fraction.empty() ? "" : "." + p.fraction) +
           std::string(p.exponent) + std::string(p.after);
}

} // namespace

// Moves the point right for positive places and left for negative ones, filling with zeros: "1.5"
// by 3 gives "1500", "5" by -3 gives "0.005". The exponent is carried along unchanged, which is
// right because a power of ten multiplies either way.
std::optional<std::string> shiftedPoint(std::string_view number, int places)
{
    auto p = numberParts(number);
    if (!p) return std::nullopt;
    for (int k = 0; k < places; ++k) {
        p->whole.push_back(p->fraction.empty() ? '0' : p->fraction.front());
        if (!p->fraction.empty()) p->fraction.erase(0, 1);
    }
    // Zeros the user typed after the point are kept: "1.50" by -1 gives "0.150". With no typed
    // fraction, zeros that only moved across are dropped, so "1500" by -3 gives "1.5".
    const bool typedFraction = !p->fraction.empty();
    for (int k = 0; k > places; --k) {
        p->fraction.insert(p->fraction.begin(), p->whole.empty() ? '0' : p->whole.back());
        if (!p->whole.empty()) p->whole.pop_back();
    }
    if (!typedFraction) {
        while (!p->fraction.empty() && p->fraction.back() == '0') p->fraction.pop_back();
    }
    return joined(*p);
}

// Multiplies the digits as whole numbers and puts the point back afterwards. "2.5" by "1.2" is 25
// × 12, "0300" in four places; two fraction digits split it into "03" and "00", and the result is
// "3". Sign, exponent and blanks come from number alone, so times must be a plain unsigned
// decimal.
std::optional<std::string> multipliedText(std::string_view number, std::string_view times)
{
    auto p = numberParts(number);
    const auto t = numberParts(times);
    if (!p || !t) return std::nullopt;
    const std::string a = p->whole + p->fraction, b = t->whole + t->fraction;
    // Schoolbook multiplication, the digits least significant first.
    std::vector<int> product(a.size() + b.size(), 0);
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            product[i + j] += (a[a.size() - 1 - i] - '0') * (b[b.size() - 1 - j] - '0');
        }
    }
    // Carries are settled in one pass from the lowest digit. The product of m and n digits fits in
    // m + n, so the last place needs no carry of its own.
    for (std::size_t k = 0; k + 1 < product.size(); ++k) {
        product[k + 1] += product[k] / 10;
        product[k] %= 10;
    }
    std::string digits;
    for (auto it = product.rbegin(); it != product.rend(); ++it) digits.push_back(static_cast<char>('0' + *it));
    const std::size_t scale = p->fraction.size() + t->fraction.size();
    // The digit count is the sum of both lengths and so is at least scale. The whole part may come
    // out empty, and joined then writes 0.
    p->whole = digits.substr(0, digits.size() - scale);
    p->fraction = digits.substr(digits.size() - scale);
    while (!p->fraction.empty() && p->fraction.back() == '0') p->fraction.pop_back();
    return joined(*p);
}

std::variant<std::string, Refusal> boxText(std::string_view typed, int shift, std::string_view times)
{
    std::string text;
    if (auto refused = boxTextInto(text, typed, shift, times)) return *std::move(refused);
    return text;
}

// Writes the result into out and returns nothing on success, so a caller can reuse one string for
// many cells. On a refusal out holds the folded text, not a result. typed must not be a view of
// out, which may be cleared before typed is read. When times is given, shift is ignored.
std::optional<Refusal> boxTextInto(std::string& out, std::string_view typed, int shift, std::string_view times)
{
    // Most cells are ASCII already: copied whole, not character by character.
    if (std::all_of(typed.begin(), typed.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        out.assign(typed);
    } else {
        out.clear();
        forEachAsciiForm(typed, [&](char c) { out.push_back(c); });
    }
    // Checked after the folding, so a full-width comma counts too, and before the early return, so
    // it holds for unscaled units as well. "1,234" is refused since "1234" is a number; "a,b"
    // passes on as ordinary text.
    if (out.find(',') != std::string::npos) {
        std::string withoutCommas = out;
        std::erase(withoutCommas, ',');
        if (rt::parseNumber(withoutCommas)) {
            return Refusal{text::msg(
                vocab::N_("{0} has a comma: use a full stop for the decimal point, and no thousands separators"),
                {text::quoted(typed)})};
        }
    }
    if (shift == 0 && times.empty()) return std::nullopt;
    // A text that is no number stays as it is: the window marks it, whatever its unit.
    if (!rt::parseNumber(out)) return std::nullopt;
    auto shifted = times.empty() ? shiftedPoint(out, shift) : multipliedText(out, times);
    if (!shifted) return Refusal{text::msg(vocab::N_("{0} cannot be converted"), {text::quoted(typed)})};
    // The shifted text is a string of its own by now, so replacing out cannot disturb the views
    // that were taken into it.
    out = *std::move(shifted);
    return std::nullopt;
}

} // namespace batch
