#pragma once
// RFC 4180 CSV as spreadsheets export it, shared by the front ends that read
// schedules and catalogues: records read one at a time from a stream (quoted
// fields, doubled quotes, LF, CRLF or CR, an optional UTF-8 byte-order mark,
// UTF-8 checked; fields separated by commas, or by the semicolons or tabs a
// spreadsheet of another locale writes), faults told by kind and line, and fields quoted on the way
// out. Plain C++; memory stays that of one record, and a record is bounded
// (kMaxRecordBytes, kMaxFields) so that no input, however long its lines, can
// make a reader grow. A record's fields are views of the reader's own buffer,
// which the next record reuses: reading a row allocates nothing once the
// buffer has grown to the longest record.

#include <cstddef>
#include <istream>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sheets {

// Far above any schedule or catalogue line a spreadsheet writes; every reader
// of outside input holds at most this much of it at a time.
inline constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;
inline constexpr std::string_view kMaxRecordText = "1 MiB";
inline constexpr std::size_t kMaxFields = 1000;

enum class Fault {
    QuoteInPlainField,      // a quote inside a field that does not begin with one
    TextAfterClosingQuote,  // anything but a comma or a line break after a closing quote
    UnclosedQuote,          // the input ends inside a quoted field
    InvalidUtf8,            // bytes that are not well-formed UTF-8
    ReadError,              // the stream itself failed
    RecordTooLong,          // a record of more than kMaxRecordBytes bytes
    TooManyFields,          // a record of more than kMaxFields fields
};

// The fault in a few words, for the front ends that have no wording of their
// own for it ("line longer than 1 MiB").
std::string limitText(Fault fault);

struct Error {
    long line = 0;  // the line of the fault; for an unclosed quote, the line it opened on
    Fault fault;
};

// What a fault inside one record does to the reading.
enum class Recovery {
    // Every fault ends the reading: a catalogue is taken whole or not at all.
    StopAtFault,
    // A fault after which the next line can still be read (a stray quote,
    // text after a closing quote, bytes that are not UTF-8) spoils only its
    // record, which is given with rowFault() set; the reading goes on at the
    // next line. What leaves no next line to read (a quote never closed, a
    // record past the bounds, a failing stream) still ends it.
    RowFaults,
};

// What separates a record's fields.
enum class Delimiter {
    Comma,
    Semicolon,
    Tab,
    // The one of the three that the text uses: of the first line outside
    // quotes with two or more of one of them, the one it holds most (a comma
    // on a tie), so that a title with a comma in it above a header decides
    // nothing; else of the first line with any. Found by reading ahead at
    // most kMaxRecordBytes; a text with none of them is read with commas.
    Found,
};

// The character of a delimiter other than Found.
char delimiterChar(Delimiter delimiter);

class Reader {
public:
    explicit Reader(std::istream& in, Recovery recovery = Recovery::StopAtFault, Delimiter delimiter = Delimiter::Comma);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Reads the next record; its fields are then fields(). Returns false at
    // the end of the input or on a fault (then error() says which and
    // where). Wholly empty lines hold no record and are passed over.
    bool next();
    // The fields of the record next() just read, quotes taken off; valid
    // until the next call of next().
    std::span<const std::string_view> fields() const { return m_fields; }
    // The same, copied into strings the caller keeps (their capacity reused).
    bool next(std::vector<std::string>& fields);
    // Under Recovery::RowFaults, the fault of the record next() just gave, if
    // any: the fields are then what it could read of the record up to the
    // fault (a stray quote or text after a closing quote ends it there), with
    // each byte that is not UTF-8 given as U+FFFD.
    const std::optional<Error>& rowFault() const { return m_rowFault; }

    // The line the last record began on, from 1.
    long recordLine() const { return m_recordLine; }
    // The line the next record would begin on were no empty line before it:
    // what tells how many empty lines were passed over.
    long line() const { return m_line; }
    // Whether field i of the last record was written in quotes: "" is an
    // empty text where an empty unquoted field may mean that nothing is given.
    bool wasQuoted(std::size_t i) const { return i < m_quoted.size() && m_quoted[i]; }
    const std::optional<Error>& error() const { return m_error; }
    // The delimiter read with; for Delimiter::Found, the one found once the
    // first record is read.
    Delimiter delimiter() const { return m_delimiter; }

private:
    class Replay;
    // For Delimiter::Found: reads ahead to find it, and has the reading go on
    // through what was read ahead.
    void findDelimiter(std::streambuf& in);
    bool readRecord(Replay& in);
    // The record when it is one line wholly in the chunk, without quotes or
    // anything else that needs care: its fields are then views of the chunk
    // itself. False, and nothing read, for any other.
    bool readPlainLine(Replay& in);
    bool fail(long line, Fault fault);
    // Under Recovery::RowFaults, notes the fault of the record and passes over
    // the rest of its line; false when that line is past the bound.
    bool spoilRecord(Replay& in, long line, Fault fault, std::size_t& bytes);

    std::istream& m_in;
    Recovery m_recovery;
    Delimiter m_delimiter;
    char m_separator = ',';
    std::unique_ptr<Replay> m_replay;
    std::optional<Error> m_rowFault;
    long m_line = 1;
    long m_recordLine = 0;
    bool m_started = false;
    std::vector<bool> m_quoted;
    // The record's fields end to end, unquoted, and where each lies in it:
    // kept from record to record so that their capacity is reused.
    std::string m_record;
    std::vector<std::pair<std::size_t, std::size_t>> m_spans;
    std::vector<std::string_view> m_fields;
    std::optional<Error> m_error;
};

// The offset of the first byte that is not part of well-formed UTF-8 (no
// overlong forms, no surrogates, nothing beyond U+10FFFF), or npos.
std::size_t firstBadUtf8(std::string_view text);
// The text with each byte that is not part of well-formed UTF-8 as U+FFFD.
std::string replacedBadUtf8(std::string_view text);

// A field as RFC 4180 writes it: quoted when it holds a comma, a quote, CR or
// LF, and, with quoteEmpty, when it is empty (to tell it from a missing value).
std::string field(std::string_view text, bool quoteEmpty = false);
// The same, added to the end of out.
void appendField(std::string& out, std::string_view text, bool quoteEmpty = false);

} // namespace sheets
