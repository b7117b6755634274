// The schedule window's handlers. Every reading and sizing is a run of the
// batch (batch/batch_run.h) over the schedule; the window shows what the run
// tells and keeps the user's settings for the next.

#include "window/schedule_window.h"

#include "window/schedule_layout.h"

#include "batch/output.h"
#include "batch/schedule_source.h"
#include "batch/sink_pair.h"
#include "batch/xlsx_writer.h"
#include "cli/input.h"
#include "cli/output_file.h"
#include "report/report_sink.h"
#include "report/sheet_date.h"
#include "report/sheet_info.h"
#include "sheets/xlsx_reader.h"
#include "text/path.h"
#include "text/quoting.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <variant>

namespace window {

namespace {

constexpr std::string_view kOpenTitle = "打开设备表";
constexpr std::string_view kOpenFilter = "设备表 (*.xlsx *.csv);;所有文件 (*)";
// Both suffixes follow the schedule's name without its extension, so the two outputs land beside
// it and never take the schedule's own name.
constexpr std::string_view kResultsSuffix = "-选型结果.xlsx";
constexpr std::string_view kSheetSuffix = "-计算书.pdf";

// u8string gives UTF-8 on every platform, where string() on Windows would follow the system's code
// page. Its characters are char8_t, so they are copied into the plain string the rest of the
// program passes around.
std::string utf8(const std::filesystem::path& path)
{
    const std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

// The extension in lower case, as the file dialog's filter takes it.
std::string extensionOf(const std::filesystem::path& path)
{
    std::string ext = utf8(path.extension());
    // Only A to Z are changed, so the result doesn't depend on the locale and the bytes of a
    // non-ASCII extension pass through whole.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return ext;
}

// The lines the batch says on its error stream, without its name.
std::vector<std::string> notesOf(const std::string& said)
{
    std::vector<std::string> notes;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        constexpr std::string_view kTool = "kelbrin-batch: ";
        // The name is cut only where a line starts with it. A line that holds nothing more is then
        // empty and is dropped below.
        if (line.starts_with(kTool)) line.erase(0, kTool.size());
        if (!line.empty()) notes.push_back(line);
    }
    return notes;
}

// The rows a reading passes, counted; nothing is written.
class CountingSink final : public batch::ResultSink {
public:
    void begin(const batch::ScheduleColumns&) override {}
    // Rows are let go here. The count itself is Run::records, kept by the callback that runBatch
    // sets, so this sink only has to accept what it is given and report no failure.
    void write(const std::vector<std::string>&, const batch::RowResult&) override {}
    bool good() const override { return true; }
    bool finish() override { return true; }
    text::Message fault() const override { return {}; }
};

// The workbook's sink, with each result tallied and every row not sized
// kept with the line or row it came from.
class TallySink final : public batch::ResultSink {
public:
    // Both arguments are held by reference and must outlive the sink. The second is Run::at, which
    // changes as the run moves on, so write sees the number of the record in hand.
    TallySink(batch::ResultSink& inner, const long& at) : m_inner(inner), m_at(at) {}
    void above(const std::vector<std::string>& fields) override { m_inner.above(fields); }
    void begin(const batch::ScheduleColumns& columns) override { m_inner.begin(columns); }
    void formats(std::vector<batch::FormattedCell> cells) override { m_inner.formats(std::move(cells)); }
    bool chinese() const override { return m_inner.chinese(); }
    std::string renamed() const override { return m_inner.renamed(); }
    void write(const std::vector<std::string>& input, const batch::RowResult& result) override
    {
        // The inner sink gets the row before anything is decided about it, so a row that is not
        // counted still reaches the output.
        m_inner.write(input, result);
        // A row that holds no valve keeps its place in the workbook, and no count.
        if (result.status.empty()) return;
        // Any status other than the three named here counts as an error, so each row with a status
        // falls into exactly one count.
        if (result.status == "ok") ++tally.ok;
        else if (result.status == "rejected") ++tally.rejected;
        else if (result.status == "invalid") ++tally.invalid;
        else ++tally.error;
        if (result.status != "ok")
            notSized.push_back({std::to_string(m_at), result.tag, std::string(statusName(result.status)),
                                result.shownMessage.empty() ? result.message : result.shownMessage});
    }
    bool good() const override { return m_inner.good(); }
    bool finish() override { return m_inner.finish(); }
    text::Message fault() const override { return m_inner.fault(); }

    // sizeInto collects both members once the run is over and the workbook has its place. Until
    // then the window's earlier tally is untouched.
    SizingTally tally;
    std::vector<std::vector<std::string>> notSized;

private:
    batch::ResultSink& m_inner;
    const long& m_at;
};

// Why a row below the header is not sized, as the window says it.
std::string_view passedRowName(batch::PassedRow kind)
{
    switch (kind) {
    case batch::PassedRow::Blank: return "空行，略过";
    case batch::PassedRow::Section: return "分段标题行，略过";
    case batch::PassedRow::Total: return "合计行，略过";
    }
    // Reached only by a kind the switch does not name, which still gets a general wording.
    return "略过";
}

} // namespace

// What one run of the batch leaves: the reading, the records below the
// header, the empty ones among them, what it said.
struct ScheduleWindow::Run {
    // Stays empty when the run ends before a reading is reported. showReading takes that as the
    // sign of a schedule it could not read.
    std::optional<batch::ScheduleReading> reading;
    std::vector<std::pair<long, batch::PassedRow>> passedRows;
    std::size_t records = 0;
    long at = 0;  // the record being sized
    std::vector<std::string> notes;
    // Called after records and at have been brought up to date for a record. It may be left empty,
    // as showReading does; onSizeClicked uses it to move the progress bar.
    std::function<void()> eachRecord;
    // Set only for a CSV schedule; a workbook leaves it at Utf8.
    sheets::Encoding encoding = sheets::Encoding::Utf8;  // of a CSV schedule, found from its bytes
};

ScheduleWindow::ScheduleWindow(rt::Controls& controls, catalogue::Catalogue& catalogue, const text::Messages& messages,
                               std::optional<report::FontFiles> fonts)
    : m_controls(controls),
      m_catalogue(catalogue),
      m_messages(messages),
      m_fonts(std::move(fonts)),
      m_fileLabel(controls.label("lblFile")),
      m_headerLabel(controls.label("lblHeader")),
      m_columnsTable(controls.rowTable("tblColumns")),
      m_meaningList(controls.pickList("cboMeaning")),
      m_readTable(controls.rowTable("tblRead")),
      m_sizeButton(controls.commandButton("cmdSize")),
      m_progress(controls.progressBar("prgSize")),
      m_countsLabel(controls.label("lblCounts")),
      m_resultsTable(controls.rowTable("tblResults")),
      m_folderButton(controls.commandButton("cmdFolder"))
{
    // The handlers capture this, so the ScheduleWindow must stay in place for as long as the
    // controls can call them.
    controls.commandButton("cmdOpen").onClick([this] { onOpenClicked(); });
    controls.commandButton("cmdMeaning").onClick([this] { onMeaningClicked(); });
    m_sizeButton.onClick([this] { onSizeClicked(); });
    m_folderButton.onClick([this] { onFolderClicked(); });
    controls.commandButton("cmdExportCatalogue").onClick([this] { onExportCatalogueClicked(); });
    controls.commandButton("cmdImportCatalogue").onClick([this] { onImportCatalogueClicked(); });
    controls.commandButton("cmdClose").onClick([this] { onCloseClicked(); });
    controls.window().onFileDropped([this](const std::string& path) { onFileDropped(path); });
}

void ScheduleWindow::onLoad(const std::string& schedule)
{
    // Every unit list starts at entry 0, the kNoUnit entry that withNoUnit put there, so no unit
    // is assumed until the user picks one.
    for (const char* name : {"cboFlowUnit", "cboSteamFlowUnit", "cboDpUnit", "cboLoadUnit"}) {
        rt::PickList& units = m_controls.pickList(name);
        units.setText(units.entry(0));
    }
    m_meaningList.setText(m_meaningList.entry(0));
    // The lists must be set before a schedule is opened, because open reads it at once and
    // runBatch takes the units from them.
    if (!schedule.empty()) open(schedule);
}

void ScheduleWindow::onOpenClicked()
{
    // With no path chosen the window keeps the schedule it has.
    if (const auto path = m_controls.window().openFile({kOpenTitle, kOpenFilter})) open(*path);
}

void ScheduleWindow::onFileDropped(const std::string& path) { open(path); }

namespace {

// NAME-suffix beside the schedule.
std::filesystem::path besideSchedule(const std::optional<std::filesystem::path>& schedule, std::string_view suffix)
{
    // An empty path stands for no schedule; onSizeClicked checks for one before it asks for these
    // paths.
    if (!schedule) return {};
    // The name is joined as UTF-8 and made into a path from char8_t text, so Chinese characters
    // don't pass through the system's code page. A schedule 泵房.xlsx gives 泵房-选型结果.xlsx.
    std::u8string name = schedule->stem().u8string();
    name += std::u8string(suffix.begin(), suffix.end());
    return schedule->parent_path() / std::filesystem::path(name);
}

} // namespace

std::filesystem::path ScheduleWindow::resultsPath() const { return besideSchedule(m_schedule, kResultsSuffix); }

std::filesystem::path ScheduleWindow::sheetPath() const { return besideSchedule(m_schedule, kSheetSuffix); }

// Opens a schedule for the dialog, a dropped file and onLoad alike. A wrong extension is turned
// away before any member changes, so the present schedule and its settings stay. The result tells
// whether a reading was obtained.
bool ScheduleWindow::open(const std::string& path)
{
    const std::filesystem::path file = text::pathOf(path);
    const std::string ext = extensionOf(file);
    if (ext != ".xlsx" && ext != ".csv") {
        m_controls.window().messageBox("只能打开 .xlsx 或 .csv 设备表：" + utf8(file.filename()));
        return false;
    }
    // Made absolute so that later runs and the output paths don't depend on the working directory
    // of the moment.
    m_schedule = std::filesystem::absolute(file);
    // Meanings are kept by field number, which means nothing in another schedule, so they go
    // before showReading runs. The tally, the results table and the progress bar are cleared as
    // they also belong to the last one.
    m_meanings.clear();
    m_tally.reset();
    m_resultsTable.setRows({});
    m_countsLabel.setCaption("");
    m_progress.setValue(0);
    m_folderButton.setEnabled(false);
    showReading();
    return m_reading.has_value();
}

batch::UnitOptions ScheduleWindow::unitOptions() const
{
    batch::UnitOptions units;
    // Both flow lists feed the same option, so only the unit's own text tells a water flow unit
    // from a steam one.
    const std::pair<const char*, std::string_view> lists[] = {{"cboFlowUnit", batch::kFlowUnitOption},
                                                              {"cboSteamFlowUnit", batch::kFlowUnitOption},
                                                              {"cboDpUnit", batch::kDpUnitOption},
                                                              {"cboLoadUnit", batch::kLoadUnitOption}};
    for (const auto& [name, option] : lists) {
        const std::string unit = m_controls.pickList(name).text();
        // The entries are the lists' own texts: none can be refused.
        if (!unit.empty() && unit != kNoUnit) batch::setUnitOption(units, option, unit);
    }
    return units;
}

// The one way to the batch for both reading and sizing, so sizing uses the same units and meanings
// the reading showed. m_schedule must be set. The result is a batch exit code; the details are
// left in run.
int ScheduleWindow::runBatch(batch::ResultSink& sink, Run& run)
{
    const std::string name = utf8(*m_schedule);
    std::ostringstream said;
    // Leaves the reason as the only note, so callers that show run.notes.back() show it.
    const auto fail = [&](const std::string& why) {
        run.notes = {why};
        return static_cast<int>(batch::kExitIo);
    };
    std::unique_ptr<batch::ScheduleSource> source;
    // Declared outside the branch because the CSV source is built on this input's stream, which is
    // still read when runSchedule is called below.
    std::optional<cli::Input> input;
    if (extensionOf(*m_schedule) == ".xlsx") {
        // An .xlsx file is a ZIP archive with its directory at the end, so a reader has to be able
        // to seek in it.
        if (const auto why = sheets::unseekable(name)) return fail(m_messages.tr(*why));
        source = std::make_unique<batch::XlsxSchedule>(sheets::XlsxReader::openFile(name), text::escaped(name));
    } else {
        // A schedule is read twice, once for its encoding; a FIFO would
        // hold the window waiting.
        if (const auto why = sheets::unseekable(name)) return fail(m_messages.tr(*why));
        auto opened = cli::openInput(name);
        if (const auto* why = std::get_if<std::string>(&opened)) return fail(m_messages.tr(*why));
        input.emplace(std::move(std::get<cli::Input>(opened)));
        std::istream& in = input->stream();
        // Excel on a Chinese Windows saves "CSV" in GBK.
        run.encoding = sheets::csvEncodingOf(in);
        // Finding the encoding may read to the end and leave the stream failed, and seekg does
        // nothing on a failed stream. The flags must be cleared before going back to the start.
        in.clear();
        in.seekg(0);
        source = std::make_unique<batch::CsvSchedule>(input->stream(), run.encoding, sheets::Delimiter::Found,
                                                      sheets::EncodingFrom::Found);
    }
    batch::RunSettings settings;
    settings.messages = &m_messages;
    settings.chineseRowMessages = true;
    settings.units = unitOptions();
    settings.meanings = m_meanings;
    // The reading is copied into run because showReading uses it after the source and the settings
    // are gone.
    settings.read = [&run](const batch::ScheduleReading& reading) { run.reading = reading; };
    settings.passedRow = [&run](long at, batch::PassedRow kind) { run.passedRows.emplace_back(at, kind); };
    batch::ScheduleSource& records = *source;
    // Serves as a hook for each record: it counts the record, notes its number and calls
    // eachRecord. It returns false so that the run goes on. TallySink reads run.at by reference,
    // so the number must be set here before the row is written.
    settings.interrupted = [&run, &records] {
        ++run.records;
        run.at = records.at();
        if (run.eachRecord) run.eachRecord();
        return false;
    };
    const int exit = batch::runSchedule(*source, sink, said, m_catalogue, settings);
    run.notes = notesOf(said.str());
    // The encoding note goes to the front because callers rely on the last place: showReading
    // drops the final count from there, and a failed run's reason is taken from there.
    if (const auto note = sheets::foundNote(run.encoding)) run.notes.insert(run.notes.begin(), m_messages.say(*note));
    return exit;
}

// Runs the whole batch over the schedule without writing, then refills every label and table of
// the reading. It is called again after each change of meaning, so what is shown matches what the
// next sizing will use.
void ScheduleWindow::showReading()
{
    Run run;
    CountingSink counted;
    const int exit = runBatch(counted, run);
    // A complete run ends with its count by status: the news of 选型, not of the reading.
    if ((exit == batch::kExitOk || exit == batch::kExitNotAllSized) && !run.notes.empty()) run.notes.pop_back();
    m_reading = run.reading;
    m_records = run.records;
    m_fileLabel.setCaption(utf8(*m_schedule));
    std::vector<std::vector<std::string>> read;
    // Without a reading the notes fill the right-hand table with no row number, the last one is
    // put in the header line, and sizing is disabled until a reading succeeds.
    if (!m_reading) {
        m_headerLabel.setCaption("未能读取此设备表：" + (run.notes.empty() ? std::string() : run.notes.back()));
        m_columnsTable.setRows({});
        for (const auto& note : run.notes) read.push_back({"", note});
        m_readTable.setRows(std::move(read));
        m_sizeButton.setEnabled(false);
        return;
    }
    const batch::ScheduleReading& r = *m_reading;
    // A source that counts in rows is a worksheet, whose columns are shown under sheet names.
    // Otherwise fields are numbered from 1, so field 2 is shown as 3.
    const bool sheet = r.unit == "row";
    std::string header = r.headerFirst == r.headerLast
                             ? "表头在第 " + std::to_string(r.headerFirst) + " 行"
                             : "表头在第 " + std::to_string(r.headerFirst) + "–" + std::to_string(r.headerLast) + " 行";
    header += "；其上 " + std::to_string(r.passedCount) + " 行略过；表头下共 " + std::to_string(m_records) + " 行。";
    m_headerLabel.setCaption(header);

    std::vector<std::vector<std::string>> columns;
    for (std::size_t f = 0; f < r.names.size(); ++f) {
        std::string meaning;
        for (std::size_t c = 0; c < batch::kColumnCount; ++c) {
            const auto column = static_cast<batch::Column>(c);
            if (r.header.field(column) == f)
                meaning = std::string(meaningName(column)) + " (" + std::string(batch::columnName(column)) + ")";
        }
        // A field that no batch column claims is shown as the schedule's own.
        if (meaning.empty()) meaning = std::string(kOwnColumn);
        // Marks the fields whose meaning the user set, as against those found from the header.
        const bool set = std::any_of(m_meanings.begin(), m_meanings.end(), [f](const auto& m) { return m.first == f; });
        if (set) meaning += "（已设定）";
        columns.push_back({sheet ? sheets::columnName(f) : std::to_string(f + 1), r.names[f], meaning});
    }
    m_columnsTable.setRows(std::move(columns));

    // The table follows the schedule downwards: the rows above the header first, then the rows
    // passed below it, then the batch's notes without a number.
    for (const auto& passed : r.passed) {
        std::string texts;
        for (const auto& field : passed.fields) {
            const auto t = text::trimmed(field);
            // Blank fields are left out and the rest joined by single spaces, so fields "", " 泵房 "
            // and "A" read 泵房 A. If nothing is left the row is shown as empty.
            if (!t.empty()) texts += (texts.empty() ? "" : " ") + std::string(t);
        }
        read.push_back({std::to_string(passed.at), "表头之上，略过" + (texts.empty() ? "（空行）" : "：" + texts)});
    }
    for (const auto& [at, kind] : run.passedRows) read.push_back({std::to_string(at), std::string(passedRowName(kind))});
    for (const auto& note : run.notes) read.push_back({"", note});
    m_readTable.setRows(std::move(read));
    m_sizeButton.setEnabled(true);
}

void ScheduleWindow::onMeaningClicked()
{
    // The row number serves as the field number because showReading adds one row for each field,
    // in field order. A negative number means no row is selected.
    const int field = m_columnsTable.selectedRow();
    if (!m_reading || field < 0) {
        m_controls.window().messageBox("请先在“各列含义”中选中一列。");
        return;
    }
    const auto f = static_cast<std::size_t>(field);
    // Any earlier setting of this field goes first, so a field never has two entries in
    // m_meanings.
    std::erase_if(m_meanings, [f](const auto& m) { return m.first == f; });
    // A column's own meaning again needs no word of the user's; any other does.
    const auto column = meaningOf(std::find(kMeaningEntries.begin(), kMeaningEntries.end(), m_meaningList.text()) -
                                  kMeaningEntries.begin());
    // Entry 0 of the list gives no column. Choosing it therefore just removes the user's setting
    // and lets the header decide again.
    if (column) m_meanings.emplace_back(f, *column);
    showReading();
    if (!m_reading) {
        // Two fields of one meaning: the run says so; the window keeps the
        // meanings that read, and the user another try.
        m_controls.window().messageBox("无法这样设定：" + (m_readTable.rowCount() ? m_readTable.cell(0, 1) : std::string()));
        // The message above had to be taken from tblRead before this point, because the
        // showReading below replaces its rows.
        std::erase_if(m_meanings, [f](const auto& m) { return m.first == f; });
        showReading();
        return;
    }
    // The rows have just been replaced, so the selection is put back on the field the user was
    // working on.
    m_columnsTable.selectRow(field);
}

void ScheduleWindow::onSizeClicked()
{
    if (!m_schedule) return;
    const std::filesystem::path results = resultsPath(), sheet = sheetPath();
    std::string there;
    std::size_t replaced = 0;
    std::optional<std::string> fault;
    for (const auto& target : {results, sheet}) {
        // With an error code these calls don't throw. A target that can't be examined simply
        // counts as not there, and any trouble with it comes up when sizeInto writes.
        std::error_code ec;
        // A file can't take the place of a folder, so this is found out before the run rather than
        // after a long one.
        if (std::filesystem::is_directory(target, ec)) {
            fault = "“" + utf8(target.filename()) + "”是文件夹";
        } else if (std::filesystem::exists(target, ec)) {
            // The old value of replaced decides the separator, so the first name gets none. Two
            // files give a、b and leave replaced at 2, which also picks the plural in the question
            // below.
            there += (replaced++ ? "、" : "") + utf8(target.filename());
        }
    }
    // sizeInto dereferences m_fonts without a check, so a missing set has to stop the sizing here.
    // An earlier fault is kept.
    if (!fault && !m_fonts) fault = m_messages.say(report::fontsMissing());
    // For the cases where neither file was written: the reason goes both to the label, where it
    // stays, and to a message box.
    const auto neither = [&](const std::string& why) {
        m_countsLabel.setCaption("未写入结果：" + why);
        m_controls.window().messageBox("未写入 " + utf8(results.filename()) + " 和 " + utf8(sheet.filename()) + "：" + why);
    };
    if (fault) return neither(*fault);
    if (replaced && !m_controls.window().ask(there + " 已存在。替换" + (replaced > 1 ? "它们" : "它") + "吗？")) return;

    // The maximum comes from the last reading's count, held to 1,000,000 so that it fits an int.
    // With 250 records the bar moves at 100 and 200 and is filled after the run.
    m_progress.setMaximum(static_cast<int>(std::min<std::size_t>(m_records, 1'000'000)));
    m_progress.setValue(0);
    Run run;
    // Every hundredth record, so that a long schedule is not slowed by its bar.
    run.eachRecord = [this, &run] {
        if (run.records % 100 == 0) m_progress.setValue(static_cast<int>(run.records));
    };
    bool placed = false;
    // A fault with placed false means nothing was written, a fault with placed true means only the
    // workbook was, and no fault means both were.
    fault = sizeInto(results, sheet, run, placed);
    m_progress.setValue(m_progress.maximum());
    if (fault && !placed) return neither(*fault);
    // Safe to dereference only past the check above: sizeInto sets m_tally right after placed,
    // before it tries to move the sheet.
    const SizingTally& t = *m_tally;
    std::string counts = "共 " + std::to_string(t.rows()) + " 行：已选型 " + std::to_string(t.ok);
    // Kinds with no rows are left out, so a schedule with no faults shows just its total and the
    // sized count.
    if (t.rejected) counts += "，数值有误 " + std::to_string(t.rejected);
    if (t.invalid) counts += "，无法选型 " + std::to_string(t.invalid);
    if (t.error) counts += "，计算出错 " + std::to_string(t.error);
    if (fault) {
        // The workbook took its name and the sheet could not: the sheet there
        // before, if any, is as it was.
        const std::string unwritten = "未写入 " + utf8(sheet.filename()) + "：" + *fault;
        m_countsLabel.setCaption(counts + "。已写入 " + utf8(results.filename()) + "；" + unwritten);
        m_controls.window().messageBox(unwritten);
    } else {
        m_countsLabel.setCaption(counts + "。已写入 " + utf8(results.filename()) + " 和 " + utf8(sheet.filename()));
    }
    // Reached with at least the workbook written, so there is something in the folder to show.
    m_folderButton.setEnabled(true);
}

std::optional<std::string> ScheduleWindow::sizeInto(const std::filesystem::path& results,
                                                    const std::filesystem::path& sheet, Run& run, bool& placed)
{
    placed = false;
    // Both written beside their places first, so that a run that fails
    // leaves the files there as they were.
    std::optional<cli::PartialFile> book, pdf;
    try {
        book.emplace(results);
        pdf.emplace(sheet);
    } catch (const cli::PartialFileError& e) {
        return m_messages.say(e.message());
    }
    // The writers are given the partial files' names. Whatever stood at results and sheet is not
    // touched until the moveTo calls below.
    batch::XlsxResultWriter workbook(book->openName(), utf8(results.filename()));
    // The sheet the batch's --report makes of the same schedule and catalogue.
    report::ReportSink report(pdf->openName(), utf8(sheet.filename()),
                              report::sheetInfo(utf8(*m_schedule), report::sheetDate(), m_catalogue.file(),
                                                batch::RunSettings{}.limits, m_messages),
                              *m_fonts);
    // One run feeds both outputs, so they hold the same results. The tally wraps the pair and not
    // each writer, so a row is counted once.
    batch::SinkPair both(workbook, report);
    TallySink sink(both, run.at);
    const int exit = runBatch(sink, run);
    // A run that left some rows unsized is still complete: those rows are part of the result and
    // are listed in the window. Any other code gives up both files.
    if (exit != batch::kExitOk && exit != batch::kExitNotAllSized) {
        workbook.abandon();
        return run.notes.empty() ? std::string("选型未完成") : run.notes.back();
    }
    try {
        // The workbook moves first. If that fails, the sheet is not moved either and placed stays
        // false, so the caller can say that neither was written.
        book->moveTo(results, true);
    } catch (const cli::PartialFileError& e) {
        return m_messages.say(e.message());
    }
    // Set between the two moves: from here on a returned fault concerns the sheet alone.
    placed = true;
    // The window's results change only now that the workbook is in place, so a sizing that fails
    // earlier leaves the former tally and table standing.
    m_tally = sink.tally;
    m_resultsTable.setRows(std::move(sink.notSized));
    try {
        pdf->moveTo(sheet, true);
    } catch (const cli::PartialFileError& e) {
        return m_messages.say(e.message());
    }
    return std::nullopt;
}

void ScheduleWindow::onFolderClicked()
{
    // The results are written beside the schedule, so its parent folder is the one to show.
    if (m_schedule) m_controls.window().showFolder(utf8(m_schedule->parent_path()));
}

void ScheduleWindow::onCloseClicked() { m_controls.window().unload(); }

} // namespace window
