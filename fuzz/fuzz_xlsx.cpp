// Any byte string given to kelbrin-batch as an .xlsx workbook, and as the XML
// of a workbook's parts: every row gets a result line, or the run stops with
// exit 2 and a message; rows come in rising order within the bounds the
// reader states, and so do merged cells; nothing crashes, loops or grows
// without bound. The sheet's XML is read by the sheet's scanner as expat
// reads it, whole or a byte at a time.

#include "batch/batch_run.h"
#include "catalogue/catalogue.h"
#include "sheets/xlsx_reader.h"
#include "sheet_scanner.h"
#include "xml_parser.h"
#include "xml_reading.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

void readAll(const std::string& workbook)
{
    sheets::XlsxReader reader = sheets::XlsxReader::openBytes(workbook);
    std::vector<std::string> fields;
    long last = 0;
    // The merges are read in a pass of their own, whenever they are asked for.
    if (reader.next(fields)) last = reader.recordLine();
    const auto& merges = reader.mergedRanges();
    if (merges.size() > sheets::XlsxLimits::kMergedRanges) std::abort();
    for (const auto& m : merges) {
        if (m.firstRow > m.lastRow || m.firstColumn > m.lastColumn || m.firstRow < 1) std::abort();
    }
    while (reader.next(fields)) {
        if (reader.recordLine() <= last || fields.empty() || fields.size() > sheets::XlsxLimits::kColumns) std::abort();
        std::size_t bytes = 0;
        for (const auto& f : fields) bytes += f.size();
        if (bytes > sheets::XlsxLimits::kRowBytes) std::abort();
        for (const auto& e : reader.cellErrors()) {
            if (e.field >= fields.size()) std::abort();
        }
        for (const auto& c : reader.shownCells()) {
            if (c.field >= fields.size() || c.shown.empty()) std::abort();
        }
        last = reader.recordLine();
    }
    if (reader.error() && reader.error()->message.text.empty()) std::abort();
}

// The scanner of sheets reads as expat does, whatever the pieces it is given.
void compareReaders(std::string_view xml)
{
    using sheets::testing::XmlRecording;
    const auto whole = XmlRecording::read<sheets::SheetScanner>(xml, xml.size() + 1);
    const auto bytes = XmlRecording::read<sheets::SheetScanner>(xml, 1);
    const auto expat = XmlRecording::read<sheets::XmlParser>(xml, xml.size() + 1);
    if (whole.outcome != bytes.outcome || whole.events != bytes.events) std::abort();
    // Where expat reads the XML, the scanner gives the same events.
    if (expat.outcome == "read" && (whole.outcome != "read" || whole.events != expat.events)) std::abort();
}

std::string little(std::uint64_t value, int bytes)
{
    std::string out;
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(i < 8 ? value >> (8 * i) : 0));
    return out;
}

std::uint32_t crc32(std::string_view data)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (const char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

// A zip of stored entries, so that the fuzzer's changes reach the XML as it
// makes them (a packed part would mostly fail to unpack). A local header is
// its version, 8 zero bytes (flags, method "stored", time, date), the CRC, the
// sizes and the name's length and an empty extra field's; the directory's
// entry adds a version, 10 zero bytes (comment, disk, attributes) and where
// the local header is.
std::string storedZip(const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::string out, directory;
    for (const auto& [name, data] : entries) {
        const std::string sizes = little(crc32(data), 4) + little(static_cast<std::uint32_t>(data.size()), 4) +
                                  little(static_cast<std::uint32_t>(data.size()), 4) +
                                  little(static_cast<std::uint32_t>(name.size()), 2) + little(0, 2);
        directory += little(0x02014b50, 4) + little(20, 2) + little(20, 2) + little(0, 8) + sizes + little(0, 10) +
                     little(static_cast<std::uint32_t>(out.size()), 4) + name;
        out += little(0x04034b50, 4) + little(20, 2) + little(0, 8) + sizes + name + data;
    }
    const auto count = static_cast<std::uint32_t>(entries.size());
    return out + directory + little(0x06054b50, 4) + little(0, 4) + little(count, 2) + little(count, 2) +
           little(static_cast<std::uint32_t>(directory.size()), 4) + little(static_cast<std::uint32_t>(out.size()), 4) +
           little(0, 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    static catalogue::Catalogue none("/nonexistent/kelbrin-fuzz/Valve.mdb");
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    readAll(bytes);
    // The same bytes as the XML of a workbook's parts: the sheet, then after
    // "@@@@" the shared texts, the styles, the workbook and its relationships
    // (any left out are a plain one).
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        const auto end = bytes.find("@@@@", at);
        parts.push_back(bytes.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos || parts.size() == 5) break;
        at = end + 4;
    }
    parts.resize(5);
    compareReaders(parts[0]);
    if (parts[1].empty()) parts[1] = "<sst/>";
    if (parts[2].empty()) {
        parts[2] = R"(<styleSheet><numFmts><numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;"/></numFmts>)"
                   R"(<cellXfs><xf numFmtId="0"/><xf numFmtId="164"/><xf numFmtId="10"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    }
    if (parts[3].empty()) parts[3] = R"(<workbook><sheets><sheet name="s" r:id="rId1" xmlns:r="r"/></sheets></workbook>)";
    if (parts[4].empty()) {
        parts[4] = R"(<Relationships><Relationship Id="rId1" Type="x/worksheet" Target="worksheets/sheet1.xml"/>)"
                   R"(<Relationship Id="rId2" Type="x/sharedStrings" Target="sharedStrings.xml"/>)"
                   R"(<Relationship Id="rId3" Type="x/styles" Target="styles.xml"/></Relationships>)";
    }
    readAll(storedZip({{"xl/workbook.xml", parts[3]}, {"xl/_rels/workbook.xml.rels", parts[4]},
                       {"xl/worksheets/sheet1.xml", parts[0]}, {"xl/sharedStrings.xml", parts[1]},
                       {"xl/styles.xml", parts[2]}}));

    batch::XlsxSchedule source(sheets::XlsxReader::openBytes(bytes), "fuzz.xlsx");
    std::ostringstream out, err;
    batch::ResultWriter writer(out, batch::Format::Csv);
    const int exit = batch::runSchedule(source, writer, err, none);
    // A run read to its end says how many rows it sized; any other stops on the input.
    const bool completed = exit == batch::kExitOk || exit == batch::kExitNotAllSized;
    if (completed ? err.str().find(" row") == std::string::npos : exit != batch::kExitInput) std::abort();
    const std::string written = out.str();
    if (!written.empty() && written.back() != '\n') std::abort();
    return 0;
}
