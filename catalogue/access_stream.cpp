#include "access_stream.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

namespace catalogue::access_stream {

namespace {

std::uint64_t fromLe64(std::span<const unsigned char> b)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | b[static_cast<std::size_t>(i)];
    return v;
}

struct Record {
    Tag tag;
    std::span<const unsigned char> payload;
};

class Reader {
public:
    explicit Reader(std::span<const unsigned char> stream) : m_stream(stream) {}
    // Nothing at the end of the stream or when a record does not fit.
    std::optional<Record> next()
    {
        if (m_stream.size() - m_at < 5) return std::nullopt;
        const unsigned char* h = m_stream.data() + m_at;
        const std::size_t size = std::size_t{h[1]} | std::size_t{h[2]} << 8 | std::size_t{h[3]} << 16 |
                                 std::size_t{h[4]} << 24;
        if (size > kMaxRecord || size > m_stream.size() - m_at - 5) return std::nullopt;
        Record r{static_cast<Tag>(h[0]), m_stream.subspan(m_at + 5, size)};
        m_at += 5 + size;
        return r;
    }

private:
    std::span<const unsigned char> m_stream;
    std::size_t m_at = 0;
};

std::string asText(std::span<const unsigned char> b) { return std::string(b.begin(), b.end()); }

ValveTable::Loaded damaged() { return loadError(LoadCause::Damaged, "libmdb could not read the file (damaged)"); }

} // namespace

ValveTable::Loaded decode(std::span<const unsigned char> stream, const FileStamp& stamp, FileFormat format)
{
    Reader in(stream);
    SourceInfo info;
    info.format = format;
    std::optional<Record> r;
    // The description, up to the first row or the end.
    while ((r = in.next()) && r->tag != kRow && r->tag != kEnd) {
        switch (r->tag) {
        case kVersion: info.version = asText(r->payload); break;
        case kCodePage: info.codePage = asText(r->payload); break;
        case kColumn: {
            if (r->payload.size() < 2 || info.columns.size() >= 4096) return damaged();
            ColumnInfo c;
            const unsigned stored = r->payload[0];
            const unsigned index = r->payload[1];
            if (stored > static_cast<unsigned>(Stored::Unusable)) return damaged();
            c.stored = static_cast<Stored>(stored);
            if (index < kLookupColumns.size()) c.canonical = kLookupColumns[index];
            else if (index != 255) return damaged();
            const std::string rest = asText(r->payload.subspan(2));
            const auto nul = rest.find('\0');
            if (nul == std::string::npos) return damaged();
            c.name = rest.substr(0, nul);
            c.sourceType = rest.substr(nul + 1);
            for (const ColumnInfo& seen : info.columns) {
                if (!c.canonical.empty() && seen.canonical == c.canonical) return damaged();
            }
            info.columns.push_back(std::move(c));
            break;
        }
        case kError: {
            if (r->payload.empty() || r->payload[0] > static_cast<unsigned>(LoadCause::Damaged)) return damaged();
            return loadError(static_cast<LoadCause>(r->payload[0]), asText(r->payload.subspan(1)));
        }
        default: return damaged();
        }
    }
    if (!r) return damaged();

    ValveTable::Builder builder(std::move(info));
    if (builder.error()) return *builder.error();
    const std::size_t columns = builder.columnCount();
    std::vector<Cell> cells(columns);
    while (r && r->tag == kRow) {
        for (std::size_t i = 0; i < columns; ++i) {
            const std::optional<Record> c = in.next();
            if (!c) return damaged();
            switch (c->tag) {
            case kNull: cells[i] = std::monostate{}; break;
            case kInteger:
                if (c->payload.size() != 8) return damaged();
                cells[i] = static_cast<std::int64_t>(fromLe64(c->payload));
                break;
            case kReal:
                if (c->payload.size() != 8) return damaged();
                cells[i] = std::bit_cast<double>(fromLe64(c->payload));
                break;
            case kText: cells[i] = asText(c->payload); break;
            default: return damaged();
            }
        }
        if (!builder.add(cells)) return *builder.error();
        r = in.next();
    }
    if (r && r->tag == kError) {
        if (r->payload.empty() || r->payload[0] > static_cast<unsigned>(LoadCause::Damaged)) return damaged();
        return loadError(static_cast<LoadCause>(r->payload[0]), asText(r->payload.subspan(1)));
    }
    if (!r || r->tag != kEnd || in.next()) return damaged();
    return builder.finish(stamp);
}

} // namespace catalogue::access_stream
