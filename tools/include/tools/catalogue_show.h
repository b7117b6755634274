#pragma once
// Listing a catalogue as CSV, in the form the build reads back.

#include <filesystem>
#include <ostream>
#include <stdexcept>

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

} // namespace tools
