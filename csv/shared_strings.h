#pragma once
// A workbook's table of shared texts, held in one block exactly the size of
// the XML part it comes from: the texts end to end from the front, where each
// ends (4 bytes) from the back. Every item takes at least 5 bytes of XML
// ("<si/>") and its text never more bytes than the XML that holds it, so the
// two ends cannot meet, and the table costs no more memory than its part,
// however its texts are shaped.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace csv {

class SharedStrings {
public:
    // Room for a part of `bytes` bytes; what was held before is dropped.
    void reserve(std::size_t bytes);
    // False when the text does not fit in what is left.
    bool add(std::string_view text);
    std::optional<std::string_view> at(std::size_t index) const;
    std::size_t size() const { return m_count; }

private:
    std::size_t endOf(std::size_t index) const;

    std::unique_ptr<char[]> m_block;
    std::size_t m_capacity = 0;
    std::size_t m_textEnd = 0;
    std::size_t m_count = 0;
};

} // namespace csv
