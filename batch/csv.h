#pragma once
// RFC 4180 CSV, read one record at a time from a stream (quoted fields,
// doubled quotes, LF or CRLF, an optional UTF-8 byte-order mark), and the
// quoting of fields on the way out. Memory stays that of one record.

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace batch {

struct CsvError {
    long line = 0;  // physical line where the fault is
    std::string message;
};

class CsvReader {
public:
    explicit CsvReader(std::istream& in) : m_in(in) {}

    // Reads the next record into fields. Returns false at the end of the input
    // or on an error (then error() says what and where). Lines that are wholly
    // empty hold no record and are passed over.
    bool next(std::vector<std::string>& fields);

    // The physical line the last record began on.
    long recordLine() const { return m_recordLine; }
    const std::optional<CsvError>& error() const { return m_error; }
    // True when the stream itself failed (not a malformed text).
    bool readFailed() const { return m_in.bad(); }

private:
    bool fail(long line, std::string message);

    std::istream& m_in;
    long m_line = 1;
    long m_recordLine = 0;
    bool m_started = false;
    std::optional<CsvError> m_error;
};

// Whether the text is well-formed UTF-8 (no overlongs, no surrogates).
bool isValidUtf8(std::string_view text);

// A field as RFC 4180 writes it: quoted when it holds a comma, a quote, CR or LF.
std::string csvField(std::string_view text);

// A JSON string literal, with the text's UTF-8 kept and control characters escaped.
std::string jsonString(std::string_view text);

} // namespace batch
