#pragma once
// Listing a catalogue as CSV, in the form the build reads back.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <ostream>
#include <stdexcept>

namespace catalogue {
class ValveTable;
}

namespace tools {

class ShowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The header and every row of table valve in the order a lookup meets them.
// A Null is written as an empty field and an empty text as "", so that the
// two stay apart; kv is written as the shortest text that reads back as the
// same number. Opens the file as the lookup does, read-only; throws ShowError
// when it is no catalogue. For a terminal, control characters in the data are
// shown as escapes.
void showCatalogue(const std::filesystem::path& file, std::ostream& out, bool terminal = false);

// The catalogue FILE read as a lookup reads it; throws ShowError naming the
// reason when it cannot be.
std::unique_ptr<catalogue::ValveTable> readCatalogue(const std::filesystem::path& file);

// The rows of FILE in the CSV form of show when FILE is a catalogue (SQLite
// or Access, told by its content), so that build can take one as its input;
// nothing when FILE is no catalogue. Throws ShowError when it is one that
// cannot be read.
std::optional<std::string> catalogueAsCsv(const std::filesystem::path& file);

} // namespace tools
