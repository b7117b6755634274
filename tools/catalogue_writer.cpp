#include "tools/catalogue_writer.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

namespace tools {

namespace {

std::string systemError(const std::string& what) { return what + ": " + std::strerror(errno); }

// The temporary file: created unique beside the target, removed on the way out
// unless it has been renamed into place.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::filesystem::path& target)
    {
        std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".partial-XXXXXX")).string();
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) throw BuildError(systemError("cannot create a file in " + target.parent_path().string()));
        m_path = pattern;
        // mkstemp makes it private to its owner; a catalogue is for everyone
        // the umask lets read it.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        const bool ok = ::fchmod(fd, 0666 & ~mask) == 0;
        ::close(fd);
        if (!ok) {
            remove();
            throw BuildError(systemError("cannot set the permissions of " + m_path.string()));
        }
    }
    ~TemporaryFile() { remove(); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const { return m_path; }

    void moveTo(const std::filesystem::path& target, bool replace)
    {
        if (!replace) {
#ifdef RENAME_NOREPLACE
            if (::renameat2(AT_FDCWD, m_path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
                m_path.clear();
                return;
            }
            if (errno == EEXIST) throw BuildError(target.string() + " exists; give --force to replace it");
            if (errno != EINVAL && errno != ENOSYS) throw BuildError(systemError("cannot rename to " + target.string()));
#endif
            // The file system cannot refuse a replacement itself: look first.
            std::error_code ec;
            if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
                throw BuildError(target.string() + " exists; give --force to replace it");
            }
        }
        if (std::rename(m_path.c_str(), target.c_str()) != 0) {
            throw BuildError(systemError("cannot rename to " + target.string()));
        }
        m_path.clear();
    }

private:
    void remove()
    {
        if (m_path.empty()) return;
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
        m_path.clear();
    }

    std::filesystem::path m_path;
};

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Prepared = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

void check(sqlite3* db, int rc, const char* doing)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE) throw BuildError(std::string(doing) + ": " + sqlite3_errmsg(db));
}

void bindText(sqlite3* db, sqlite3_stmt* stmt, int index, const std::string& text)
{
    check(db, sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT),
          "cannot store a row");
}

void fill(sqlite3* db, const std::vector<CatalogueRow>& rows, const BuildOptions& options)
{
    // No rollback journal: a build that fails is thrown away whole.
    check(db, sqlite3_exec(db, "PRAGMA journal_mode=OFF; BEGIN", nullptr, nullptr, nullptr), "cannot start");
    check(db, sqlite3_exec(db, std::string(kCatalogueSchema).c_str(), nullptr, nullptr, nullptr),
          "cannot create the table");
    sqlite3_stmt* raw = nullptr;
    // SQLite turns the text into the number itself, with the same reading it
    // gives the number in a lookup's query.
    check(db, sqlite3_prepare_v2(db, "INSERT INTO valve VALUES (?1, CAST(?2 AS REAL), ?3, ?4)", -1, &raw, nullptr),
          "cannot store rows");
    const Prepared insert(raw);
    for (const CatalogueRow& row : rows) {
        if (options.interrupted()) throw BuildInterrupted();
        bindText(db, raw, 1, row.type);
        bindText(db, raw, 2, row.kv);
        bindText(db, raw, 3, row.valveBodyModel);
        bindText(db, raw, 4, row.actuatorModel);
        check(db, sqlite3_step(raw), "cannot store a row");
        sqlite3_reset(raw);
    }
    if (options.interrupted()) throw BuildInterrupted();
    check(db, sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), "cannot write the file");
}

} // namespace

void writeCatalogue(const std::vector<CatalogueRow>& rows, const std::filesystem::path& target,
                    const BuildOptions& options)
{
    std::error_code ec;
    // Absolute, so that SQLite never takes a name beginning with "file:" for a URI.
    const std::filesystem::path out = std::filesystem::absolute(target, ec);
    if (ec) throw BuildError("cannot resolve " + target.string() + ": " + ec.message());
    if (!options.force && std::filesystem::exists(std::filesystem::symlink_status(out, ec))) {
        throw BuildError(target.string() + " exists; give --force to replace it");
    }
    TemporaryFile temporary(out);
    {
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(temporary.path().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        Database db(raw);
        if (rc != SQLITE_OK) throw BuildError("cannot open " + temporary.path().string() + ": " + sqlite3_errstr(rc));
        fill(raw, rows, options);
        if (sqlite3_close(db.release()) != SQLITE_OK) throw BuildError("cannot close the new catalogue");
    }
    if (options.interrupted()) throw BuildInterrupted();
    temporary.moveTo(out, options.force);
}

} // namespace tools
