#pragma once
// Expat behind a small push interface for the parts of a workbook (the
// worksheet itself has a scanner of its own behind the same interface,
// sheet_scanner.h): element names without their namespace, no document type
// declarations (so no entities and nothing fetched), and parsing that can
// pause after an element so that a sheet is read one row at a time. What expat holds of a part is
// bounded for the whole part, not per tag: no token (a tag, a comment) longer
// than kMaxToken, no element nested deeper than kMaxDepth, and all that expat
// allocates (open elements, every distinct name it has met, its buffer) within
// kMaxMemory; beyond any of them the part is refused.

#include <expat.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace sheets {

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

// What reads a part as it arrives, piece by piece, into an XmlHandler:
// expat for most parts, a scanner of our own for a worksheet's rows.
class XmlPush {
public:
    enum class Status { Done, Paused, Failed };
    virtual ~XmlPush() = default;
    // Parses the next piece of the document (`last` for the final one).
    virtual Status feed(std::string_view data, bool last) = 0;
    // Goes on after pause(); Done when the piece given last is used up.
    virtual Status resume() = 0;
    // From inside a handler: stop after the current event (resume() goes on),
    // or stop for good (feed() and resume() answer Failed).
    virtual void pause() = 0;
    virtual void abort() = 0;
    // For Failed not caused by abort(): what was found, and where.
    virtual std::string error() const = 0;
};

// The bounds every reader of a part holds it to, beyond well-formedness.
enum class XmlRefusal { None, Doctype, TokenTooLong, TooDeep, TooMuchMemory };
// Its message; `line` is where a refusal found at a place was found.
std::string refusalMessage(XmlRefusal why, unsigned long line);

class XmlParser final : public XmlPush {
public:
    static constexpr std::size_t kMaxToken = 1024 * 1024;
    static constexpr std::string_view kMaxTokenText = "1 MiB";
    // A workbook part nests a dozen elements deep at most.
    static constexpr std::size_t kMaxDepth = 256;
    static constexpr std::size_t kMaxMemory = 8 * 1024 * 1024;
    static constexpr std::string_view kMaxMemoryText = "8 MiB";

    explicit XmlParser(XmlHandler& handler);
    ~XmlParser() override;
    XmlParser(const XmlParser&) = delete;
    XmlParser& operator=(const XmlParser&) = delete;

    Status feed(std::string_view data, bool last) override;
    Status resume() override;
    void pause() override;
    void abort() override;
    std::string error() const override;

private:
    // What expat holds of memory for this parser.
    struct Budget {
        std::size_t used = 0;
        bool exceeded = false;
    };
    class Charging;
    static void* allocate(std::size_t size);
    static void* reallocate(void* block, std::size_t size);
    static void release(void* block);

    using Refusal = XmlRefusal;
    Status status(XML_Status s);
    // Whether the token expat reports (a tag, a comment) is within kMaxToken;
    // when not, the part is refused.
    bool fits();
    void refuse(Refusal why);

    Budget m_budget;
    XML_Parser m_parser;
    XmlHandler& m_handler;
    Refusal m_refusal = Refusal::None;
    std::size_t m_depth = 0;
    unsigned long long m_given = 0;  // bytes fed so far
};

} // namespace sheets
