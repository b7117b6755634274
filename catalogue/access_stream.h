#pragma once
// What the Access reader process sends back: the table's description and its
// rows as tagged, length-prefixed records. The reader runs libmdb on a file
// that may be hostile, so everything it sends is checked again here, as
// outside input.

#include "catalogue/valve_table.h"

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace catalogue::access_stream {

enum Tag : unsigned char {
    kVersion = 'V',   // text
    kCodePage = 'P',  // text
    kColumn = 'C',    // stored (1 byte), canonical index (1 byte, 255: none), name, NUL, source type
    kRow = 'R',       // empty; a cell for each column follows
    kNull = 'N',
    kInteger = 'I',   // 8 bytes, little-endian
    kReal = 'D',      // 8 bytes, the double's bits, little-endian
    kText = 'T',      // UTF-8
    kError = 'E',     // cause (1 byte), message
    kEnd = 'Z',       // the whole table was sent
};

// The largest payload of one record.
inline constexpr std::size_t kMaxRecord = 64 * 1024;

class Writer {
public:
    explicit Writer(std::FILE* out) : m_out(out) {}
    void text(Tag tag, std::string_view text);
    void column(const ColumnInfo& column);
    void row() { record(kRow, {}); }
    void cell(const Cell& cell);
    void error(LoadCause cause, std::string_view message);
    void end() { record(kEnd, {}); }
    bool ok() const { return std::ferror(m_out) == 0; }

private:
    void record(Tag tag, std::string_view payload);
    std::FILE* m_out;
};

// The table the records describe, or why there is none.
ValveTable::Loaded decode(std::span<const unsigned char> stream, const FileStamp& stamp, FileFormat format);

} // namespace catalogue::access_stream
