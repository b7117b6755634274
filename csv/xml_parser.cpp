#include "xml_parser.h"

#include <cstring>

namespace csv {

namespace {

constexpr char kNamespaceSeparator = '\x01';

} // namespace

std::string_view localName(const char* name)
{
    const char* sep = std::strrchr(name, kNamespaceSeparator);
    return sep ? sep + 1 : name;
}

const char* attribute(const char** attributes, std::string_view name)
{
    for (const char** a = attributes; *a; a += 2) {
        if (localName(a[0]) == name) return a[1];
    }
    return nullptr;
}

XmlParser::XmlParser(XmlHandler& handler)
    : m_parser(XML_ParserCreateNS("UTF-8", kNamespaceSeparator)), m_handler(handler)
{
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(
        m_parser,
        [](void* self, const char* name, const char** attributes) {
            auto* parser = static_cast<XmlParser*>(self);
            parser->m_sinceEvent = 0;
            parser->m_handler.start(localName(name), attributes);
        },
        [](void* self, const char* name) {
            auto* parser = static_cast<XmlParser*>(self);
            parser->m_sinceEvent = 0;
            parser->m_handler.end(localName(name));
        });
    XML_SetCharacterDataHandler(m_parser, [](void* self, const char* data, int length) {
        auto* parser = static_cast<XmlParser*>(self);
        parser->m_sinceEvent = 0;
        parser->m_handler.text(std::string_view(data, static_cast<std::size_t>(length)));
    });
    // A workbook part never declares a document type; one that does is refused
    // before any entity in it could be defined.
    XML_SetStartDoctypeDeclHandler(m_parser, [](void* self, const char*, const char*, const char*, int) {
        auto* parser = static_cast<XmlParser*>(self);
        parser->m_doctype = true;
        XML_StopParser(parser->m_parser, XML_FALSE);
    });
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
}

XmlParser::~XmlParser() { XML_ParserFree(m_parser); }

XmlParser::Status XmlParser::status(XML_Status s) const
{
    switch (s) {
    case XML_STATUS_OK: return Status::Done;
    case XML_STATUS_SUSPENDED: return Status::Paused;
    case XML_STATUS_ERROR: break;
    }
    return Status::Failed;
}

XmlParser::Status XmlParser::feed(std::string_view data, bool last)
{
    if (!data.empty()) {
        void* buffer = XML_GetBuffer(m_parser, static_cast<int>(data.size()));
        if (!buffer) return Status::Failed;
        std::memcpy(buffer, data.data(), data.size());
    }
    m_sinceEvent += data.size();
    const Status s = status(XML_ParseBuffer(m_parser, static_cast<int>(data.size()), last));
    if (s == Status::Done && m_sinceEvent > kMaxToken) {
        m_tokenTooLong = true;
        return Status::Failed;
    }
    return s;
}

XmlParser::Status XmlParser::resume() { return status(XML_ResumeParser(m_parser)); }

void XmlParser::pause() { XML_StopParser(m_parser, XML_TRUE); }

void XmlParser::abort() { XML_StopParser(m_parser, XML_FALSE); }

std::string XmlParser::error() const
{
    if (m_doctype) return "the XML declares a document type, which a workbook never does";
    if (m_tokenTooLong) return "an XML tag, attribute or comment longer than 4 MiB; refused";
    return std::string(XML_ErrorString(XML_GetErrorCode(m_parser))) + " at XML line " +
           std::to_string(XML_GetCurrentLineNumber(m_parser));
}

} // namespace csv
