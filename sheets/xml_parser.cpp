#include "xml_parser.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace sheets {

namespace {

constexpr char kNamespaceSeparator = '\x01';

// Each block expat gets carries the budget it is charged to and its size, so
// that a reallocation or a release needs no look-up.
struct alignas(std::max_align_t) BlockHead {
    void* budget;
    std::size_t size;
};

} // namespace

// Expat's allocation calls carry no context, so the budget of the parser
// whose expat call is running is held for the length of that call, on this
// thread only.
class XmlParser::Charging {
public:
    explicit Charging(Budget& budget) : m_previous(t_current) { t_current = &budget; }
    ~Charging() { t_current = m_previous; }
    Charging(const Charging&) = delete;
    Charging& operator=(const Charging&) = delete;
    static Budget* current() { return t_current; }

private:
    static thread_local Budget* t_current;
    Budget* m_previous;
};

thread_local XmlParser::Budget* XmlParser::Charging::t_current = nullptr;

void* XmlParser::allocate(std::size_t size)
{
    Budget* budget = Charging::current();
    if (budget && size > kMaxMemory - budget->used) {
        budget->exceeded = true;
        return nullptr;
    }
    auto* head = static_cast<BlockHead*>(std::malloc(sizeof(BlockHead) + size));
    if (!head) return nullptr;
    head->budget = budget;
    head->size = size;
    if (budget) budget->used += size;
    return head + 1;
}

void* XmlParser::reallocate(void* block, std::size_t size)
{
    if (!block) return allocate(size);
    BlockHead* head = static_cast<BlockHead*>(block) - 1;
    auto* budget = static_cast<Budget*>(head->budget);
    if (budget && size > head->size && size - head->size > kMaxMemory - budget->used) {
        budget->exceeded = true;
        return nullptr;
    }
    auto* grown = static_cast<BlockHead*>(std::realloc(head, sizeof(BlockHead) + size));
    if (!grown) return nullptr;
    if (budget) budget->used = budget->used - grown->size + size;
    grown->size = size;
    return grown + 1;
}

void XmlParser::release(void* block)
{
    if (!block) return;
    BlockHead* head = static_cast<BlockHead*>(block) - 1;
    if (auto* budget = static_cast<Budget*>(head->budget)) budget->used -= head->size;
    std::free(head);
}

std::string_view localName(const char* name)
{
    // One pass over a name of a few bytes, with no call to find its end first.
    const char* local = name;
    const char* p = name;
    for (; *p; ++p) {
        if (*p == kNamespaceSeparator) local = p + 1;
    }
    return std::string_view(local, static_cast<std::size_t>(p - local));
}

const char* attribute(const char** attributes, std::string_view name)
{
    for (const char** a = attributes; *a; a += 2) {
        if (localName(a[0]) == name) return a[1];
    }
    return nullptr;
}

XmlParser::XmlParser(XmlHandler& handler) : m_parser(nullptr), m_handler(handler)
{
    static constexpr XML_Memory_Handling_Suite kSuite = {&XmlParser::allocate, &XmlParser::reallocate,
                                                         &XmlParser::release};
    {
        const Charging charging(m_budget);
        m_parser = XML_ParserCreate_MM("UTF-8", &kSuite, &kNamespaceSeparator);
    }
    if (!m_parser) throw std::bad_alloc();
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(
        m_parser,
        [](void* self, const char* name, const char** attributes) {
            auto* parser = static_cast<XmlParser*>(self);
            if (!parser->fits()) return;
            if (++parser->m_depth > kMaxDepth) return parser->refuse(Refusal::TooDeep);
            parser->m_handler.start(localName(name), attributes);
        },
        [](void* self, const char* name) {
            auto* parser = static_cast<XmlParser*>(self);
            if (!parser->fits()) return;
            --parser->m_depth;
            parser->m_handler.end(localName(name));
        });
    XML_SetCharacterDataHandler(m_parser, [](void* self, const char* data, int length) {
        auto* parser = static_cast<XmlParser*>(self);
        parser->m_handler.text(std::string_view(data, static_cast<std::size_t>(length)));
    });
    // Comments, processing instructions and the XML declaration: tokens too,
    // held whole until they end. (The expanding form keeps entities as they are.)
    XML_SetDefaultHandlerExpand(m_parser, [](void* self, const char*, int) { static_cast<XmlParser*>(self)->fits(); });
    // A workbook part never declares a document type; one that does is refused
    // before any entity in it could be defined.
    XML_SetStartDoctypeDeclHandler(m_parser, [](void* self, const char*, const char*, const char*, int) {
        static_cast<XmlParser*>(self)->refuse(Refusal::Doctype);
    });
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlParser::~XmlParser()
{
    if (m_parser) XML_ParserFree(m_parser);
}

bool XmlParser::fits()
{
    if (static_cast<std::size_t>(XML_GetCurrentByteCount(m_parser)) <= kMaxToken) return true;
    refuse(Refusal::TokenTooLong);
    return false;
}

void XmlParser::refuse(Refusal why)
{
    if (m_refusal == Refusal::None) m_refusal = why;
    XML_StopParser(m_parser, XML_FALSE);
}

XmlParser::Status XmlParser::status(XML_Status s)
{
    if (m_budget.exceeded && m_refusal == Refusal::None) m_refusal = Refusal::TooMuchMemory;
    if (m_refusal != Refusal::None) return Status::Failed;
    switch (s) {
    case XML_STATUS_OK: break;
    case XML_STATUS_SUSPENDED: return Status::Paused;
    case XML_STATUS_ERROR: return Status::Failed;
    }
    // Outside a handler, expat's position is just past what it has parsed;
    // what it holds beyond is the start of a token not yet complete.
    const XML_Index at = XML_GetCurrentByteIndex(m_parser);
    if (at >= 0 && m_given - static_cast<unsigned long long>(at) > kMaxToken) {
        m_refusal = Refusal::TokenTooLong;
        return Status::Failed;
    }
    return Status::Done;
}

XmlParser::Status XmlParser::feed(std::string_view data, bool last)
{
    const Charging charging(m_budget);
    if (!data.empty()) {
        void* buffer = XML_GetBuffer(m_parser, static_cast<int>(data.size()));
        if (!buffer) return status(XML_STATUS_ERROR);
        std::memcpy(buffer, data.data(), data.size());
    }
    m_given += data.size();
    return status(XML_ParseBuffer(m_parser, static_cast<int>(data.size()), last));
}

XmlParser::Status XmlParser::resume()
{
    const Charging charging(m_budget);
    return status(XML_ResumeParser(m_parser));
}

void XmlParser::pause() { XML_StopParser(m_parser, XML_TRUE); }

void XmlParser::abort() { XML_StopParser(m_parser, XML_FALSE); }

std::string refusalMessage(XmlRefusal why, unsigned long line)
{
    switch (why) {
    case XmlRefusal::None: break;
    case XmlRefusal::Doctype: return "the XML declares a document type, which a workbook never does";
    case XmlRefusal::TokenTooLong:
        return "an XML tag, attribute or comment longer than " + std::string(XmlParser::kMaxTokenText) + "; refused";
    case XmlRefusal::TooDeep:
        return "XML elements nested more than " + std::to_string(XmlParser::kMaxDepth) + " deep at XML line " +
               std::to_string(line) + "; refused";
    case XmlRefusal::TooMuchMemory:
        return "XML needs more than " + std::string(XmlParser::kMaxMemoryText) +
               " to parse (elements left open, or a great many different names); refused";
    }
    return {};
}

std::string XmlParser::error() const
{
    if (m_refusal != Refusal::None) return refusalMessage(m_refusal, XML_GetCurrentLineNumber(m_parser));
    return std::string(XML_ErrorString(XML_GetErrorCode(m_parser))) + " at XML line " +
           std::to_string(XML_GetCurrentLineNumber(m_parser));
}

} // namespace sheets
