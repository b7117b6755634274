#pragma once
// How outside text appears in what the command-line tools say: quoted, with
// every character that a reader could not see or that a terminal would act on
// shown as an escape, and cut to a stated length, so that a message can neither
// be abused (terminal escape sequences, a 50 MB line echoed back) nor misread
// (a name that looks exactly like a known one). Also the one rule for which
// blanks are trimmed. Plain C++, no state.

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace text {

// Characters of outside text a message repeats at most; the rest is cut and
// "…" shows where.
inline constexpr std::size_t kMaxQuotedChars = 64;

// The blanks trimmed from both ends of a name (a valve type, a choice, a kv, a
// column name): the space U+0020 and the tab U+0009, nothing else. Every other
// character is part of the name, so a no-break space or a zero-width space
// makes a name unknown, and the message then shows it and the near-match.
// Inline: it is asked of every cell of every row.
inline std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Outside text for a message, in double quotes: control characters (C0, DEL,
// C1) and invisible or space-like characters other than the plain space as
// escapes (\t, \n, \x1B, \u200B, \u3000), a quote and a backslash as \" and
// \\, bytes that are not UTF-8 as \xFF; more than maxChars characters are cut
// and end in "…".
std::string quoted(std::string_view s, std::size_t maxChars = kMaxQuotedChars);

// A name between two quote characters, each one inside doubled: how SQL
// writes an identifier ("a""b") and a formula a sheet's name ('a''b').
std::string insideDoubledQuotes(std::string_view name, char quote);

// The same escapes, unquoted and uncut: file names in messages.
std::string escaped(std::string_view s);

// Data shown on a terminal: control characters, the bidirectional controls
// and bytes that are not UTF-8 as escapes, everything else as it is; data
// written to a file or a pipe stays byte for byte. Json escapes as JSON does
// (\u001B, a byte that is not UTF-8 as \uFFFD), so that JSON stays JSON with
// the same strings; its quotes and backslashes are left for the caller.
enum class EscapeStyle { C, Json };
std::string forTerminal(std::string_view s, EscapeStyle style = EscapeStyle::C);

// The text without its control, invisible and space-like characters (the
// plain space stays).
std::string visible(std::string_view s);

// The known name that the value equals once its control, invisible and
// space-like characters are dropped (ASCII letters in either case if asked),
// when the value itself is not one.
std::optional<std::string_view> nearMatch(std::string_view value, std::span<const std::string_view> known,
                                          bool ignoreAsciiCase = false);

// A message's text with its places {0}, {1}, ... replaced by args, so that
// each message is one sentence a translation can reorder; a place without an
// argument stays as written.
std::string substituted(std::string_view text, std::span<const std::string_view> args);
inline std::string substituted(std::string_view text, std::initializer_list<std::string_view> args)
{
    return substituted(text, std::span(args.begin(), args.size()));
}

// The characters of a UTF-8 text (its bytes that begin one).
std::size_t characterCount(std::string_view utf8);

// The columns a UTF-8 text takes on a terminal: two for a wide (East Asian)
// character such as 流, one for any other, a byte that is not UTF-8 too.
std::size_t displayColumns(std::string_view utf8);

// "1 row", "2 rows".
std::string counted(std::size_t n, std::string_view singular, std::string_view plural);

// The names one after another, SEPARATOR between them and LAST before the
// last: ("a", "b", "c") with ", " and " or " is "a, b or c".
std::string listed(std::span<const std::string_view> names, std::string_view separator,
                   std::optional<std::string_view> last = std::nullopt);

// Equal but for the letter case of A to Z.
bool equalAsciiCase(std::string_view a, std::string_view b);
// Ends in tail but for the letter case of A to Z (a file name's ".xlsx").
bool endsWithAsciiCase(std::string_view s, std::string_view tail);

// The shortest decimal that reads back as the same double: "3.92", "3", "2.5".
std::string shortest(double value);

} // namespace text
