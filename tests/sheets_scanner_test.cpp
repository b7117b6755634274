// The worksheet's scanner against expat, which read every sheet before it:
// the same events (text between tags joined, as expat cuts it where it
// likes, and what text a fault cuts short left out) and the same refusals in the same words, whether the XML comes
// whole, a byte at a time or in pieces of 7 bytes, so that every token is
// cut somewhere. The cases are the XML that sheet writers make and the XML
// that is broken or hostile.

#include "sheet_scanner.h"
#include "xml_parser.h"
#include "xml_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using sheets::testing::XmlReading;
using sheets::testing::XmlRecording;

struct Case {
    const char* name;
    std::string xml;
};

class Scanner : public ::testing::TestWithParam<Case> {};

TEST_P(Scanner, ReadsAsExpatDoesInAnyPieces)
{
    const std::string& xml = GetParam().xml;
    const XmlReading expat = XmlRecording::read<sheets::XmlParser>(xml, xml.size() + 1);
    for (const std::size_t piece : {xml.size() + 1, std::size_t{1}, std::size_t{7}}) {
        const XmlReading own = XmlRecording::read<sheets::SheetScanner>(xml, piece);
        EXPECT_EQ(own.outcome, expat.outcome) << "in pieces of " << piece;
        EXPECT_EQ(own.events, expat.events) << "in pieces of " << piece;
    }
}

const std::string kMain = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";

std::string sheet(const std::string& rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "\n<worksheet " + kMain + R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)"
           R"(<dimension ref="A1:C2"/><sheetFormatPr defaultRowHeight="15"/><sheetData>)" + rows +
           R"(</sheetData><mergeCells count="1"><mergeCell ref="A1:B1"/></mergeCells></worksheet>)";
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, Scanner,
    ::testing::Values(
        Case{"Plain", sheet(R"(<row r="1" spans="1:3"><c r="A1" t="s"><v>0</v></c><c r="B1" s="2"><v>4.5</v></c>)"
                            R"(<c r="C1" t="inlineStr"><is><t>冷水</t></is></c></row>)")},
        Case{"Prefixed", R"(<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
                         R"(<x:sheetData><x:row r="1"><x:c r="A1" x:t="s"><x:v>1</x:v></x:c></x:row></x:sheetData></x:worksheet>)"},
        Case{"EntitiesAndReferences", sheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><t>&lt;&gt;&amp;&quot;&apos;)"
                                            R"(&#20919;&#x6C34;&#0000065;&#x1F600;</t></is></c></row>)")},
        Case{"EntitiesInAttributes", sheet(R"(<row r="&#49;"><c r='A&#x31;' t="s&#x0A;"><v>0</v></c></row>)")},
        Case{"BlanksAndLineEnds", sheet("<row\r\n r = '1'\t>\r\n<c r=\"A1\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> a\r\nb\rc\n</t>"
                                        "</is></c>\n</row  >\r\n")},
        Case{"AttributeBlanksNormalised", sheet("<row r=\"1\"><c r=\"A1\" x=\"a\tb\nc\r\nd&#9;e&#10;\"/></row>")},
        Case{"SelfClosingAndEmpty", sheet(R"(<row r="1"/><row r="2"><c r="A2"/><c r="B2"><v/></c><c r="C2"><v></v></c></row>)")},
        Case{"Cdata", sheet(R"(<row r="1"><c r="A1" t="str"><f><![CDATA[A1<B1&"x"]]></f><v><![CDATA[]]></v></c></row>)")},
        Case{"RichRuns", sheet(R"(<row r="1"><c r="A1" t="inlineStr"><is><r><rPr><b/><sz val="11"/></rPr><t>冷</t></r>)"
                               R"(<r><t xml:space="preserve"> 水 </t></r><rPh sb="0" eb="1"><t>レイ</t></rPh></is></c></row>)")},
        Case{"CommentsAndInstructions", "<?xml version=\"1.0\"?><!-- a --><?pi x?><worksheet " + kMain +
                                            "><!-- b > c --><sheetData><?x y?></sheetData></worksheet><!-- d -->\n"},
        Case{"ByteOrderMark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><worksheet/>"},
        Case{"GreaterThanInValues", sheet(R"(<row r="1"><c r="A1" x="a>b" y='"'><v>1 &gt; 0 ]] ]</v></c></row>)")},
        Case{"Truncated", sheet(R"(<row r="1"><c r="A1"><v>1</v></c></row>)").substr(0, 230)},
        Case{"TruncatedInTag", sheet(R"(<row r="1"><c r="A1"><v>1</v></c></row>)").substr(0, 226)},
        Case{"TruncatedInText", sheet(R"(<row r="1"><c r="A1"><v>123456</v></c></row>)").substr(0, 233)},
        Case{"Blanks", "  \n "},
        Case{"TextBeforeRoot", "x<worksheet/>"},
        Case{"TextAfterRoot", "<worksheet/>x"},
        Case{"TwoRoots", "<worksheet/><worksheet/>"},
        Case{"Mismatched", sheet(R"(<row r="1"><c r="A1"><v>1</c></v></row>)")},
        Case{"EndWithoutStart", "</worksheet>"},
        Case{"HexReferenceInCapitals", sheet(R"(<row r="1"><c r="A1"><v>a&#X41;</v></c></row>)")},
        // The line a fault is told at counts line ends as written, whatever
        // was decoded before it.
        Case{"LinesEndedByReturns", sheet("<row r=\"1\">\r<c r=\"A1\">\r\r<v>&#10;1&#13;\r\n</v></c>\r&bad;</row>")},
        Case{"LinesInDecodedValues", sheet("<row r=\"&#10;1\r\n\"\n x\r=\"a\"\ny\n=\"&#13;\"><c\rr\r=\r'A1'/>\n<c r=\"\r\"/>\n</row>\n</x>")},
        Case{"UndefinedEntity", sheet(R"(<row r="1"><c r="A1"><v>&nbsp;</v></c></row>)")},
        Case{"BareAmpersand", sheet(R"(<row r="1"><c r="A1"><v>a & b</v></c></row>)")},
        Case{"EntityNotEnded", sheet(R"(<row r="1"><c r="A1"><v>&amp</v></c></row>)")},
        Case{"ReferenceToNoCharacter", sheet(R"(<row r="1"><c r="A1"><v>&#1;</v></c></row>)")},
        Case{"ReferenceToSurrogate", sheet(R"(<row r="1"><c r="A1"><v>&#xD800;</v></c></row>)")},
        Case{"ReferenceBeyondUnicode", sheet(R"(<row r="1"><c r="A1"><v>&#x110000;</v></c></row>)")},
        Case{"ControlCharacter", sheet("<row r=\"1\"><c r=\"A1\"><v>a\x01</v></c></row>")},
        Case{"NotUtf8", sheet("<row r=\"1\"><c r=\"A1\"><v>\xE5\x86</v></c></row>")},
        Case{"NotUtf8InTag", sheet("<row r=\"1\xFF\"></row>")},
        Case{"NoCharacterFFFE", sheet("<row r=\"1\"><c r=\"A1\"><v>\xEF\xBF\xBE</v></c></row>")},
        Case{"CdataEndInText", sheet(R"(<row r="1"><c r="A1"><v>a]]>b</v></c></row>)")},
        Case{"UnboundPrefix", sheet(R"(<row r="1"><y:c r="A1"/></row>)")},
        Case{"UnboundAttributePrefix", sheet(R"(<row r="1"><c y:r="A1"/></row>)")},
        Case{"DuplicateAttribute", sheet(R"(<row r="1"><c r="A1" t="s" r="A1"/></row>)")},
        Case{"DuplicateByNamespace", sheet(R"(<row r="1"><c r:id="1" xmlns:q="http://schemas.openxmlformats.org/officeDocument/2006/relationships" q:id="2"/></row>)")},
        Case{"ManyAttributesOnce", sheet(R"(<row r="1"><c a="1" b="2" c="3" d="4" e="5" f="6" g="7" h="8" i="9" j="10"/></row>)")},
        Case{"ManyAttributesTwice", sheet(R"(<row r="1"><c a="1" b="2" c="3" d="4" e="5" f="6" g="7" h="8" i="9" a="10"/></row>)")},
        Case{"UndeclaredPrefix", "<worksheet xmlns:x=\"\"/>"},
        Case{"TwoColons", "<a:b:c xmlns:a=\"u\"/>"},
        Case{"AttributeWithoutValue", sheet(R"(<row r="1"><c r/></row>)")},
        Case{"AttributeWithoutQuotes", sheet(R"(<row r=1></row>)")},
        Case{"AttributesRunTogether", sheet(R"(<row r="1"s="2"></row>)")},
        Case{"LessThanInValue", sheet(R"(<row r="<"></row>)")},
        Case{"NameStartsWithDigit", sheet(R"(<row r="1"><1c/></row>)")},
        Case{"DoubleHyphenInComment", sheet("<!-- a -- b -->")},
        Case{"DeclarationNotAtStart", " <?xml version=\"1.0\"?><worksheet/>"},
        Case{"DeclarationAfterRoot", "<worksheet/><?xml version=\"1.0\"?>"},
        Case{"DocumentType", "<!DOCTYPE worksheet [<!ENTITY a \"b\">]><worksheet>&a;</worksheet>"},
        Case{"DocumentTypeInside", "<worksheet><!DOCTYPE x></worksheet>"},
        Case{"CdataOutside", "<![CDATA[x]]><worksheet/>"},
        Case{"CdataNotClosed", "<worksheet><![CDATA[x</worksheet>"},
        Case{"NestedAtTheBound", std::string(255, 'x').replace(0, 255, [] {
                 std::string s;
                 for (int i = 0; i < 256; ++i) s += "<a>";
                 for (int i = 0; i < 256; ++i) s += "</a>";
                 return s;
             }())},
        Case{"NestedPastTheBound", [] {
                 std::string s;
                 for (int i = 0; i < 257; ++i) s += "<a>";
                 for (int i = 0; i < 257; ++i) s += "</a>";
                 return s;
             }()}),
    [](const auto& info) { return std::string(info.param.name); });

// A token is bounded as expat bounds it: a tag of 1 MiB is read, one a byte
// longer refused, whether it comes whole or still open.
TEST(Scanner, HoldsATagToItsBound)
{
    for (const bool closed : {true, false}) {
        for (const std::size_t size : {sheets::XmlParser::kMaxToken, sheets::XmlParser::kMaxToken + 1}) {
            const std::string open = "<w><row x=\"";
            std::string xml = open + std::string(size - open.size() + 3 - 2, 'y') + "\">";
            if (closed) xml += "</row></w>";
            SCOPED_TRACE(std::to_string(size) + (closed ? " closed" : " open"));
            XmlRecording r;
            sheets::SheetScanner scanner(r);
            const auto status = scanner.feed(xml, false);
            const bool refused = size > sheets::XmlParser::kMaxToken;
            EXPECT_EQ(status == sheets::XmlPush::Status::Failed, refused);
            if (refused) {
                EXPECT_NE(scanner.error().find("longer than 1 MiB; refused"), std::string::npos) << scanner.error();
            }
        }
    }
}

} // namespace

// What the scanner holds of a sheet is the names of the elements left open
// (and the prefixes they declare): within 8 MiB, a byte more refused.
TEST(Scanner, HoldsTheOpenNamesToTheirBound)
{
    const std::size_t longest = sheets::XmlParser::kMaxToken - 2;  // "<" name ">" within a token
    for (const std::size_t last : {std::size_t{16}, std::size_t{17}}) {
        std::string xml;
        for (char c = 'a'; c < 'a' + 8; ++c) xml += "<" + std::string(longest, c) + ">";
        xml += "<" + std::string(last, 'z') + ">";
        ASSERT_EQ(8 * longest + 16, sheets::XmlParser::kMaxMemory);
        const XmlReading reading = XmlRecording::read<sheets::SheetScanner>(xml, xml.size() + 1);
        const bool refused = reading.outcome.find("needs more than 8 MiB") != std::string::npos;
        EXPECT_EQ(refused, last == 17) << last << ": " << reading.outcome;
        EXPECT_EQ(reading.events.size(), refused ? 8u : 9u);
    }
}
