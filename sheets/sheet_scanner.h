#pragma once
// A worksheet's XML read by a scanner of our own instead of expat: the sheet
// is by far the largest part of a workbook, and expat spends some 125
// instructions a byte on it where a search for the next '<' spends a few.
// The scanner gives the same events through the same push interface as
// XmlParser (names without their prefix, entities and character references
// decoded, line ends and attribute blanks normalised), holds the part to the
// same bounds and refuses what expat refuses in expat's words: a tag that does
// not close or match, undeclared prefixes, duplicate attributes, unknown
// entities, bytes that are no UTF-8 or no XML character, a document type.
// Pieces may split the XML anywhere, down to one byte each. It reads UTF-8
// only: a part that starts in UTF-16 goes to expat (sheetParser).

#include "xml_parser.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sheets {

class SheetScanner final : public XmlPush {
public:
    explicit SheetScanner(XmlHandler& handler);

    Status feed(std::string_view data, bool last) override;
    Status resume() override;
    void pause() override { m_pauseAsked = true; }
    void abort() override { m_aborted = true; }
    std::string error() const override;

private:
    // What one step over the buffer came to.
    enum class Step { Went, More, Failed };
    Status run();
    Status finish();
    Step retry();
    Step step();
    Step text();
    Step cdata();
    Step markup();
    Step startTag();
    Step endTag();
    Step comment();
    Step instruction();

    // Hands text [from, to) of the buffer to the handler, decoded in place.
    // `plain` when it holds nothing to decode.
    bool deliver(std::size_t from, std::size_t to, bool raw, bool plain);
    // Decodes [from, to) onto `out`; false after fail(), what came before
    // the fault decoded.
    bool decode(std::size_t from, std::size_t to, bool attribute, std::string& out);
    // Where text ending at `end` that may go on in the next piece can be cut
    // safely: not inside a reference, a character, a line end or a "]]>".
    std::size_t safeEnd(std::size_t from, std::size_t end, bool cdata) const;
    // Whether [from, to) holds only characters, by what validate() found.
    bool checkChars(std::size_t from, std::size_t to);
    // Looks over each piece once as it comes for bytes that are no UTF-8 or
    // no XML character: the first is told when the token holding it is read.
    void validate();
    // Takes the prefixes a tag with a prefixed name declares; expat's fault
    // with its names or declarations, 0 when none.
    int declare(std::string_view element, std::size_t depth);
    void undeclare(std::size_t depth)
    {
        if (!m_prefixes.empty()) undeclareAt(depth);
    }
    void undeclareAt(std::size_t depth);
    std::string_view uriOf(std::string_view prefix) const;  // empty when not bound
    bool fail(int code, std::size_t at);
    bool refuse(XmlRefusal why, std::size_t at);
    unsigned long lineAt(std::size_t at) const;
    unsigned long lineEnds(std::size_t from, std::size_t to) const;

    struct Attribute {
        std::size_t name, nameEnd, value, valueEnd;
        bool decoded;  // holds a reference or a blank to normalise
        std::size_t copiedName = 0, copiedValue = 0, copiedValueEnd = 0;  // in m_scratch
    };
    std::string_view valueOf(const Attribute& a) const;

    XmlHandler& m_handler;
    std::string m_buffer;
    std::size_t m_pos = 0;        // what is parsed of the buffer
    std::size_t m_waitFrom = 0;   // a token is incomplete: no '>' in the buffer before this
    unsigned long m_lines = 0;    // line ends in what was dropped from the buffer
    unsigned long m_linesLooked = 0;  // line ends in what validate() looked over
    unsigned long long m_dropped = 0;
    unsigned long long m_docStart = 0;  // where the document starts, past a byte order mark
    bool m_last = false;
    bool m_started = false;       // past a byte order mark
    bool m_inCdata = false;
    bool m_rootSeen = false, m_rootClosed = false;
    bool m_pauseAsked = false, m_aborted = false;
    int m_code = 0;  // expat's XML_Error for what is wrong, 0 when nothing
    XmlRefusal m_refusal = XmlRefusal::None;
    unsigned long m_errorLine = 0;
    // The open elements' names as written, end to end, and where each starts.
    std::string m_open;
    std::vector<std::size_t> m_openAt;
    // Namespace prefixes declared, each with the depth of its element.
    struct Prefix {
        std::string prefix, uri;
        std::size_t depth;
    };
    std::vector<Prefix> m_prefixes;
    std::size_t m_prefixBytes = 0;
    std::vector<Attribute> m_attributes;
    std::string m_scratch;  // text and values decoded, the buffer left as it came
    bool m_copied = false;  // the tag's attributes are in m_scratch
    std::size_t m_validTo = 0;                        // looked over up to here
    std::size_t m_badAt = std::string_view::npos;     // the first byte that is no character  // where decode() had come to when it failed
    std::vector<const char*> m_given;
};

// The reader of a worksheet that starts with `first`: the scanner, or expat
// for a sheet in UTF-16.
std::unique_ptr<XmlPush> sheetParser(XmlHandler& handler, std::string_view first);

} // namespace sheets
