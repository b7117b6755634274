#pragma once
// The rows of a catalogue as the lookup holds them, one at a time, for the
// tools that list or check a catalogue without asking SQL of it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace catalogue {

class ValveTable;

// One value of table valve, with the type it has in the copy (kv of an Access
// Single is the single's exact value as a Real).
struct Value {
    enum class Kind { Null, Integer, Real, Text, Blob };
    Kind kind = Kind::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes;  // Text (UTF-8) and Blob

    // The value as the lookup shows a model: a text as stored (an empty one
    // stays empty), a number in the forms runtime's number-to-text form ("63",
    // not "63.0"). Nothing for a Null or a blob.
    std::optional<std::string> text() const;
};

// The columns the lookup reads, in the order of vocab::kLookupColumns (Null
// where the file has no such column), and the file's own after them.
struct ListedRow {
    std::array<Value, 4> lookup;
    std::vector<Value> own;
};

enum class OwnColumns { Left, Listed };

// Why a listing stopped before its end.
struct ListingFault {
    enum class Where {
        Copy,       // the lookup's copy cannot be read
        Open,       // the file, for its own columns, cannot be opened
        Query,      // table valve of the file cannot be read
        Changed,    // the file has fewer rows than the copy: it changed since
        Row,        // a row of the file cannot be read
    };
    Where where = Where::Copy;
    std::string said;  // SQLite's words
};

class RowListing {
public:
    RowListing();
    RowListing(RowListing&&) noexcept;
    RowListing& operator=(RowListing&&) noexcept;
    ~RowListing();

    // The names of the file's own columns as it spells them, in file order.
    const std::vector<std::string>& ownNames() const;
    // The next row; false after the last and on a fault.
    bool next(ListedRow& row);
    // Set when the listing could not start or stopped on a fault.
    const std::optional<ListingFault>& fault() const;

private:
    friend class Catalogue;
    struct State;
    RowListing(const ValveTable& table, const std::filesystem::path& file, OwnColumns own);
    std::unique_ptr<State> m;
};

// Rows that look meant to be found but that no lookup finds. The row numbers
// count from 1 in file order; "first" is the first met in the copy's index.
struct StrayRows {
    // A Real kv close to a standard Kv (within a millionth of it) but not equal.
    std::size_t nearKv = 0;
    std::int64_t firstNearRow = 0;
    double firstNearKv = 0;
    // A 类型 that is none of the three names, trailing blanks aside, or Null.
    std::size_t otherType = 0;
    std::int64_t firstOtherRow = 0;
    std::optional<std::string> firstOtherType;  // as Value::text gives it
};

} // namespace catalogue
