/*
 * Opens a zip archive through libzip, from a path or from bytes in memory, and hands out its
 * entries as streams that unpack piece by piece. Both ways of opening end in the same entry count
 * check, and both ways of getting an entry go through opened(), which judges the directory's
 * figures before a byte is unpacked. ZipEntry::read() then counts what really comes out and holds
 * it to those figures. An entry reads through the archive's handle, so the archive has to outlive
 * the reading. Failures found here are thrown as ArchiveFault with a message for the user.
 */
#include "zip_archive.h"

#include "text/path.h"
#include "text/quoting.h"
#include "sheets/xlsx_reader.h"

#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <new>
#include <vector>

namespace sheets {

namespace {

// An .xlsx holds a dozen or so entries; a thousand times that is no workbook.
constexpr std::uint64_t kMaxEntries = 10'000;
constexpr std::uint64_t kMaxRatio = XlsxLimits::kPackRatio;
constexpr std::uint64_t kRatioFrom = XlsxLimits::kPackRatioFromBytes;

// What a file that libzip finds no archive in is, by its first bytes: a zip
// whose directory at the end is gone, or an OLE compound file, which is what
// both Excel 97-2003 and Excel's password protection write.
constexpr std::string_view kZipEntryStart = "PK\x03\x04";
// At 8 bytes the longer of the two signatures, so its length decides how much of the start
// openFile() and openBytes() pass on. A longer signature would need that amount raised.
constexpr std::string_view kCompoundFileStart = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// An empty or very short start matches neither signature and gets the general message.
text::Message noArchive(std::string_view start)
{
    if (start.starts_with(kZipEntryStart)) {
        return text::msg("a damaged workbook: the zip archive's directory at its end is missing or cut short (a copy "
                         "or download that did not finish?)");
    }
    if (start.starts_with(kCompoundFileStart)) {
        return text::msg("not an .xlsx workbook but an Excel 97-2003 (.xls) or a password-protected one: save it in "
                         "Excel as an .xlsx workbook without a password");
    }
    return text::msg("not an .xlsx workbook (no zip archive)");
}

// Only ZIP_ER_NOZIP looks at the start; for the other codes it may be left out.
text::Message openError(int code, std::string_view start = {})
{
    switch (code) {
    case ZIP_ER_NOZIP: return noArchive(start);
    case ZIP_ER_NOENT: return text::msg("no such file");
    case ZIP_ER_OPEN:
    case ZIP_ER_READ: return text::msg("the file cannot be read");
    case ZIP_ER_MEMORY: return text::msg("out of memory");
    default: break;
    }
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // The text belongs to the error object, so it is copied into a string before zip_error_fini()
    // releases it.
    text::Message message = text::msg("a damaged workbook ({0})", {std::string(zip_error_strerror(&error))});
    zip_error_fini(&error);
    return message;
}

// Why a part is refused for its unpacked size.
text::Message tooLarge(const std::string& part, std::uint64_t limit)
{
    return text::msg("{0} unpacks to more than {1} MiB; refused", {part, std::to_string(limit / (1024 * 1024))});
}

} // namespace

text::Message damaged(text::Message what) { return text::msg("a damaged workbook: {0}", {std::move(what)}); }

// State for unpacking a deflated entry here instead of in libzip. It is neither copied nor moved,
// because zlib's internal state points back at its z_stream; a ZipEntry holds it by pointer and so
// can still move.
struct ZipEntry::Inflating {
    z_stream stream{};
    std::vector<unsigned char> packed = std::vector<unsigned char>(64 * 1024);
    bool ended = false;
    Inflating()
    {
        // Negative window bits mean bare deflate data, without zlib's header and trailer, which is
        // how a zip stores it.
        if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) throw std::bad_alloc();
    }
    ~Inflating() { inflateEnd(&stream); }
    Inflating(const Inflating&) = delete;
    Inflating& operator=(const Inflating&) = delete;
};

ZipEntry::ZipEntry(zip_file_t* file, std::string name, std::uint64_t limit, std::uint64_t declared,
                   std::unique_ptr<Inflating> raw)
    : m_file(file), m_raw(std::move(raw)), m_name(std::move(name)), m_limit(limit), m_declared(declared)
{
}

ZipEntry::ZipEntry(ZipEntry&& other) noexcept
    : m_file(other.m_file), m_raw(std::move(other.m_raw)), m_name(std::move(other.m_name)), m_limit(other.m_limit),
      m_declared(other.m_declared), m_read(other.m_read)
{
    // Only one of the two may close the file; the destructor skips a null one.
    other.m_file = nullptr;
}

ZipEntry::~ZipEntry()
{
    if (m_file) zip_fclose(m_file);
}

// Fills the buffer unless the deflate stream ends first, so for a nonzero size a result of 0 means
// the end. Packed bytes left over stay in raw.packed, with next_in pointing at them, for the next
// call.
std::size_t ZipEntry::inflated(char* buffer, std::size_t size)
{
    Inflating& raw = *m_raw;
    raw.stream.next_out = reinterpret_cast<unsigned char*>(buffer);
    // zlib counts in a uInt, where a size of 4 GiB would wrap to 0. Capped at 1 GiB, a larger
    // request just gets a shorter read.
    raw.stream.avail_out = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
    const uInt room = raw.stream.avail_out;
    while (raw.stream.avail_out > 0 && !raw.ended) {
        if (raw.stream.avail_in == 0) {
            const zip_int64_t n = zip_fread(m_file, raw.packed.data(), raw.packed.size());
            if (n < 0) {
                throw ArchiveFault(damaged(text::msg("{0} cannot be unpacked ({1})",
                                                     {m_name, zip_error_strerror(zip_file_get_error(m_file))})));
            }
            // The packed bytes ran out before deflate's own end mark, so the entry is incomplete.
            if (n == 0) throw ArchiveFault(damaged(text::msg("{0} cannot be unpacked ({1})", {m_name, "cut short"})));
            raw.stream.next_in = raw.packed.data();
            raw.stream.avail_in = static_cast<uInt>(n);
        }
        const int rc = inflate(&raw.stream, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            raw.ended = true;
        } else if (rc != Z_OK) {
            throw ArchiveFault(damaged(text::msg("{0} cannot be unpacked ({1})",
                                                 {m_name, raw.stream.msg ? raw.stream.msg : "not deflated data"})));
        }
    }
    return room - raw.stream.avail_out;
}

std::size_t ZipEntry::read(char* buffer, std::size_t size)
{
    const zip_int64_t n = m_raw ? static_cast<zip_int64_t>(inflated(buffer, size)) : zip_fread(m_file, buffer, size);
    if (n < 0) {
        throw ArchiveFault(damaged(text::msg("{0} cannot be unpacked ({1})",
                                             {m_name, zip_error_strerror(zip_file_get_error(m_file))})));
    }
    // For a raw entry libzip sees only packed bytes, so there the comparison with m_declared is
    // what holds the output to the header's size.
    m_read += static_cast<std::uint64_t>(n);
    // The header's size is what libzip stops at; the check stays in case it
    // ever trusts the stream instead.
    if (m_read > m_declared) throw ArchiveFault(damaged(text::msg("{0} is longer than its header says", {m_name})));
    if (m_read > m_limit) throw ArchiveFault(tooLarge(m_name, m_limit));
    return static_cast<std::size_t>(n);
}

// The bytes sit behind a pointer because libzip keeps their address: moving a short std::string
// itself could move its characters.
ZipArchive::ZipArchive(zip_t* zip, std::unique_ptr<std::string> bytes) : m_zip(zip), m_bytes(std::move(bytes))
{
}

ZipArchive::ZipArchive(ZipArchive&& other) noexcept : m_zip(other.m_zip), m_bytes(std::move(other.m_bytes))
{
    other.m_zip = nullptr;
}

ZipArchive::~ZipArchive()
{
    // Runs before m_bytes is destroyed, as the handle may still refer to those bytes. Discarding
    // closes without writing anything.
    if (m_zip) zip_discard(m_zip);
}

ZipArchive ZipArchive::openFile(const std::string& path)
{
    if (const auto why = unseekable(path)) throw ArchiveFault(*why);
    int code = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!zip) {
        std::string start(kCompoundFileStart.size(), '\0');
        std::ifstream file(text::pathOf(path), std::ios::binary);
        file.read(start.data(), static_cast<std::streamsize>(start.size()));
        // A file shorter than the signature, or one that did not open, leaves only what was read,
        // possibly nothing.
        start.resize(static_cast<std::size_t>(file.gcount()));
        throw ArchiveFault(openError(code, start));
    }
    // Owned before the check, so that a throw from check() still closes the handle.
    ZipArchive archive(zip, nullptr);
    archive.check();
    return archive;
}

ZipArchive ZipArchive::openBytes(std::string bytes)
{
    auto owned = std::make_unique<std::string>(std::move(bytes));
    zip_error_t error;
    zip_error_init(&error);
    // The 0 tells libzip not to free the data, which stays with owned.
    zip_source_t* source = zip_source_buffer_create(owned->data(), owned->size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        throw ArchiveFault(openError(ZIP_ER_MEMORY));
    }
    zip_t* zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!zip) {
        const int code = zip_error_code_zip(&error);
        // A failed open leaves the source with the caller; after a successful one it belongs to
        // the archive.
        zip_source_free(source);
        zip_error_fini(&error);
        throw ArchiveFault(openError(code, std::string_view(*owned).substr(0, kCompoundFileStart.size())));
    }
    zip_error_fini(&error);
    ZipArchive archive(zip, std::move(owned));
    archive.check();
    return archive;
}

void ZipArchive::check() const
{
    if (static_cast<std::uint64_t>(zip_get_num_entries(m_zip, 0)) > kMaxEntries) {
        throw ArchiveFault(text::msg("not an .xlsx workbook: more than {0} entries", {std::to_string(kMaxEntries)}));
    }
}

bool ZipArchive::has(const std::string& name) const { return zip_name_locate(m_zip, name.c_str(), 0) >= 0; }

ZipEntry ZipArchive::open(const std::string& name, std::uint64_t limit) const { return opened(name, limit, true); }

// Differs from open() only for deflated entries, which are unpacked here without libzip's checksum
// test. The refusals in opened() apply to both.
ZipEntry ZipArchive::look(const std::string& name, std::uint64_t limit) const { return opened(name, limit, false); }

ZipEntry ZipArchive::opened(const std::string& name, std::uint64_t limit, bool checked) const
{
    const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), 0);
    // A name may come from the workbook's own relationships: outside text.
    const std::string shown = text::escaped(name);
    if (index < 0) throw ArchiveFault(text::msg("not an .xlsx workbook: {0} is missing", {shown}));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) ||
        !(st.valid & ZIP_STAT_COMP_SIZE)) {
        throw ArchiveFault(damaged(text::msg("{0} has no size", {shown})));
    }
    if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) {
        throw ArchiveFault(text::msg("an encrypted workbook: {0} cannot be read", {shown}));
    }
    if (st.size > limit) throw ArchiveFault(tooLarge(shown, limit));
    // More than kMaxRatio times is more than that many times, not kMaxRatio + 1.
    const zip_uint64_t packedAtLeast = st.size / kMaxRatio + (st.size % kMaxRatio != 0);
    // The packed minimum is rounded up by division, which cannot overflow as a multiplication
    // could. Were the ratio 100, 1001 bytes would need 10 + 1 = 11 packed: 10 is refused, 11
    // passes.
    if (st.size > kRatioFrom && st.comp_size < packedAtLeast) {
        throw ArchiveFault(text::msg("refused as a zip bomb: {0} unpacks to more than {1} times its packed size",
                                     {shown, std::to_string(kMaxRatio)}));
    }
    const bool raw = !checked && (st.valid & ZIP_STAT_COMP_METHOD) && st.comp_method == ZIP_CM_DEFLATE;
    zip_file_t* file = zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), raw ? ZIP_FL_COMPRESSED : 0);
    if (!file) {
        throw ArchiveFault(damaged(text::msg("{0} cannot be opened ({1})", {shown, zip_error_strerror(zip_get_error(m_zip))})));
    }
    std::unique_ptr<ZipEntry::Inflating> inflating;
    if (raw) {
        try {
            inflating = std::make_unique<ZipEntry::Inflating>();
        } catch (...) {
            // No ZipEntry owns the file yet, so it is closed by hand.
            zip_fclose(file);
            throw;
        }
    }
    return ZipEntry(file, shown, limit, st.size, std::move(inflating));
}

} // namespace sheets
