#pragma once
// Expat behind a small push interface for the parts of a workbook: element
// names without their namespace, no document type declarations (so no
// entities and nothing fetched), no token (a tag, an attribute, a comment)
// longer than kMaxToken, which expat would otherwise hold whole, and parsing
// that can pause after an element so that a sheet is read one row at a time.

#include <expat.h>

#include <string>
#include <string_view>

namespace csv {

class XmlHandler {
public:
    virtual ~XmlHandler() = default;
    // attributes: name, value, name, value, ..., nullptr; names without namespace.
    virtual void start(std::string_view name, const char** attributes) = 0;
    virtual void end(std::string_view name) = 0;
    virtual void text(std::string_view data) = 0;
};

// The value of an attribute by its name without namespace, or nullptr.
const char* attribute(const char** attributes, std::string_view name);

// The part of a namespaced name after its namespace.
std::string_view localName(const char* name);

class XmlParser {
public:
    enum class Status { Done, Paused, Failed };
    static constexpr std::size_t kMaxToken = 4 * 1024 * 1024;

    explicit XmlParser(XmlHandler& handler);
    ~XmlParser();
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    // Parses the next piece of the document (`last` for the final one).
    Status feed(std::string_view data, bool last);
    // Goes on after pause(); Done when the piece given last is used up.
    Status resume();

    // From inside a handler: stop after the current event (resume() goes on),
    // or stop for good (feed() and resume() answer Failed).
    void pause();
    void abort();

    // For Failed not caused by abort(): what expat found, and where.
    std::string error() const;

private:
    Status status(XML_Status s) const;

    XML_Parser m_parser;
    XmlHandler& m_handler;
    bool m_doctype = false;
    bool m_tokenTooLong = false;
    std::size_t m_sinceEvent = 0;  // bytes given since expat last reported anything
};

} // namespace csv
