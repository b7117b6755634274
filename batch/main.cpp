// kelbrin-batch: sizes every row of a valve schedule with the window's own
// code, headless, and writes one result line per row.

#include "batch/batch_run.h"
#include "batch/checks.h"
#include "batch/output.h"
#include "batch/schedule.h"
#include "batch/sink_pair.h"
#include "batch/typed_input.h"
#include "batch/unit_options.h"
#include "batch/xlsx_writer.h"
#include "catalogue/catalogue.h"
#include "catalogue/executable.h"
#include "sheets/csv.h"
#include "cli/help.h"
#include "cli/input.h"
#include "cli/limits_text.h"
#include "text/messages.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/program.h"
#include "text/quoting.h"
#include "sheets/xlsx_reader.h"
#include "kelbrin/version.h"
#include "report/fonts.h"
#include "report/report_sink.h"
#include "report/sheet_date.h"
#include "report/sheet_info.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace {

// What a double click on the program shows, in place of a console waiting
// for a schedule typed in.
constexpr const char* kDesktopStart = vocab::N_(
    "kelbrin-batch sizes every valve of a schedule (.xlsx or .csv) and is run\n"
    "from a command prompt. Open one (cmd) in the folder of the schedule and type:\n"
    "\n"
    "    kelbrin-batch.exe SCHEDULE.xlsx -o RESULTS.xlsx\n"
    "\n"
    "kelbrin-batch --help lists what a schedule may hold and every option.\n"
    "To size one valve, open the Kelbrin window from the Start menu.\n"
    "\n"
    "Press any key to close this window.\n");

// "编号/位号, 介质, ...": the other names of each column, from the one table.
std::string chineseColumnNames()
{
    std::string text;
    for (std::size_t c = 0; c < batch::kColumnCount; ++c) {
        std::string names;
        bool own = true;  // the first name of a column is its own
        for (const auto& n : batch::kColumnNames) {
            if (static_cast<std::size_t>(n.column) != c) continue;
            if (!own) names += (names.empty() ? "" : "/") + std::string(n.name);
            own = false;
        }
        text += (text.empty() ? "" : ", ") + names;
    }
    // A line of the help takes at most the terminal's columns; a name is never broken.
    std::string lines;
    std::size_t width = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t space = text.find(' ', at);
        const std::string word = text.substr(at, space == std::string::npos ? std::string::npos : space - at + 1);
        const std::size_t columns = text::displayColumns(word);
        if (width && width + columns > cli::kHelpColumns) {
            lines.back() = '\n';
            width = 0;
        }
        lines += word;
        width += columns;
        at += word.size();
    }
    text = lines;
    return text;
}

// The options, one row each: --help, -h and the manual page are made from it.
constexpr cli::Option kOptions[] = {
    {"--json", "", vocab::N_("JSON lines instead of CSV"),
     vocab::N_("one JSON object per line with the same keys instead of CSV. A result with a text that is not UTF-8 (a catalogue model: SQLite keeps any bytes) would be no JSON: the run stops before its line (exit 1), as for .xlsx, whose cells cannot hold it either; CSV keeps such bytes"), ""},
    {"-o", "FILE", vocab::N_("write the results to FILE: .csv, .json or .xlsx"),
     vocab::N_("write the results to FILE, in the form its name ends in: .csv (beginning with a UTF-8 byte-order mark, for Excel, unless --no-bom), .json (JSON lines) or .xlsx (one worksheet: the schedule's columns, then the result columns; a cell whose text is a plain number is a number cell whose format shows that very text, any other a text cell: see Workbook cells; at most {0} results, as Excel's {1} rows of a sheet hold them with the header: one more stops the run, exit 1). FILE is written beside its place and takes its name only when the run is complete: on any fault, interrupt or full disk an existing FILE stays as it was and no new one appears. On Windows, where a file is written under a name, a run killed outright leaves it beside FILE as .FILE.partial-PID-XXXXXX until the next run that writes FILE removes it; closing the console window stops the run between rows as Ctrl-C does, unless it waits for its input longer than the 4 s it keeps Windows waiting. FILE must be neither the schedule nor the catalogue, under any name (a link, a hard link)"), ""},
    {"--sheet", "NAME", vocab::N_("read the worksheet NAME instead of the first visible one"),
     vocab::N_("read the worksheet NAME (hidden or not) instead of the first visible one"), ""},
    {"--encoding", "ENC", vocab::N_("CSV input in ENC: utf-8 or gb18030"),
     vocab::N_("CSV input in ENC: utf-8 (the default) or gb18030 (which covers GBK and GB2312, what Excel on a Chinese Windows saves as CSV)"), ""},
    {"--delimiter", "D", vocab::N_("CSV fields separated by D: , ; or tab"),
     vocab::N_("CSV fields separated by D: \",\" \";\" or tab; without it, the one of the three the first line with two or more of one of them holds most (a comma on a tie)"), ""},
    {"--header-row", "N", vocab::N_("the header is line N"),
     vocab::N_("the header is line N of the CSV (row N of the sheet), from 1 to {2}; what is above it is passed over. In a sheet the header reaches down as far as the merged cells starting on row N do. A line N that is blank, inside a quoted field or past the end stops the run (exit 2)"), ""},
    {"--header-rows", "N", vocab::N_("the header spans N rows (1 to 3)"),
     vocab::N_("the header spans N rows (1 to 3) from --header-row on"), ""},
    {"--headers", "zh|en", vocab::N_("the language of the output's header"),
     vocab::N_("the language of the output's header: the CSV header line and the workbook's header row name the result columns in Chinese ({3}) or in English; without it, in the language of the schedule's header (Chinese when most of its names are). JSON keys are always English"), ""},
    {"--bom", "", vocab::N_("begin CSV on standard output with a byte-order mark"),
     vocab::N_("begin CSV output on standard output with a UTF-8 byte-order mark too, so that Excel opens it as UTF-8 (Chinese texts are garbled without)"), ""},
    {"--no-bom", "", vocab::N_("write -o FILE.csv without a byte-order mark"),
     vocab::N_("write -o FILE.csv without the byte-order mark it otherwise begins with (standard output never has one unless --bom)"), ""},
    {"--catalogue", "FILE", vocab::N_("the valve catalogue to read models from"),
     vocab::N_("the valve catalogue to read models from, SQLite or Access (Jet 3, Jet 4, ACE), read once at the start (default: the program's own, C:\\valve\\Valve.mdb on Windows, elsewhere share/valve/Valve.mdb beside its bin/). A FILE named here that cannot be read stops the run (exit 1) before anything is written; the program's own missing is a warning, once, and the models read 无"), ""},
    {"--flow-unit", "UNIT", vocab::N_("the flow unit of rows without one"),
     vocab::N_("the flow unit of rows whose flow_unit cell is empty or missing, spelled as a unit cell; once for water ({4}) and once for steam ({5}) at most (--flow-unit m3/h --flow-unit t/h)"), ""},
    {"--dp-unit", "UNIT", vocab::N_("the dp unit of rows without one"),
     vocab::N_("the same for dp_unit ({6})"), ""},
    {"--load-unit", "UNIT", vocab::N_("the load unit of rows without one"),
     vocab::N_("the same for load_unit ({7}); a unit its list does not take is a usage error (exit 2), with the unit it is a slip from"), ""},
    {"--load-column", "NAME", vocab::N_("the load column of rows of neither medium"),
     vocab::N_("of a schedule with both 冷量 and 热量, the one read by rows whose medium is neither 冷水 nor 热水 and whose two load cells are both filled"),
     ""},
    {"--report", "FILE.pdf", vocab::N_("write the calculation sheet (计算书) to FILE.pdf as well"),
     vocab::N_("write the calculation sheet (计算书) to FILE.pdf as well: an A4 PDF in Chinese with a cover (the schedule's title, the file, the date, the version, the catalogue file and its SHA-256, the method), a summary table of every row repeating its header on each page, a page per sized valve (the inputs with their units, the method's equations with the row's figures put in, the results, the catalogue row, each check with its limit, the IEC 60534-2-1 check where the row has its columns, and a plot of the drop over the standard Kv series with the chosen Kv and its neighbours and, where the circuit's drop is given, the authority), page numbers and a sign-off block (设计, 校对, 审核). Its faces, AR PL SungtiL GB and DejaVu Sans, are embedded as subsets from share/kelbrin/fonts/ beside bin/ (beside the program on Windows). At most {8} rows: one more stops the run (exit 1). It is written beside its place and named only when the run is complete, as -o is"), ""},
    {"--date", "YYYY-MM-DD", vocab::N_("the calculation sheet's date"),
     vocab::N_("the calculation sheet's date (default: the day of SOURCE_DATE_EPOCH when it is set, else today, in UTC); the same schedule, catalogue and date make the same bytes"), ""},
    {"--max-velocity", "M/S", vocab::N_("the limit of the velocity check (default 3)"),
     vocab::N_("the limit of the velocity check, above 0 (default 3)"), ""},
    {"--min-authority", "N", vocab::N_("the limit of the authority check (default 0.5)"),
     vocab::N_("the limit of the authority check, 0 to 1 (default 0.5)"), ""},
    {"--version", "", vocab::N_("print the version and exit"),
     vocab::N_("print the program's name and version and exit"), ""},
    {"-h", "", vocab::N_("this summary"),
     vocab::N_("print a summary of the options and exit"), ""},
    {"--help", "", vocab::N_("the full text"),
     vocab::N_("print the full text of the help and exit"), ""},
};

enum class OptionForm { Help, Manual };

// The options' texts with the bounds and names their places stand for.
std::string optionLines(const text::Messages& m, OptionForm form)
{
    std::string names;  // "编号, 状态, ..."; in Chinese "编号、状态、..."
    // TRANSLATORS: what stands between the names of a list.
    const std::string separator = m.tr(", ");
    for (const auto name : batch::outputHeaders(batch::HeaderLanguage::Chinese)) {
        names += (names.empty() ? "" : separator) + std::string(name);
    }
    const std::string rows = cli::countText(batch::kSheetRows - 1);
    const std::string sheetRows = cli::countText(batch::kSheetRows);
    const std::string headerRows = std::to_string(batch::kMaxHeaderRow);
    // The units each option takes, from the unit table.
    const std::string water = batch::unitChoicesText(batch::UnitList::Flow);
    const std::string steam = batch::unitChoicesText(batch::UnitList::SteamFlow);
    const std::string pressure = batch::unitChoicesText(batch::UnitList::Pressure);
    const std::string load = batch::unitChoicesText(batch::UnitList::Load);
    const std::string reportRows = cli::countText(report::kMaxReportRows);
    const std::string_view args[] = {rows, sheetRows, headerRows, names, water, steam, pressure, load, reportRows};
    return form == OptionForm::Help ? cli::optionHelp(m, kOptions, "", args) : cli::optionManual(m, kOptions, "", args);
}

// -h: what the program does, its options in a line each, and where the rest is.
std::string shortUsage(const text::Messages& m)
{
    return cli::wrapped(m.tr(R"(Usage: kelbrin-batch [OPTIONS] [INPUT.csv | INPUT.xlsx]

Sizes every row of a valve schedule, a CSV file or a workbook, as the Kelbrin
window does, and writes one result line per row to standard output (or to
the file of -o).
)") + "\n" + m.tr("Options:") + "\n" + cli::optionSummary(m, kOptions, "") + "\n" +
                        m.tr("The full text: kelbrin-batch --help; the manual: man kelbrin-batch") + "\n");
}

// The help text, with the bounds as the code sets them.
std::string usageText(const text::Messages& m)
{
    using cli::countText;
    using cli::sizeText;
    // One text a section, so that a change to one leaves the others' translations standing.
    // Lines wider than a terminal are broken where the translation leaves them so.
    return cli::wrapped(m.tr(R"(Usage: kelbrin-batch [OPTIONS] [INPUT.csv | INPUT.xlsx]

Sizes every row of a valve schedule exactly as the Kelbrin window does and
writes one result line per row, in input order, to standard output (or to the
file given with -o). The schedule is a CSV file (RFC 4180: quoted fields,
doubled quotes, LF or CRLF, an optional byte-order mark) read from INPUT.csv,
or from standard input when INPUT.csv is missing or "-"; or the first visible
worksheet of an Excel workbook INPUT.xlsx (the sheet read is named on
standard error).
)") + "\n" +
           m.tr(R"(CSV input is UTF-8 unless --encoding says otherwise. Excel on a Chinese
Windows saves "CSV" in GBK: read such a file with --encoding gb18030.
)") + "\n" +
           m.tr(R"(The header is the first line (in a workbook, the first row) that names a
quantity column (flow, dp, load, dt, by any of their names) or names known
columns only; titles, notes and blank lines above it are passed over and
counted on standard error. --header-row N names it instead.
)") + "\n" +
           m.trf(R"(In a workbook, empty rows are passed over; a cell's text is what it shows
typed: a text as stored, a number as its shortest decimal (3.92), a formula
by its saved result. A cell holding an error value (#DIV/0!) or a formula
never calculated makes the row invalid.
Nothing in the workbook is run or fetched. A workbook is refused when its
sheet unpacks to more than {0}, its shared texts to more than {1},
or a part of more than {4} to more than {5} times its packed size, or
when a row holds more than {2} of text or a value beyond column {3}.
)",
                 {sizeText(sheets::XlsxLimits::kSheetBytes),
                  sizeText(sheets::XlsxLimits::kStringBytes),
                  sizeText(sheets::XlsxLimits::kRowBytes),
                  std::to_string(sheets::XlsxLimits::kColumns),
                  sizeText(sheets::XlsxLimits::kPackRatioFromBytes),
                  std::to_string(sheets::XlsxLimits::kPackRatio)}) + "\n" +
           m.trf(R"(Input columns (any order; each optional). A name is matched whatever its
letter case, blanks, underscores and full-width forms (Flow Unit, ＦＬＯＷ),
and answers to its Chinese names as well (the table is in the manual page:
{0}). A column
named twice (流量 and flow) is an error. Any other column is the schedule's
own: kept, and written back beside the results (standard error names such
columns once, with the column a name is close to: did you mean flow?).
A quantity column may carry its unit after its name: 流量(m³/h), 压差（kPa）,
flow [l/s], 温差(℃) (dt: ℃, °C or K only). A line of empty fields only (,,,)
holds no row, as a blank line holds none.

  tag        free text, copied to the output
  medium     water | steam (or 冷/热水, 蒸汽); default water
  type       two-way | three-way-mixing | three-way-diverting
             (or 二通阀, 三通混合阀, 三通分流阀); default two-way
  method     flow | load (or 根据流量计算, 根据冷/热量计算); default flow
  flow, dp, load, dt
             the texts as typed into the window's boxes, full-width digits,
             point, signs and spaces as ASCII; a figure with a comma (4,5) is
             invalid: use a full stop. No defaults: a row whose case reads a
             box the schedule has no column for (flow or load, dt by load, dp
             always) is invalid, naming the column
  flow_unit  water: {1}; steam: {2}
  dp_unit    {3}
  load_unit  {4}
             a unit is its list entry text, the symbol in its parentheses or
             a usual spelling (m³/h, 立方米/时, 千帕, 公斤/时, ...: the table is in
             the manual page), whatever its blanks and width, and its letter
             case where no two units differ by it (mPa is not MPa); MPa, Pa,
             t/h and W are sized in kPa, kg/h and kW, the figure's point
             moved three places in its text, mH2O as the exact product with
             9.80665 kPa, and an ok row's message says so.
             No default: a row takes the unit of its own cell, else (an empty
             cell, no such column) the one in its column's header, else the
             one of --flow-unit, --dp-unit or --load-unit; a row needs a flow
             unit (by load, for the flow it derives), a dp unit and, by load, a
             load unit, and is invalid without one ("dp: no unit: add a dp_unit
             column or --dp-unit kPa"), or when it would take a header unit no
             list takes (told once), or a header's flow unit of the other
             medium. A unit cell that names another unit than its header wins,
             and the row's checks say so.
             Blank choice cells (medium, type, method) take the default.
  dp_circuit the pressure difference of the rest of the circuit (coil, pipes,
             fittings), in the row's dp_unit, for the valve authority; blank:
             none. Not a number of 0 or more: the row is invalid.
)",
                 {chineseColumnNames(), batch::unitChoicesText(batch::UnitList::Flow),
                  batch::unitChoicesText(batch::UnitList::SteamFlow), batch::unitChoicesText(batch::UnitList::Pressure),
                  batch::unitChoicesText(batch::UnitList::Load)}) + "\n" +
           m.tr(R"(Output columns:
  tag,status,flow,kv,kv_standard,dn,dp_actual,dp_unit,valve_body,actuator,
  message,checks,authority, then the schedule's own columns in their order (JSON: in
  the object "schedule", a name given twice as NAME (2); .xlsx: the
  schedule's columns, its own among them, come first, then the results)
  status ok        the texts the window shows after 计算 (flow: the flow box, for a
                   by-load row the derived flow; kv: 计算Kv; kv_standard: 阀Kv;
                   dn: 阀径(mm); dp_actual and dp_unit: 实际压差 and its unit;
                   valve_body and actuator: the catalogue models, 无 when none)
  status rejected  a box was marked red; message names each column as the
                   header writes it and says why, joined by ";" (e.g.
                   flow: the cell is empty;dp: "abc" is not a number; also
                   "0" is not above 0, "1e999" is beyond the range of numbers)
  status error     the run stopped on a run-time error; message says which
                   (overflow, division by zero, ...)
  status invalid   the row asks for something the window cannot do, or lacks a
                   unit or a column it needs; message names the column (an
                   unknown unit with the one it is a slip from: "did you mean
                   kPa?"); or its line cannot be read as a row: a field too
                   many or too few ("has 6 fields, the header 5"), a stray
                   quote, bytes that are not text in the encoding (the first
                   such line is named on standard error too); the run goes on
                   with the next row
  checks           for an ok row, each check that fails, "code: figures", joined
                   by ";"; empty when all pass (the other columns never change)
  authority        two-way water valves with a dp_circuit: the valve authority
                   dp_actual / (dp_actual + dp_circuit), two decimals; empty
                   for steam, three-way valves, rows without dp_circuit, and a
                   row with neither drop nor circuit
)") + "\n" +
           m.tr(R"(Checks. A check fails only when the figure it shows is beyond its limit as
shown: figures have two decimals, rounded as the window rounds them (a velocity
shown as 3.00 passes a limit of 3, 3.01 fails); pressures are in the row's
dp_unit; the design (or inlet) pressure is the dp entry as the run took it.
  above-series   kv is above 350, the largest standard Kv, so the 350 valve
                 drops more than the design difference (water) or needs more
                 inlet pressure than there is (steam).
                 Rule: Kelbrin's standard Kv series and the Kv relation
                 dp = (Q / Kv)^2 of the IEC 60534 control-valve standards.
  below-series   kv is below 0.25, the smallest standard Kv, by more than the
                 rounding: 0.24 or less (a Kv from 0.245 shows as 0.25 and is
                 sized as 0.25). The valve is oversized; the message says by how
                 much its drop (steam: the inlet pressure it needs) falls below
                 the design, the difference of the two figures it shows.
                 Rule: common design practice (an oversized valve works near its
                 seat and cannot modulate).
  velocity       water only: the mean velocity at the valve's nominal diameter,
                 flow / (pi/4 * DN^2), with the flow in m3/h as the run converted
                 it from the row's unit, above --max-velocity (default 3 m/s).
                 Rule: ASHRAE Handbook--Fundamentals, its pipe-sizing chapter
                 (Pipe Sizing; Pipe Design in recent editions), on water flow
                 rates limited by noise and erosion; the 3 m/s default is
                 common design practice.
  authority      the authority column below --min-authority (default 0.5).
                 Rule: valve authority as the HVAC control-valve literature
                 defines it (e.g. CIBSE Knowledge Series KS7, Variable flow
                 pipework systems); the 0.5 minimum for a two-way valve is
                 common design practice.
)") + "\n" +
           m.tr("Options:") + "\n" + optionLines(m, OptionForm::Help) + "\n" +
           m.tr(R"(A run read to its end says on standard error how many rows it had of each
status: "12 rows: 10 ok, 1 rejected, 1 invalid".
)") + "\n" +
           m.trf(R"(Exit status:
  0  the input was read to its end and every row is ok (sized)
  1  the input cannot be opened or read (a folder, permission denied), the
     catalogue named with --catalogue cannot be read, the output cannot be
     written or cannot hold a result (a text that is not UTF-8 in JSON or
     .xlsx, a text too long for a cell, a row beyond the sheet's), or memory
     ran out
  2  a wrong command line, or input that cannot be read on (no header, a
     column named twice, a quoted field never closed, a line longer than
     {0} or of more than {1} fields, a damaged or refused workbook), with a
     message naming the line or sheet row; on standard output the results
     before the fault are kept, while -o FILE is left as it was
  3  the input was read to its end, but some rows are not sized (rejected,
     invalid or error: the window would show no result for them); the
     output, -o FILE too, is complete
  130 (or the signal itself) interrupted while writing -o FILE, which is left
     as it was
)",
                 {sizeText(sheets::kMaxRecordBytes),
                  countText(sheets::kMaxFields)}) + "\n" +
           m.tr(R"(Workbook cells: a plain number is an optional minus, then digits with no
leading 0 (but 0 itself), then optionally a point and at least one digit;
at most 15 digits in all (what a cell keeps exactly), and not minus zero:
10, 4.5, -3, 0.25 and 6.30 are number cells (6.30 with the format 0.00);
010, 1e5, +5, .5, 5., " 10", １０ and 4,5 stay text cells as typed, so that no
cell shows other than what the schedule or the window says.
)") + "\n" +
           m.trf(R"(Memory: rows are read, sized and written one at a time, and a line of more
than {0} is refused, so no schedule of any size or shape makes kelbrin-batch
hold more than one line of it: it stays under {1} of address space with the
sample catalogue. A workbook's sheet is read the same way, row by row as it
is unpacked; only its table of shared texts is held whole (within that bound
again). The catalogue is read whole first, within the bounds that
kelbrin-catalogue --help states.
Messages quote outside text with invisible and control characters
as escapes (\u200B, \t, \x1B) and cut after {2} characters ("…"). Choice
cells lose leading and trailing spaces and tabs, nothing else.
On a terminal, control characters in the output are shown as escapes; a file
or a pipe gets the data byte for byte, except that a CSV cell beginning with
=, +, -, @, a tab or a carriage return (and no plain number such as -1.5)
begins with ' so that a spreadsheet does not run it as a formula.
)",
                 {sizeText(sheets::kMaxRecordBytes),
                  sizeText(cli::kStreamingMemoryBytes),
                  std::to_string(text::kMaxQuotedChars)}));
}

// A whole number from 1 to kMaxHeaderRow, in plain digits.
std::optional<long> headerRowNumber(std::string_view text)
{
    if (text.empty() || text.size() > 10) return std::nullopt;
    long long n = 0;  // ten digits fit, where a long may have 32 bits
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > batch::kMaxHeaderRow) return std::nullopt;
    return static_cast<long>(n);
}

int usageError(const text::Messages& m, const std::string& message)
{
    std::cerr << "kelbrin-batch: " << message << '\n' << m.tr("Try 'kelbrin-batch --help'.") << '\n';
    return batch::kExitInput;
}

enum class Output { Csv, Json, Xlsx };

// What the command line asks for.
struct Request {
    bool json = false;
    std::optional<bool> bomChosen;  // --bom (true) or --no-bom (false), when given
    bool bom = false;               // as chosen, else for -o FILE.csv only
    std::optional<std::string> cataloguePath, outputPath, sheet, encodingName, headersName, headerRow, delimiterName, headerRows;
    std::optional<std::string> reportPath, date;  // --report, --date
    std::optional<batch::HeaderLanguage> headers;  // --headers, when given
    std::optional<std::string> input;
    batch::RunSettings settings;  // its limits, units and header row
    // Told from the above once the whole line is read.
    bool workbookIn = false;
    sheets::Encoding encoding = sheets::Encoding::Utf8;
    sheets::Delimiter delimiter = sheets::Delimiter::Found;
    Output output = Output::Csv;
};

// What taking the front argument as one of the tool's options came to.
struct Taken {
    bool option = false;       // it was one
    std::optional<int> fault;  // the exit status when it was wrong
};

Taken takeOption(cli::CommandLine& line, Request& request, const text::Messages& m)
{
    using cli::Joined;
    const Taken done{true, std::nullopt};
    const auto wrong = [&m](const std::string& message) { return Taken{true, usageError(m, message)}; };
    const auto keep = [&](std::optional<std::string>& into, const cli::OptionValue& v, const char* missing) {
        if (v.missing) return wrong(m.tr(missing));
        into = v.text;
        return done;
    };
    if (line.flag("--json")) {
        request.json = true;
        return done;
    }
    for (const bool with : {true, false}) {
        if (line.flag(with ? "--bom" : "--no-bom")) {
            if (request.bomChosen && *request.bomChosen != with) return wrong(m.tr("--bom and --no-bom contradict each other"));
            request.bomChosen = with;
            return done;
        }
    }
    if (const auto v = line.value("-o", Joined::Also)) return keep(request.outputPath, *v, vocab::N_("-o needs a file"));
    if (const auto v = line.value("--report", Joined::Also)) return keep(request.reportPath, *v, vocab::N_("--report needs a file"));
    if (const auto v = line.value("--date", Joined::Also)) return keep(request.date, *v, vocab::N_("--date needs a date"));
    if (const auto v = line.value("--sheet", Joined::Also)) return keep(request.sheet, *v, vocab::N_("--sheet needs a sheet name"));
    if (const auto v = line.value("--encoding", Joined::Also)) {
        return keep(request.encodingName, *v, vocab::N_("--encoding needs utf-8 or gb18030"));
    }
    if (const auto v = line.value("--delimiter", Joined::Also)) {
        return keep(request.delimiterName, *v, vocab::N_("--delimiter needs , or ; or tab"));
    }
    if (const auto v = line.value("--headers", Joined::Also)) return keep(request.headersName, *v, vocab::N_("--headers needs zh or en"));
    if (const auto v = line.value("--header-row", Joined::Also)) {
        return keep(request.headerRow, *v, vocab::N_("--header-row needs a line number"));
    }
    if (const auto v = line.value("--load-column", Joined::Also)) {
        if (v->missing) return wrong(m.tr("--load-column needs a column name"));
        request.settings.loadColumn = v->text;
        return done;
    }
    if (const auto v = line.value("--header-rows", Joined::Also)) {
        return keep(request.headerRows, *v, vocab::N_("--header-rows needs a number of rows"));
    }
    if (const auto v = line.value("--catalogue", Joined::Also)) {
        if (v->missing) return wrong(m.tr("--catalogue needs a file"));
        if (v->text.empty()) {
            return wrong(m.tr(v->joined ? vocab::N_("--catalogue= needs a file name, not an empty one")
                                        : vocab::N_("--catalogue needs a file name, not an empty one")));
        }
        request.cataloguePath = v->text;
        return done;
    }
    for (const std::string_view name : {batch::kMaxVelocityOption, batch::kMinAuthorityOption}) {
        if (const auto v = line.value(name, Joined::Also)) {
            if (const auto fault = batch::setLimit(request.settings.limits, name, v->text)) return wrong(m.tr(*fault));
            return done;
        }
    }
    for (const std::string_view name : {batch::kFlowUnitOption, batch::kDpUnitOption, batch::kLoadUnitOption}) {
        if (const auto v = line.value(name, Joined::Also)) {
            if (const auto fault = batch::setUnitOption(request.settings.units, name, v->text)) return wrong(m.say(*fault));
            return done;
        }
    }
    return {};
}

// What follows from the options together: the formats of the input and the
// output, and the options that do not go with them.
std::optional<int> settle(Request& request, const text::Messages& m)
{
    if (request.headerRow) {
        const auto n = headerRowNumber(*request.headerRow);
        if (!n) {
            return usageError(m, m.trf("--header-row {0}: a line number from 1 to {1}",
                                       {text::quoted(*request.headerRow), std::to_string(batch::kMaxHeaderRow)}));
        }
        request.settings.headerRow = *n;
    }
    if (request.headerRows) {
        const auto n = headerRowNumber(*request.headerRows);
        if (!n || *n > static_cast<long>(batch::kMaxHeaderRows)) {
            return usageError(m, m.trf("--header-rows {0}: a number of rows from 1 to {1}",
                                       {text::quoted(*request.headerRows), std::to_string(batch::kMaxHeaderRows)}));
        }
        if (!request.headerRow) return usageError(m, m.tr("--header-rows goes with --header-row, which names the header's first row"));
        request.settings.headerRows = static_cast<std::size_t>(*n);
    }
    request.workbookIn = request.input && text::endsWithAsciiCase(*request.input, ".xlsx");
    if (request.sheet && !request.workbookIn) return usageError(m, m.tr("--sheet is for an .xlsx input"));
    if (request.encodingName && request.workbookIn) {
        return usageError(m, m.tr("--encoding is for CSV input; a workbook is always Unicode"));
    }
    if (request.delimiterName && request.workbookIn) return usageError(m, m.tr("--delimiter is for CSV input"));
    if (const auto& d = request.delimiterName) {
        if (*d == ",") request.delimiter = sheets::Delimiter::Comma;
        else if (*d == ";") request.delimiter = sheets::Delimiter::Semicolon;
        else if (*d == "\t" || text::equalAsciiCase(*d, "tab")) request.delimiter = sheets::Delimiter::Tab;
        else return usageError(m, m.trf("--delimiter {0}: , or ; or tab", {text::quoted(*d)}));
    }
    if (request.encodingName) {
        const auto e = sheets::encodingNamed(*request.encodingName);
        if (!e) return usageError(m, m.trf("unknown encoding {0} (utf-8, gb18030)", {text::quoted(*request.encodingName)}));
        request.encoding = *e;
    }
    if (request.headersName && !(request.headers = batch::headerLanguageNamed(*request.headersName))) {
        return usageError(m, m.trf("--headers {0}: zh or en", {text::quoted(*request.headersName)}));
    }
    request.output = request.json ? Output::Json : Output::Csv;
    if (const auto& name = request.outputPath) {
        if (text::endsWithAsciiCase(*name, ".xlsx")) request.output = Output::Xlsx;
        else if (text::endsWithAsciiCase(*name, ".json")) request.output = Output::Json;
        else if (text::endsWithAsciiCase(*name, ".csv")) request.output = Output::Csv;
        else return usageError(m, m.trf("-o {0}: the name must end in .csv, .json or .xlsx", {text::quoted(*name)}));
        if (request.json && request.output != Output::Json) return usageError(m, m.trf("--json with -o {0}", {text::quoted(*name)}));
    }
    if (request.reportPath && !text::endsWithAsciiCase(*request.reportPath, ".pdf")) {
        return usageError(m, m.trf("--report {0}: the name must end in .pdf", {text::quoted(*request.reportPath)}));
    }
    if (request.date && !request.reportPath) return usageError(m, m.tr("--date is for --report"));
    if (request.date && !report::isDate(*request.date)) {
        return usageError(m, m.trf("--date {0}: a date YYYY-MM-DD from 1970-01-01", {text::quoted(*request.date)}));
    }
    if (request.bomChosen && request.output != Output::Csv) {
        return usageError(m, m.tr(*request.bomChosen ? vocab::N_("--bom is for CSV output") : vocab::N_("--no-bom is for CSV output")));
    }
    // A CSV file is mostly opened in Excel, which reads one without the mark
    // in the system's code page (GBK on a Chinese Windows) and garbles every
    // Chinese text; standard output is mostly read by programs, which expect
    // the bytes unadorned.
    request.bom = request.bomChosen.value_or(request.outputPath.has_value());
    return std::nullopt;
}

// The request, or the exit status when the line asks for help, the version
// or is wrong.
std::variant<Request, int> readCommandLine(int argc, char** argv, const text::Messages& m)
{
    Request request;
    for (cli::CommandLine line(std::vector<std::string_view>(argv + 1, argv + argc)); !line.done();) {
        if (line.flag("-h")) {
            std::cout << shortUsage(m);
            return batch::kExitOk;
        }
        if (line.flag("--help")) {
            std::cout << usageText(m);
            return batch::kExitOk;
        }
        // Not for users: the manual page's OPTIONS, made by the build from the same table.
        if (line.flag("--man-options")) {
            std::cout << optionLines(m, OptionForm::Manual);
            return batch::kExitOk;
        }
        if (line.flag("--version")) {
            std::cout << kelbrin::versionLine("kelbrin-batch");
            return batch::kExitOk;
        }
        if (const Taken taken = takeOption(line, request, m); taken.option) {
            if (taken.fault) return *taken.fault;
        } else if (line.option()) {
            return usageError(m, m.trf("unknown option {0}", {text::quoted(line.current())}));
        } else if (request.input) {
            return usageError(m, m.tr("one input file at most"));
        } else {
            request.input = std::string(line.operand());
        }
    }
    if (const auto fault = settle(request, m)) return *fault;
    return request;
}

// The schedule open for reading.
struct Schedule {
    cli::Input input;
    std::unique_ptr<batch::ScheduleSource> source;
};

std::variant<Schedule, int> openSchedule(const Request& request, const text::Messages& m)
{
    const std::string name = request.input.value_or("-");
    // A workbook is opened once here too, so that a file that cannot be read
    // is told as for CSV.
    // A FIFO named as a workbook is refused before anything opens it and waits.
    if (const auto why = request.workbookIn ? sheets::unseekable(name) : std::nullopt) {
        std::cerr << "kelbrin-batch: " << m.trf("cannot open {0}: {1}", {text::escaped(name), m.tr(*why)}) << '\n';
        return batch::kExitIo;
    }
    auto opened = cli::openInput(name);
    if (const auto* why = std::get_if<std::string>(&opened)) {
        std::cerr << "kelbrin-batch: " << m.trf("cannot open {0}: {1}", {text::escaped(name), m.tr(*why)}) << '\n';
        return batch::kExitIo;
    }
    Schedule schedule{std::move(std::get<cli::Input>(opened)), nullptr};
    if (request.workbookIn) {
        schedule.source = std::make_unique<batch::XlsxSchedule>(
            sheets::XlsxReader::openFile(name, request.sheet.value_or("")), text::escaped(name));
    } else {
        schedule.source = std::make_unique<batch::CsvSchedule>(schedule.input.stream(), request.encoding, request.delimiter);
    }
    return schedule;
}

std::string outputName(const Request& request, const text::Messages& m)
{
    return request.outputPath ? text::escaped(*request.outputPath) : m.tr("standard output");
}

// Writing over an input would destroy it (the catalogue before it is even
// read, the schedule while it is read): refused for any name of the file.
bool writesOverAnInput(const Request& request, const Schedule& schedule, const std::filesystem::path& cataloguePlace,
                       const text::Messages& m)
{
    const auto outputId = request.outputPath ? cli::fileIdOf(*request.outputPath) : cli::standardOutputId();
    if (!outputId) return false;
    const std::u8string catalogueUtf8 = cataloguePlace.u8string();
    const char* which = outputId == schedule.input.id ? vocab::N_("{0} is the schedule, an input of this run; refused")
                        : outputId == cli::fileIdOf(std::string(catalogueUtf8.begin(), catalogueUtf8.end()))
                            ? vocab::N_("{0} is the catalogue, an input of this run; refused")
                            : nullptr;
    if (!which) return false;
    std::cerr << "kelbrin-batch: " << m.trf(which, {(request.outputPath ? "-o " : "") + outputName(request, m)}) << '\n';
    return true;
}

// Where the results go: standard output, or a file beside FILE that takes
// its name only once the run is complete, so that FILE stays as it was on
// any fault or signal.
class Results {
public:
    // Nothing, and the reason on standard error, when FILE cannot be written.
    static std::unique_ptr<Results> open(const Request& request, const text::Messages& m)
    {
        auto results = std::unique_ptr<Results>(new Results(outputName(request, m), m));
        if (request.outputPath && !results->openFile(*request.outputPath, request.output == Output::Xlsx, request.headers)) {
            return nullptr;
        }
        if (!results->m_book) {
            std::ostream& out = results->m_file.is_open() ? static_cast<std::ostream&>(results->m_file) : std::cout;
            const bool terminal = !request.outputPath && cli::standardOutputIsTerminal();
            results->m_lines = std::make_unique<batch::ResultWriter>(
                out, request.output == Output::Json ? batch::Format::Json : batch::Format::Csv, terminal, request.bom,
                results->m_name, request.headers);
        }
        return results;
    }

    batch::ResultSink& sink()
    {
        return m_book ? static_cast<batch::ResultSink&>(*m_book) : static_cast<batch::ResultSink&>(*m_lines);
    }
    bool toFile() const { return m_partial.has_value(); }

    // An interrupt while FILE is written ends the run between rows, so that
    // the file that would have replaced it goes too.
    void holdSignals()
    {
        if (m_partial) m_signals.emplace();
    }
    bool interrupted() const { return m_signals && m_signals->arrived(); }
    void releaseSignals()
    {
        if (m_signals) m_signals->release();
    }

    // An interrupted run: the file that would have replaced FILE goes.
    void abandon()
    {
        if (m_book) m_book->abandon();
        // Closed first: Windows deletes no file that is still open.
        if (m_file.is_open()) m_file.close();
        m_partial.reset();
    }

    // The run's exit status once FILE has its results, or as it was.
    int finish(int exit)
    {
        if (!m_partial) return exit;
        // A run that sized only some rows is complete: its file says which.
        if (exit != batch::kExitOk && exit != batch::kExitNotAllSized) {
            untouched();
            return exit;
        }
        try {
            if (m_file.is_open()) {
                errno = 0;
                m_file.close();
                if (!m_file) throw cli::PartialFileError(batch::cannotWrite(m_name, errno));
            }
            m_partial->moveTo(*m_target, true);
        } catch (const cli::PartialFileError& e) {
            std::cerr << "kelbrin-batch: " << m_messages.say(e.message()) << '\n';
            untouched();
            return batch::kExitIo;
        }
        return exit;
    }

private:
    Results(std::string name, const text::Messages& m) : m_name(std::move(name)), m_messages(m) {}

    bool openFile(const std::string& path, bool workbook, std::optional<batch::HeaderLanguage> headers)
    {
        std::error_code ec;
        if (cli::namesADevice(path)) {
            std::cerr << "kelbrin-batch: "
                      << m_messages.trf("cannot write {0}: {1}", {m_name, m_messages.tr("it is a device, not a file")})
                      << '\n';
            return false;
        }
        m_target = cli::fullPath(path, ec);
        if (ec || std::filesystem::is_directory(*m_target, ec)) {
            std::cerr << "kelbrin-batch: "
                      << m_messages.trf("cannot write {0}: {1}",
                                        {m_name, ec ? ec.message() : m_messages.tr("it is a folder, not a file")})
                      << '\n';
            return false;
        }
        try {
            m_partial.emplace(*m_target);
        } catch (const cli::PartialFileError& e) {
            std::cerr << "kelbrin-batch: " << m_messages.say(e.message()) << '\n';
            return false;
        }
        if (workbook) {
            m_book = std::make_unique<batch::XlsxResultWriter>(m_partial->openName(), m_name, headers);
            return true;
        }
        errno = 0;  // the reason below is this open's, not an earlier call's
        m_file.open(text::pathOf(m_partial->openName()), std::ios::binary | std::ios::trunc);
        if (!m_file) {
            std::cerr << "kelbrin-batch: " << m_messages.say(batch::cannotWrite(m_name, errno)) << '\n';
            return false;
        }
        return true;
    }

    void untouched() const
    {
        std::error_code ec;
        std::cerr << "kelbrin-batch: "
                  << (std::filesystem::exists(*m_target, ec)
                          ? m_messages.trf("nothing written to {0}, which is as it was", {m_name})
                          : m_messages.trf("nothing written to {0}", {m_name}))
                  << '\n';
    }

    std::string m_name;  // for messages
    const text::Messages& m_messages;
    std::optional<std::filesystem::path> m_target;
    // Declared before the partial file so that it goes after it: on Windows a
    // closed console window ends the process as soon as these let go, which
    // must come after the partial file is gone, on every way out.
    std::optional<cli::HeldSignals> m_signals;
    std::optional<cli::PartialFile> m_partial;
    std::ofstream m_file;
    std::unique_ptr<batch::XlsxResultWriter> m_book;
    std::unique_ptr<batch::ResultWriter> m_lines;
};

// The calculation sheet a run writes with --report: to a file beside its
// place that takes its name only with the results, as -o FILE does.
class Sheet {
public:
    // Nothing, and the reason on standard error, when it cannot be made.
    static std::unique_ptr<Sheet> open(const Request& request, const catalogue::Catalogue& catalogue,
                                       const text::Messages& m)
    {
        const std::string name = text::escaped(*request.reportPath);
        const auto fonts = report::installedFonts(catalogue::executable());
        if (!fonts) {
            std::cerr << "kelbrin-batch: "
                      << m.trf("cannot write {0}: {1}", {name, m.say(report::fontsMissing())})
                      << '\n';
            return nullptr;
        }
        std::error_code ec;
        auto sheet = std::unique_ptr<Sheet>(new Sheet);
        sheet->m_target = cli::fullPath(*request.reportPath, ec);
        if (ec || std::filesystem::is_directory(sheet->m_target, ec)) {
            std::cerr << "kelbrin-batch: "
                      << m.trf("cannot write {0}: {1}", {name, ec ? ec.message() : m.tr("it is a folder, not a file")})
                      << '\n';
            return nullptr;
        }
        try {
            sheet->m_partial.emplace(sheet->m_target);
        } catch (const cli::PartialFileError& e) {
            std::cerr << "kelbrin-batch: " << m.say(e.message()) << '\n';
            return nullptr;
        }
        report::SheetInfo info = report::sheetInfo(request.input, report::sheetDate(request.date), catalogue.file(),
                                                   request.settings.limits, m);
        sheet->m_sink.emplace(sheet->m_partial->openName(), name, std::move(info), *fonts);
        return sheet;
    }

    batch::ResultSink& sink() { return *m_sink; }
    // Gives the written sheet its name; false, said on standard error, when it cannot.
    bool place(const text::Messages& m)
    {
        try {
            m_partial->moveTo(m_target, true);
        } catch (const cli::PartialFileError& e) {
            std::cerr << "kelbrin-batch: " << m.say(e.message()) << '\n';
            return false;
        }
        return true;
    }

private:
    Sheet() = default;

    std::filesystem::path m_target;
    std::optional<cli::PartialFile> m_partial;
    std::optional<report::ReportSink> m_sink;
};

// Sizes every row into the results, and into the sheet when there is one.
int sizeAll(Schedule& schedule, Results& results, Sheet* sheet, catalogue::Catalogue& catalogue,
            const Request& request, const text::Messages& m)
{
    std::ios::sync_with_stdio(false);
    results.holdSignals();
    batch::RunSettings settings = request.settings;
    // Between rows the signals are looked at only every kRowsPerLook rows: on
    // POSIX the look is a system call, which costs more than sizing a row.
    // The look after the last row below sees any that came in since.
    constexpr std::size_t kRowsPerLook = 256;
    std::size_t rows = 0;
    settings.interrupted = [&results, &rows] { return ++rows % kRowsPerLook == 0 && results.interrupted(); };
    settings.messages = &m;
    std::optional<batch::SinkPair> both;
    if (sheet) both.emplace(results.sink(), sheet->sink());
    const int exit = batch::runSchedule(*schedule.source, both ? static_cast<batch::ResultSink&>(*both) : results.sink(),
                                        std::cerr, catalogue, settings);
    if (results.interrupted()) {
        results.abandon();
        results.releaseSignals();
        return cli::HeldSignals::interruptedStatus();
    }
    const int status = results.finish(exit);
    if (sheet && (status == batch::kExitOk || status == batch::kExitNotAllSized) && !sheet->place(m)) return batch::kExitIo;
    return status;
}

int run(int argc, char** argv, const text::Messages& m)
{
    auto read = readCommandLine(argc, argv, m);
    if (const int* status = std::get_if<int>(&read)) return *status;
    const Request& request = std::get<Request>(read);

    // A closed pipe is an unwritable output, told by the exit status.
    cli::closedPipeIsAWriteError();

    auto opened = openSchedule(request, m);
    if (const int* status = std::get_if<int>(&opened)) return *status;
    Schedule& schedule = std::get<Schedule>(opened);

    const std::filesystem::path cataloguePlace =
        request.cataloguePath ? text::pathOf(*request.cataloguePath) : catalogue::Catalogue::defaultPath();
    if (writesOverAnInput(request, schedule, cataloguePlace, m)) return batch::kExitIo;

    // Read once for the whole run, and before any output is made; a schedule
    // is sized against one catalogue. One the user named is meant to be used:
    // without it every row would read 无, so the run does not start.
    catalogue::Catalogue catalogue(cataloguePlace, catalogue::Catalogue::Reload::Never);
    if (const std::optional<text::Message> why = catalogue.problem()) {
        const auto name = text::escaped(catalogue.file().string());
        std::cerr << "kelbrin-batch: "
                  << (request.cataloguePath
                          ? m.trf("the catalogue {0} cannot be read ({1}); nothing sized", {name, m.say(*why)})
                          : m.trf("the catalogue {0} cannot be read ({1}); valve_body and actuator will read 无",
                                  {name, m.say(*why)}))
                  << '\n';
        if (request.cataloguePath) return batch::kExitIo;
    }

    const std::unique_ptr<Results> results = Results::open(request, m);
    if (!results) return batch::kExitIo;
    std::unique_ptr<Sheet> sheet;
    if (request.reportPath && !(sheet = Sheet::open(request, catalogue, m))) return batch::kExitIo;
    return sizeAll(schedule, *results, sheet.get(), catalogue, request, m);
}

} // namespace

int main(int argc, char** argv)
{
    cli::Program program(argc, argv);
    const text::Messages messages = cli::programMessages("kelbrin-batch", catalogue::executable(), std::cerr);
    // Started from the desktop with no schedule, it would wait on a console
    // for a schedule typed in, with no word: say how it is used instead.
    if (program.argc() == 1 && cli::onAConsoleOfItsOwn()) {
        std::cout << messages.tr(kDesktopStart) << std::flush;
        cli::waitForAKey();
        return batch::kExitInput;
    }
    try {
        return run(program.argc(), program.argv(), messages);
    } catch (const std::bad_alloc&) {
        std::cerr << "kelbrin-batch: " << messages.tr("out of memory") << '\n';
        return batch::kExitIo;
    }
}
