// The schedule window's behaviour, written once and run on every toolkit:
// opening (argument, dialog, drop), how the schedule was read, the user's
// meanings and units, 选型 into the workbook and the calculation sheet beside
// it, the keyboard, and the catalogue out to a workbook and back in.

#include "schedule_window_ui.h"
#include "test_platform.h"

#include "window/schedule_layout.h"

#include "report/report_sink.h"

#include "catalogue_tool/catalogue_show.h"
#include "catalogue_tool/catalogue_writer.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace wintest {

namespace {

namespace fs = std::filesystem;

// A path as the window takes and shows it: UTF-8 on every system.
std::string utf8(const fs::path& path)
{
    const std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

// A title, a header naming 设计流量 (no column's name) and no unit column,
// two rows to size, an empty row and a row that is no number.
constexpr const char* kSchedule =
    "空调水系统阀门表,,,\n"
    "编号,介质,设计流量,压差\n"
    "V-1,冷/热水,10,30\n"
    ",,,\n"
    "V-2,冷/热水,25,40\n"
    "V-3,冷/热水,abc,40\n";

class ScheduleWindowCase : public ::testing::Test {
protected:
    ScheduleWindowCase()
    {
        m_dir = fs::temp_directory_path() /
                ("kelbrin-schedule-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(m_dir);
        std::ofstream(m_dir / u8"阀门表.csv", std::ios::binary) << kSchedule;
    }
    ~ScheduleWindowCase() override { fs::remove_all(m_dir); }

    std::string schedulePath() const { return utf8(m_dir / u8"阀门表.csv"); }
    fs::path resultsPath() const { return m_dir / u8"阀门表-选型结果.xlsx"; }
    fs::path sheetPath() const { return m_dir / u8"阀门表-计算书.pdf"; }
    static std::string bytes(const fs::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Names in the folder a run leaves while it writes (.NAME.partial-...).
    std::vector<fs::path> leftOver() const
    {
        std::vector<fs::path> staged;
        for (const auto& entry : fs::directory_iterator(m_dir))
            if (entry.path().filename().string().starts_with(".")) staged.push_back(entry.path());
        return staged;
    }
    std::unique_ptr<ScheduleUi> open() { return makeScheduleUi(m_catalogue, schedulePath()); }

    static std::string column(ScheduleUi& ui, int row, int col)
    {
        return ui.controls().rowTable("tblColumns").cell(row, col);
    }
    // Sets what the schedule leaves out: 设计流量 is the flow, in m³/h, and dp in kPa.
    static void completeIt(ScheduleUi& ui)
    {
        ui.clickRow("tblColumns", 2);
        ui.pick("cboMeaning", 1 + static_cast<int>(batch::Column::Flow));
        ui.click("cmdMeaning");
        ui.pick("cboFlowUnit", 1);
        ui.pick("cboDpUnit", 1);
    }

    fs::path m_dir;
    catalogue::Catalogue m_catalogue{KELBRIN_SAMPLE_CATALOGUE};
};

TEST_F(ScheduleWindowCase, TheArgumentIsOpenedAndHowItWasReadIsShownBeforeSizing)
{
    auto ui = open();
    rt::Controls& c = ui->controls();
    EXPECT_EQ(c.label("lblFile").caption(), utf8(fs::absolute(m_dir / u8"阀门表.csv")));
    EXPECT_EQ(c.label("lblHeader").caption(), "表头在第 2 行；其上 1 行略过；表头下共 4 行。");
    ASSERT_EQ(c.rowTable("tblColumns").rowCount(), 4);
    EXPECT_EQ(column(*ui, 0, 1), "编号");
    EXPECT_EQ(column(*ui, 0, 2), "编号 (tag)");
    EXPECT_EQ(column(*ui, 3, 2), "压差 (dp)");
    EXPECT_EQ(column(*ui, 2, 1), "设计流量");
    EXPECT_EQ(column(*ui, 2, 2), window::kOwnColumn);
    // The title above, and the empty row below the header, each with why.
    const rt::RowTable& read = c.rowTable("tblRead");
    ASSERT_GE(read.rowCount(), 2);
    EXPECT_EQ(read.cell(0, 0), "1");
    EXPECT_EQ(read.cell(0, 1), "表头之上，略过：空调水系统阀门表");
    EXPECT_EQ(read.cell(1, 0), "4");
    EXPECT_EQ(read.cell(1, 1), "空行，略过");
    EXPECT_TRUE(c.commandButton("cmdSize").enabled());
    EXPECT_FALSE(c.commandButton("cmdFolder").enabled());
    EXPECT_FALSE(fs::exists(resultsPath()));
}

TEST_F(ScheduleWindowCase, WithoutTheUsersWordEveryRowIsToldWhyItIsNotSized)
{
    auto ui = open();
    ui->click("cmdSize");
    ASSERT_TRUE(ui->form().lastTally());
    EXPECT_EQ(ui->form().lastTally()->ok, 0u);
    EXPECT_EQ(ui->form().lastTally()->invalid, 3u);
    const rt::RowTable& results = ui->controls().rowTable("tblResults");
    ASSERT_EQ(results.rowCount(), 3);
    EXPECT_EQ(results.cell(0, 0), "3");
    EXPECT_EQ(results.cell(0, 1), "V-1");
    EXPECT_EQ(results.cell(0, 2), "无法选型");
    // Said in Chinese, as the window is, whatever the locale.
    EXPECT_EQ(results.cell(0, 3), "flow：没有单位：请加一个 flow_unit 列，或给出 --flow-unit m3/h;"
                                  "压差：没有单位：请加一个 dp_unit 列，或给出 --dp-unit kPa;该表没有 flow 列");
    EXPECT_TRUE(fs::exists(resultsPath()));
}

// The window is Chinese: so are its reasons, under an English header too.
TEST_F(ScheduleWindowCase, ARowOfAnEnglishScheduleIsToldWhyInChinese)
{
    std::ofstream(m_dir / u8"阀门表.csv", std::ios::binary | std::ios::trunc)
        << "tag,flow,dp,flow_unit,dp_unit\nV-1,0,30,m3/h,kPa\n";
    auto ui = open();
    ui->click("cmdSize");
    const rt::RowTable& results = ui->controls().rowTable("tblResults");
    ASSERT_EQ(results.rowCount(), 1);
    EXPECT_EQ(results.cell(0, 3), "flow：\"0\" 不大于 0");
}

TEST_F(ScheduleWindowCase, AMeaningAndUnitsSetByTheUserSizeTheRowsIntoTheWorkbookBesideIt)
{
    auto ui = open();
    completeIt(*ui);
    EXPECT_EQ(column(*ui, 2, 2), "流量 (flow)（已设定）");
    ui->click("cmdSize");
    ASSERT_TRUE(ui->form().lastTally());
    const window::SizingTally t = *ui->form().lastTally();
    EXPECT_EQ(t.ok, 2u);
    EXPECT_EQ(t.rejected, 1u);
    EXPECT_EQ(ui->controls().label("lblCounts").caption(),
              "共 3 行：已选型 2，数值有误 1。已写入 阀门表-选型结果.xlsx 和 阀门表-计算书.pdf");
    const rt::RowTable& results = ui->controls().rowTable("tblResults");
    ASSERT_EQ(results.rowCount(), 1);
    EXPECT_EQ(results.cell(0, 0), "6");
    EXPECT_EQ(results.cell(0, 1), "V-3");
    EXPECT_EQ(results.cell(0, 2), "数值有误");
    EXPECT_EQ(results.cell(0, 3), "flow：\"abc\" 不是数");
    EXPECT_TRUE(fs::exists(resultsPath()));
    EXPECT_EQ(bytes(sheetPath()).rfind("%PDF-1.", 0), 0u);
    EXPECT_TRUE(leftOver().empty());
    const rt::ProgressBar& bar = ui->controls().progressBar("prgSize");
    EXPECT_EQ(bar.value(), bar.maximum());
    EXPECT_EQ(bar.maximum(), 4);

    ASSERT_TRUE(ui->controls().commandButton("cmdFolder").enabled());
    if (!ui->showsFolders()) return;
    ui->click("cmdFolder");
    EXPECT_EQ(ui->takeFoldersShown(), std::vector<std::string>{utf8(fs::absolute(m_dir))});
}

// Either file there already, or both: one question names them, and a no
// leaves each as it was.
TEST_F(ScheduleWindowCase, FilesThereAlreadyAreReplacedOnlyWhenTheUserSaysSo)
{
    struct There {
        bool workbook, sheet;
        const char* question;
    };
    const There cases[] = {
        {true, false, "阀门表-选型结果.xlsx 已存在。替换它吗？"},
        {false, true, "阀门表-计算书.pdf 已存在。替换它吗？"},
        {true, true, "阀门表-选型结果.xlsx、阀门表-计算书.pdf 已存在。替换它们吗？"},
    };
    for (const There& there : cases) {
        SCOPED_TRACE(there.question);
        fs::remove(resultsPath());
        fs::remove(sheetPath());
        auto ui = open();
        completeIt(*ui);
        if (there.workbook) std::ofstream(resultsPath(), std::ios::binary) << "mine";
        if (there.sheet) std::ofstream(sheetPath(), std::ios::binary) << "mine too";
        ui->answer(false);
        ui->click("cmdSize");
        EXPECT_EQ(ui->takeQuestions(), std::vector<std::string>{there.question});
        // Closed again before the replacing run: Windows renames no file over an open one.
        EXPECT_EQ(fs::exists(resultsPath()), there.workbook);
        EXPECT_EQ(bytes(resultsPath()), there.workbook ? "mine" : "");
        EXPECT_EQ(fs::exists(sheetPath()), there.sheet);
        EXPECT_EQ(bytes(sheetPath()), there.sheet ? "mine too" : "");
        EXPECT_FALSE(ui->form().lastTally());

        ui->answer(true);
        ui->click("cmdSize");
        EXPECT_EQ(ui->takeQuestions().size(), 1u);
        EXPECT_GT(fs::file_size(resultsPath()), 4u);
        EXPECT_EQ(bytes(sheetPath()).rfind("%PDF-1.", 0), 0u);
        EXPECT_TRUE(ui->form().lastTally());
    }
}

// A sheet that cannot be written is said in the window, and the files there
// before are as they were: a folder where the sheet goes stops 选型 before
// anything is written; a schedule of more valves than a sheet takes stops the
// run, and neither file is replaced.
TEST_F(ScheduleWindowCase, ASheetThatCannotBeWrittenIsSaidAndNothingIsLost)
{
    fs::create_directory(sheetPath());
    {
        auto ui = open();
        completeIt(*ui);
        ui->click("cmdSize");
        EXPECT_TRUE(ui->takeQuestions().empty());
        EXPECT_EQ(ui->takeMessages(),
                  std::vector<std::string>{"未写入 阀门表-选型结果.xlsx 和 阀门表-计算书.pdf：“阀门表-计算书.pdf”是文件夹"});
        EXPECT_FALSE(fs::exists(resultsPath()));
        EXPECT_FALSE(ui->form().lastTally());
    }
    fs::remove(sheetPath());

    std::ostringstream many;
    many << "编号,介质,设计流量,压差\n";
    for (std::size_t i = 0; i <= report::kMaxReportRows; ++i) many << "V-" << i << ",冷/热水,10,30\n";
    std::ofstream(m_dir / u8"阀门表.csv", std::ios::binary | std::ios::trunc) << many.str();
    std::ofstream(resultsPath(), std::ios::binary) << "mine";
    std::ofstream(sheetPath(), std::ios::binary) << "mine too";
    auto ui = open();
    completeIt(*ui);
    ui->answer(true);
    ui->click("cmdSize");
    EXPECT_EQ(ui->takeQuestions().size(), 1u);
    const auto messages = ui->takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("未写入 阀门表-选型结果.xlsx 和 阀门表-计算书.pdf：", 0), 0u) << messages[0];
    EXPECT_NE(messages[0].find("10000"), std::string::npos) << messages[0];
    EXPECT_EQ(bytes(resultsPath()), "mine");
    EXPECT_EQ(bytes(sheetPath()), "mine too");
    EXPECT_FALSE(ui->form().lastTally());
    EXPECT_FALSE(ui->controls().commandButton("cmdFolder").enabled());
    EXPECT_TRUE(leftOver().empty());
}

// The window's sheet is the one kelbrin-batch --report makes of the same
// schedule, catalogue and units, byte for byte, with the date both take
// from SOURCE_DATE_EPOCH; poppler reads each valve's figures from it.
TEST_F(ScheduleWindowCase, TheSheetIsTheOneTheBatchWritesOfTheSameSchedule)
{
    // Under Wine there is neither the Linux batch nor poppler: the Linux run
    // compares the same sheet, made by the same code.
    if (std::string(KELBRIN_PYTHON).empty()) GTEST_SKIP() << "no kelbrin-batch or poppler to run here";
    const fs::path schedule = m_dir / u8"二期.csv";
    std::ofstream(schedule, std::ios::binary) << "空调水系统阀门表,,,\n编号,介质,流量,压差\nV-1,冷/热水,10,30\n"
                                                 "V-2,冷/热水,25,40\nV-3,冷/热水,abc,40\n";
    testplatform::setEnvironment("SOURCE_DATE_EPOCH", "1767225600");  // 2026-01-01
    auto ui = makeScheduleUi(m_catalogue, utf8(schedule));
    ui->pick("cboFlowUnit", 1);
    ui->pick("cboDpUnit", 1);
    ui->click("cmdSize");
    testplatform::setEnvironment("SOURCE_DATE_EPOCH", std::nullopt);
    ASSERT_TRUE(ui->form().lastTally());
    EXPECT_EQ(ui->form().lastTally()->ok, 2u);
    const fs::path sheet = m_dir / u8"二期-计算书.pdf";
    ASSERT_TRUE(fs::exists(sheet));

    const fs::path batchSheet = m_dir / "batch.pdf";
    const auto quoted = [](const std::string& s) { return "'" + s + "'"; };
    const std::string batch =
        "LC_ALL=C LANG=C LANGUAGE= SOURCE_DATE_EPOCH=1767225600 " + quoted(KELBRIN_BATCH_TOOL) + " " +
        quoted(utf8(fs::absolute(schedule))) + " --catalogue " + quoted(KELBRIN_SAMPLE_CATALOGUE) +
        " --flow-unit " + quoted(ui->controls().pickList("cboFlowUnit").entry(1)) + " --dp-unit " +
        quoted(ui->controls().pickList("cboDpUnit").entry(1)) + " --report " + quoted(utf8(batchSheet)) +
        " >/dev/null";
    ASSERT_EQ(std::system(batch.c_str()) >> 8, batch::kExitNotAllSized) << batch;
    EXPECT_TRUE(bytes(sheet) == bytes(batchSheet)) << "the window's sheet differs from the batch's";

    const fs::path text = m_dir / "sheet.txt";
    ASSERT_EQ(std::system(("pdftotext -layout " + quoted(utf8(sheet)) + " " + quoted(utf8(text))).c_str()), 0);
    const std::string said = bytes(text);
    const std::string named[] = {"空调水系统阀门表", "2026-01-01", "V-1", "V-2", "V-3", utf8(fs::absolute(schedule))};
    for (const std::string& expected : named) EXPECT_NE(said.find(expected), std::string::npos) << expected;
}

// Excel on a Chinese Windows saves "CSV" in GBK, "CSV UTF-8" with a
// byte-order mark: the window finds which from the bytes, says so, and sizes
// what kelbrin-batch sizes when told the encoding; openpyxl reads both.
TEST_F(ScheduleWindowCase, AScheduleInGbkOrMarkedUtf8IsSizedAsTheBatchSizesIt)
{
    struct Case {
        std::string bytes;
        const char* encoding;
        bool gbk;  // and so told
    };
    const Case cases[] = {
        {"\xBF\xD5\xB5\xF7\xCB\xAE\xCF\xB5\xCD\xB3\xB7\xA7\xC3\xC5\xB1\xED,,,\r\n"
         "\xB1\xE0\xBA\xC5,\xBD\xE9\xD6\xCA,\xC1\xF7\xC1\xBF,\xD1\xB9\xB2\xEE\r\n"
         "\xBF\xD5\xB5\xF7-1,\xC0\xE4/\xC8\xC8\xCB\xAE,10,30\r\n"
         "\xBF\xD5\xB5\xF7-2,\xC0\xE4/\xC8\xC8\xCB\xAE,25,40\r\n",
         "gb18030", true},
        {"\xEF\xBB\xBF空调水系统阀门表,,,\r\n编号,介质,流量,压差\r\n空调-1,冷/热水,10,30\r\n空调-2,冷/热水,25,40\r\n",
         "utf-8", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        const fs::path schedule = m_dir / (std::string(c.encoding) + ".csv");
        std::ofstream(schedule, std::ios::binary) << c.bytes;
        auto ui = makeScheduleUi(m_catalogue, utf8(schedule));
        rt::Controls& controls = ui->controls();
        EXPECT_EQ(controls.label("lblHeader").caption(), "表头在第 2 行；其上 1 行略过；表头下共 2 行。");
        EXPECT_EQ(column(*ui, 0, 1), "编号");
        EXPECT_EQ(column(*ui, 2, 1), "流量");
        const rt::RowTable& read = controls.rowTable("tblRead");
        ASSERT_GE(read.rowCount(), 1);
        EXPECT_EQ(read.cell(0, 1), "表头之上，略过：空调水系统阀门表");
        bool told = false;
        for (int r = 0; r < read.rowCount(); ++r) told = told || read.cell(r, 1) == "read as GB18030 (GBK) text";
        EXPECT_EQ(told, c.gbk);

        ui->pick("cboFlowUnit", 1);
        ui->pick("cboDpUnit", 1);
        ui->click("cmdSize");
        ASSERT_TRUE(ui->form().lastTally());
        EXPECT_EQ(ui->form().lastTally()->ok, 2u);

        // Under Wine there is neither the Linux batch nor Python: the Linux run compares.
        if (std::string(KELBRIN_PYTHON).empty()) continue;
        const fs::path batchBook = m_dir / "batch.xlsx";
        const auto quoted = [](const std::string& s) { return "'" + s + "'"; };
        const std::string batch = "LC_ALL=C LANG=C LANGUAGE= " + quoted(KELBRIN_BATCH_TOOL) + " --encoding " +
                                  c.encoding + " " + quoted(utf8(schedule)) + " --catalogue " +
                                  quoted(KELBRIN_SAMPLE_CATALOGUE) + " --flow-unit " +
                                  quoted(controls.pickList("cboFlowUnit").entry(1)) + " --dp-unit " +
                                  quoted(controls.pickList("cboDpUnit").entry(1)) + " -o " + quoted(utf8(batchBook)) +
                                  " >/dev/null 2>&1";
        ASSERT_EQ(std::system(batch.c_str()) >> 8, batch::kExitOk) << batch;
        const std::string compare = std::string(KELBRIN_PYTHON) + " " KELBRIN_SOURCE_DIR "/tests/spreadsheets/same_cells.py " +
                                    quoted(utf8(m_dir / fs::path(c.encoding).concat(u8"-选型结果.xlsx"))) + " " + quoted(utf8(batchBook));
        EXPECT_EQ(std::system(compare.c_str()), 0) << compare;
    }
}

// A CSV schedule is read twice, once for its encoding: a FIFO is refused,
// not waited on.
TEST_F(ScheduleWindowCase, AFifoNamedAsACsvScheduleIsRefused)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no FIFOs";
#else
    const fs::path fifo = m_dir / "fifo.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto ui = makeScheduleUi(m_catalogue, utf8(fifo));
    const std::string said = ui->controls().label("lblHeader").caption();
    EXPECT_TRUE(said.starts_with("未能读取此设备表：")) << said;
    EXPECT_FALSE(ui->controls().commandButton("cmdSize").enabled());
#endif
}

// Bytes that are neither UTF-8 nor GB18030 are read as UTF-8, each faulty
// row told why, with no advice of an option the window has not got.
TEST_F(ScheduleWindowCase, AScheduleInNeitherEncodingShowsWhereItFails)
{
    std::ofstream(m_dir / u8"阀门表.csv", std::ios::binary | std::ios::trunc)
        << "编号,介质,流量,压差\r\n"
           "\xBF\xD5\xB5\xF7-1,\xC0\xE4/\xC8\xC8\xCB\xAE,10,30\r\n"
           "V-2,\xFF,25,40\r\n";
    auto ui = open();
    const rt::RowTable& read = ui->controls().rowTable("tblRead");
    ASSERT_EQ(read.rowCount(), 1);
    const std::string said = read.cell(0, 1);
    EXPECT_TRUE(said.starts_with("line 2:")) << said;
    EXPECT_NE(said.find("the file is neither UTF-8 nor GBK (GB18030) text"), std::string::npos) << said;
    EXPECT_EQ(said.find("--encoding"), std::string::npos) << said;
}

TEST_F(ScheduleWindowCase, TheFileDialogAndADropOpenASchedule)
{
    auto ui = makeScheduleUi(m_catalogue);
    EXPECT_FALSE(ui->controls().commandButton("cmdSize").enabled());
    ui->answerFile(std::nullopt);
    ui->click("cmdOpen");
    EXPECT_FALSE(ui->form().schedule());

    ui->answerFile(schedulePath());
    ui->click("cmdOpen");
    ASSERT_TRUE(ui->form().schedule());
    EXPECT_TRUE(ui->controls().commandButton("cmdSize").enabled());

    // Only a schedule is taken; the one open stays.
    const fs::path text = m_dir / u8"说明.txt";
    std::ofstream(text) << "x";
    ui->drop(utf8(text));
    EXPECT_EQ(ui->takeMessages(), std::vector<std::string>{"只能打开 .xlsx 或 .csv 设备表：说明.txt"});
    EXPECT_EQ(utf8(ui->form().schedule()->filename()), "阀门表.csv");

    const fs::path other = m_dir / u8"二期.CSV";
    fs::copy_file(m_dir / u8"阀门表.csv", other);
    ui->drop(utf8(other));
    EXPECT_EQ(utf8(ui->form().schedule()->filename()), "二期.CSV");
    EXPECT_EQ(utf8(ui->form().resultsPath().filename()), "二期-选型结果.xlsx");
}

TEST_F(ScheduleWindowCase, AFileThatIsNoScheduleSaysWhyAndCannotBeSized)
{
    const fs::path empty = m_dir / u8"空.csv";
    std::ofstream(empty) << "";
    auto ui = makeScheduleUi(m_catalogue, utf8(empty));
    EXPECT_FALSE(ui->form().reading());
    EXPECT_EQ(ui->controls().label("lblHeader").caption().rfind("未能读取此设备表：", 0), 0u);
    EXPECT_FALSE(ui->controls().commandButton("cmdSize").enabled());
    EXPECT_GE(ui->controls().rowTable("tblRead").rowCount(), 1);
}

TEST_F(ScheduleWindowCase, TwoColumnsOfOneMeaningAreRefusedAndTheReadingStays)
{
    auto ui = open();
    ui->clickRow("tblColumns", 2);
    ui->pick("cboMeaning", 1 + static_cast<int>(batch::Column::Dp));
    ui->click("cmdMeaning");
    const auto messages = ui->takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("无法这样设定：", 0), 0u) << messages[0];
    ASSERT_TRUE(ui->form().reading());
    EXPECT_EQ(column(*ui, 2, 2), window::kOwnColumn);
}

TEST_F(ScheduleWindowCase, TheKeyboardReachesEveryStepByTabAndMnemonic)
{
    auto ui = makeScheduleUi(m_catalogue);
    EXPECT_EQ(ui->focused(), "cmdOpen");
    // 选型 takes no mnemonic while there is nothing to size.
    ui->mnemonic('s');
    EXPECT_FALSE(ui->form().lastTally());
    ui->answerFile(schedulePath());
    ui->mnemonic('o');
    ASSERT_TRUE(ui->form().schedule());
    ui->mnemonic('m');
    EXPECT_EQ(ui->focused(), "cboMeaning");
    ui->tab();
    EXPECT_EQ(ui->focused(), "cmdMeaning");
    ui->mnemonic('s');
    EXPECT_TRUE(ui->form().lastTally());
    ui->mnemonic('x');
    EXPECT_TRUE(ui->closed());
}

// A copy of the sample catalogue as the catalogue in use, so that an import
// has one of its own to replace.
class CatalogueCase : public ScheduleWindowCase {
protected:
    static fs::path copySample(const fs::path& dir)
    {
        fs::copy_file(KELBRIN_SAMPLE_CATALOGUE, dir / "Valve.mdb");
        return dir / "Valve.mdb";
    }
    static std::string listing(const fs::path& catalogue)
    {
        std::ostringstream out;
        catalogue_tool::showCatalogue(catalogue, out);
        return out.str();
    }
    // Everything in the folder named as the catalogue's dated copies are.
    std::vector<fs::path> datedCopies() const
    {
        static const std::regex kCopy(R"(Valve-\d{8}-\d{6}(-\d+)?\.mdb)");
        std::vector<fs::path> copies;
        for (const auto& entry : fs::directory_iterator(m_dir))
            if (std::regex_match(entry.path().filename().string(), kCopy)) copies.push_back(entry.path());
        return copies;
    }
    // The workbook read by a reader we did not write, against the listing.
    // Under Wine there is no Python: the Linux run reads the same workbook.
    void readByOpenpyxl(const fs::path& book, const std::string& expected) const
    {
        if (std::string(KELBRIN_PYTHON).empty()) return;
        std::ofstream(m_dir / "listing.csv", std::ios::binary) << expected;
        const std::string command = std::string(KELBRIN_PYTHON) + " " KELBRIN_SOURCE_DIR
                                    "/tests/spreadsheets/check_catalogue_workbook.py '" + utf8(book) + "' '" +
                                    utf8(m_dir / "listing.csv") + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
    // 导入阀门目录 with `list`, answering the question `yes`.
    void import(ScheduleUi& ui, const fs::path& list, std::optional<bool> yes)
    {
        ui.answerFile(utf8(list));
        if (yes) ui.answer(*yes);
        ui.click("cmdImportCatalogue");
    }

    fs::path m_catalogueFile = copySample(m_dir);
    catalogue::Catalogue m_inUse{m_catalogueFile};
};

TEST_F(CatalogueCase, TheExportedWorkbookComesBackInAsTheSameCatalogueAndTheOldOneIsKept)
{
    auto ui = makeScheduleUi(m_inUse);
    const fs::path book = m_dir / u8"阀门目录.xlsx";
    ui->answerFile(utf8(m_dir / u8"阀门目录"));  // .xlsx is added
    ui->click("cmdExportCatalogue");
    auto messages = ui->takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("SQLite 文件，Access 打不开"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("自己用 Access 建的 Valve.mdb 照原样读取"), std::string::npos) << messages[0];
    ASSERT_TRUE(fs::exists(book)) << messages[0];

    readByOpenpyxl(book, listing(KELBRIN_SAMPLE_CATALOGUE));

    const std::string sample = bytes(m_catalogueFile);
    import(*ui, book, true);
    const auto questions = ui->takeQuestions();
    ASSERT_EQ(questions.size(), 1u);
    // check's report, before anything is replaced.
    EXPECT_NE(questions[0].find(utf8(m_catalogueFile)), std::string::npos) << questions[0];
    EXPECT_NE(questions[0].find("原目录将另存为 Valve-"), std::string::npos) << questions[0];
    messages = ui->takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("已换上新阀门目录", 0), 0u) << messages[0];
    EXPECT_EQ(listing(m_catalogueFile), listing(KELBRIN_SAMPLE_CATALOGUE));
    auto copies = datedCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(bytes(copies[0]), sample);

    // A second import in the same second keeps both earlier catalogues.
    const std::string first = bytes(m_catalogueFile);
    import(*ui, book, true);
    ui->takeQuestions();
    ui->takeMessages();
    copies = datedCopies();
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(bytes(copies[0]) == first || bytes(copies[1]) == first);
    EXPECT_TRUE(leftOver().empty());
}

// The catalogue's own columns and a missing model go out and come back, and
// so does a model that looks like a formula, a number or an OOXML escape.
TEST_F(CatalogueCase, OwnColumnsAndMissingModelsComeBack)
{
    using catalogue_tool::CatalogueRow;
    const std::vector<CatalogueRow> rows = {
        {.type = "二通阀", .kv = "1", .valveBodyModel = "VB-1", .actuatorModel = std::nullopt,
         .extras = {"DN15", std::nullopt}},
        {.type = "三通混合阀", .kv = "6.3", .valveBodyModel = "=1+1", .actuatorModel = "0630",
         .extras = {"DN25", "备注, 带逗号"}},
        {.type = "二通阀", .kv = "2.5", .valveBodyModel = "VB_x0041_", .actuatorModel = "AC-3", .extras = {"DN20", "x"}},
    };
    catalogue_tool::BuildOptions options{.force = true};
    options.extraColumns = [] { return std::vector<std::string>{"DN", "备注"}; };
    catalogue_tool::writeCatalogue(rows, m_catalogueFile, options);
    const std::string before = listing(m_catalogueFile);

    auto ui = makeScheduleUi(m_inUse);
    const fs::path book = m_dir / "own.xlsx";
    ui->answerFile(utf8(book));
    ui->click("cmdExportCatalogue");
    ui->takeMessages();
    readByOpenpyxl(book, before);
    import(*ui, book, true);
    ui->takeQuestions();
    ui->takeMessages();
    EXPECT_EQ(listing(m_catalogueFile), before);
}

// Excel on a Chinese Windows saves "CSV" in GBK; "CSV UTF-8" with a byte-order mark.
TEST_F(CatalogueCase, ACsvListInGbkOrUtf8ComesInAsTheSameCatalogue)
{
    constexpr const char* kLists[] = {
        "\xC0\xE0\xD0\xCD,kv,\xB7\xA7\xC3\xC5\xB1\xE0\xBA\xC5,\xC7\xFD\xB6\xAF\xC6\xF7\xB1\xE0\xBA\xC5\r\n"
        "\xB6\xFE\xCD\xA8\xB7\xA7,1,VB-1,\xD6\xB4\xD0\xD0\xC6\xF7-1\r\n",
        "\xEF\xBB\xBF类型,kv,阀门编号,驱动器编号\r\n二通阀,1,VB-1,执行器-1\r\n",
    };
    auto ui = makeScheduleUi(m_inUse);
    for (const char* list : kLists) {
        const fs::path file = m_dir / u8"清单.csv";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << list;
        import(*ui, file, true);
        const auto questions = ui->takeQuestions();
        const auto messages = ui->takeMessages();
        ASSERT_EQ(questions.size(), 1u) << (messages.empty() ? std::string() : messages[0]);
        EXPECT_EQ(listing(m_catalogueFile), "类型,kv,阀门编号,驱动器编号\n二通阀,1,VB-1,执行器-1\n") << list;
    }
}

// A list in neither encoding is refused by the line it fails on, with no
// advice of an option the window has not got.
TEST_F(CatalogueCase, ACsvListInNeitherEncodingIsRefusedByItsLine)
{
    const fs::path file = m_dir / u8"清单.csv";
    std::ofstream(file, std::ios::binary) << "\xC0\xE0\xD0\xCD,kv,\xB7\xA7\xC3\xC5\xB1\xE0\xBA\xC5,\xC7\xFD\xB6\xAF\r\n"
                                             "\xB6\xFE\xCD\xA8\xB7\xA7,1,VB-1,\xFF\r\n";
    const std::string before = bytes(m_catalogueFile);
    auto ui = makeScheduleUi(m_inUse);
    import(*ui, file, std::nullopt);
    EXPECT_TRUE(ui->takeQuestions().empty());
    const auto messages = ui->takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("第 1 行：not UTF-8 text; the file is neither UTF-8 nor GBK"), std::string::npos)
        << messages[0];
    EXPECT_EQ(messages[0].find("--encoding"), std::string::npos) << messages[0];
    EXPECT_EQ(bytes(m_catalogueFile), before);
}

TEST_F(CatalogueCase, AltEExportsAndAltIImports)
{
    auto ui = makeScheduleUi(m_inUse);
    const fs::path book = m_dir / "keys.xlsx";
    ui->answerFile(utf8(book));
    ui->mnemonic('e');
    EXPECT_TRUE(fs::exists(book));
    EXPECT_EQ(ui->takeMessages().size(), 1u);
    ui->answerFile(utf8(book));
    ui->answer(false);
    ui->mnemonic('i');
    EXPECT_EQ(ui->takeQuestions().size(), 1u);
    EXPECT_TRUE(datedCopies().empty());
}

// A list that cannot be read, or an answer of no, leaves the catalogue as it
// was and no copy of it.
TEST_F(CatalogueCase, ABadListOrANoReplacesNothing)
{
    const fs::path bad = m_dir / u8"目录.csv";
    std::ofstream(bad, std::ios::binary) << "类型,kv,阀门编号,驱动器编号\n二通阀,1,VB-1,AC-1\n二通阀,abc,VB-2,AC-2\n";
    const fs::path good = m_dir / u8"好目录.csv";
    std::ofstream(good, std::ios::binary) << "类型,kv,阀门编号,驱动器编号\n二通阀,1,VB-1,AC-1\n";
    const std::string before = bytes(m_catalogueFile);
    auto ui = makeScheduleUi(m_inUse);

    import(*ui, bad, std::nullopt);
    EXPECT_TRUE(ui->takeQuestions().empty());
    auto messages = ui->takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("第 3 行"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("kv"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("阀门目录未改动"), std::string::npos) << messages[0];

    import(*ui, good, false);
    EXPECT_EQ(ui->takeQuestions().size(), 1u);
    EXPECT_TRUE(ui->takeMessages().empty());

    EXPECT_EQ(bytes(m_catalogueFile), before);
    EXPECT_TRUE(datedCopies().empty());
    EXPECT_TRUE(leftOver().empty());
}

} // namespace

} // namespace wintest
