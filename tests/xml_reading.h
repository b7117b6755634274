#pragma once
// What a reader of a sheet's XML gives, to hold the scanner to expat: the
// events in order, the text between two tags joined (expat cuts it where it
// likes), and how the reading ended, fed in pieces of a given size. Text that
// a fault cuts short is left out: a reader gives a piece of it or none.

#include "xml_parser.h"

#include <string>
#include <string_view>
#include <vector>

namespace sheets::testing {

struct XmlReading {
    std::vector<std::string> events;
    std::string outcome = "read";  // or the error
};

class XmlRecording final : public XmlHandler {
public:
    void start(std::string_view name, const char** a) override
    {
        flush();
        std::string e = "<" + std::string(name);
        for (; *a; a += 2) e += " " + std::string(localName(a[0])) + "=" + a[1];
        m_reading.events.push_back(e);
    }
    void end(std::string_view name) override
    {
        flush();
        m_reading.events.push_back("/" + std::string(name));
    }
    void text(std::string_view data) override { m_text += data; }

    // Reads the XML with the parser of type Parser in pieces of `piece` bytes.
    template <class Parser>
    static XmlReading read(std::string_view xml, std::size_t piece)
    {
        XmlRecording r;
        Parser parser(r);
        for (std::size_t at = 0;; at += piece) {
            const bool last = at >= xml.size();
            if (parser.feed(last ? std::string_view() : xml.substr(at, piece), last) == XmlPush::Status::Failed) {
                r.m_reading.outcome = parser.error();
                break;
            }
            if (last) break;
        }
        r.flush();
        auto& events = r.m_reading.events;
        if (r.m_reading.outcome != "read" && !events.empty() && events.back().starts_with("'")) events.pop_back();
        return r.m_reading;
    }

private:
    void flush()
    {
        if (!m_text.empty()) m_reading.events.push_back("'" + m_text);
        m_text.clear();
    }
    XmlReading m_reading;
    std::string m_text;
};

} // namespace sheets::testing
