// The schedule window's catalogue buttons: 导出阀门目录 writes the catalogue
// in use as a workbook to edit in Excel, 导入阀门目录 builds one from such a
// list, shows check's report and, once the user agrees, puts it at the
// catalogue's place with the one it replaces kept beside it.

#include "window/schedule_window.h"

#include "catalogue_tool/catalogue_build.h"
#include "catalogue_tool/catalogue_check.h"
#include "catalogue_tool/catalogue_show.h"
#include "catalogue_tool/catalogue_workbook.h"
#include "catalogue_tool/csv.h"
#include "sheets/xlsx_reader.h"
#include "text/path.h"
#include "text/quoting.h"

#include <exception>
#include <fstream>
#include <optional>
#include <sstream>
#include <system_error>

namespace window {

namespace {

// What users of Access need to know before they go looking for the file.
constexpr std::string_view kFormatNote =
    "Kelbrin 写出的阀门目录（安装时的 Valve.mdb 和导入生成的）是 SQLite 文件，Access 打不开它；"
    "请在 Excel 中编辑导出的工作簿，再用“导入阀门目录”换上。自己用 Access 建的 Valve.mdb 照原样读取，无需导入。";
constexpr std::string_view kExportTitle = "导出阀门目录";
constexpr std::string_view kExportFilter = "Excel 工作簿 (*.xlsx)";
constexpr std::string_view kImportTitle = "导入阀门目录";
constexpr std::string_view kImportFilter = "阀门目录表 (*.xlsx *.csv);;所有文件 (*)";
// Warnings shown in the question; the rest are counted.
constexpr std::size_t kShownWarnings = 10;

std::string utf8(const std::filesystem::path& path)
{
    const std::u8string u = path.u8string();
    return std::string(u.begin(), u.end());
}

bool hasExtension(const std::filesystem::path& path, std::string_view ext)
{
    return text::endsWithAsciiCase(utf8(path.filename()), ext);
}

// Where the new catalogue is built before it is agreed to: beside the
// catalogue, so that putting it in place is one rename on one disk.
std::filesystem::path stagedCatalogue(const std::filesystem::path& catalogue)
{
    std::u8string name = u8".";
    name += catalogue.filename().u8string();
    name += u8".import";
    return catalogue.parent_path() / std::filesystem::path(name);
}

} // namespace

std::filesystem::path ScheduleWindow::datedCopy(const std::filesystem::path& catalogue, std::time_t time)
{
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", std::localtime(&time));
    const std::u8string stem = catalogue.stem().u8string() + std::u8string(stamp, stamp + std::char_traits<char>::length(stamp));
    const std::u8string ext = catalogue.extension().u8string();
    std::error_code ec;
    for (int n = 1;; ++n) {
        std::u8string name = stem;
        if (n > 1) {
            const std::string counter = "-" + std::to_string(n);
            name += std::u8string(counter.begin(), counter.end());
        }
        const auto copy = catalogue.parent_path() / std::filesystem::path(name + ext);
        if (!std::filesystem::exists(std::filesystem::symlink_status(copy, ec))) return copy;
    }
}

void ScheduleWindow::onExportCatalogueClicked()
{
    rt::Window& window = m_controls.window();
    const auto chosen = window.saveFile({kExportTitle, kExportFilter});
    if (!chosen) return;
    std::filesystem::path target = text::pathOf(*chosen);
    if (!hasExtension(target, ".xlsx")) target += std::filesystem::path(u8".xlsx");
    std::error_code ec;
    if (std::filesystem::exists(target, ec) && !window.ask(utf8(target.filename()) + " 已存在。替换它吗？")) return;
    try {
        const std::size_t rows = catalogue_tool::writeCatalogueWorkbook(m_catalogue.file(), target);
        window.messageBox("已把阀门目录 " + utf8(m_catalogue.file()) + " 的 " + std::to_string(rows) + " 行导出到 " +
                          utf8(target) + "。\n\n" + std::string(kFormatNote));
    } catch (const catalogue_tool::ShowError& e) {
        window.messageBox("未导出：" + m_messages.say(e.message()));
    } catch (const catalogue_tool::BuildError& e) {
        window.messageBox("未导出：" + m_messages.say(e.message()));
    } catch (const std::exception& e) {
        window.messageBox("未导出：" + std::string(e.what()));
    }
}

void ScheduleWindow::onImportCatalogueClicked()
{
    rt::Window& window = m_controls.window();
    const auto chosen = window.openFile({kImportTitle, kImportFilter});
    if (!chosen) return;
    const std::filesystem::path list = text::pathOf(*chosen);
    const bool workbook = hasExtension(list, ".xlsx");
    if (!workbook && !hasExtension(list, ".csv")) {
        window.messageBox("只能导入 .xlsx 或 .csv 阀门目录表：" + utf8(list.filename()));
        return;
    }
    const std::filesystem::path catalogue = m_catalogue.file();
    const std::filesystem::path staged = stagedCatalogue(catalogue);
    const std::string unchanged = "阀门目录未改动。";

    std::vector<std::string> warnings;
    std::size_t moreWarnings = 0;
    catalogue_tool::BuildHooks hooks;
    hooks.warn = [&](const catalogue_tool::Warning& w) {
        if (warnings.size() == kShownWarnings) {
            ++moreWarnings;
            return;
        }
        warnings.push_back((w.line ? "第 " + std::to_string(w.line) + " 行：" : std::string()) + m_messages.say(w.message));
    };
    // A FIFO would hold the window waiting; and a list is read twice, once
    // for its encoding.
    if (const auto why = sheets::unseekable(utf8(list))) {
        window.messageBox("无法打开 " + utf8(list) + "：" + m_messages.tr(*why) + "\n" + unchanged);
        return;
    }
    if (!workbook && !std::ifstream(list, std::ios::binary)) {
        window.messageBox("无法打开 " + utf8(list) + "。" + unchanged);
        return;
    }
    // A staged file left by an import that did not finish goes (force).
    const auto build = [&] {
        catalogue_tool::BuildList source;
        std::ifstream csv;
        if (workbook) {
            source.workbook = utf8(list);
        } else {
            // Excel on a Chinese Windows saves "CSV" in GBK.
            csv.open(list, std::ios::binary);
            source.encoding = sheets::csvEncodingOf(csv);
            source.encodingFrom = sheets::EncodingFrom::Found;
            csv.clear();
            csv.seekg(0);
            source.csv = &csv;
        }
        warnings.clear();
        moreWarnings = 0;
        return catalogue_tool::buildCatalogue(source, staged, {.force = true}, hooks);
    };
    std::size_t rows = 0;
    try {
        rows = build();
    } catch (const catalogue_tool::BadLine& e) {
        window.messageBox("未导入：" + utf8(list.filename()) +
                          (e.line() ? " 第 " + std::to_string(e.line()) + " 行：" : "：") + m_messages.say(e.message()) +
                          "\n" + unchanged);
        return;
    } catch (const catalogue_tool::BuildError& e) {
        window.messageBox("未导入：" + m_messages.say(e.message()) + "\n" + unchanged);
        return;
    } catch (const std::exception& e) {
        // Out of memory, or a fault no message was written for: the window stays.
        std::error_code ec;
        std::filesystem::remove(staged, ec);
        window.messageBox("未导入：" + std::string(e.what()) + "\n" + unchanged);
        return;
    }

    std::ostringstream report;
    catalogue_tool::checkCatalogue(staged, report, m_messages);
    std::string question = "从 " + utf8(list.filename()) + " 读得 " + std::to_string(rows) + " 行。检查结果：\n\n" + report.str();
    if (!warnings.empty()) {
        question += "\n警告：\n";
        for (const auto& w : warnings) question += w + "\n";
        if (moreWarnings) question += "另有 " + std::to_string(moreWarnings) + " 条警告未列出。\n";
    }
    std::error_code ec;
    const bool replacing = std::filesystem::exists(catalogue, ec);
    const std::filesystem::path copy = datedCopy(catalogue, std::time(nullptr));
    question += "\n用它替换 " + utf8(catalogue) + " 吗？" +
                (replacing ? "原目录将另存为 " + utf8(copy.filename()) + "。" : std::string()) + "\n\n" +
                std::string(kFormatNote);
    if (!window.ask(question)) {
        std::filesystem::remove(staged, ec);
        return;
    }
    if (replacing) {
        std::filesystem::rename(catalogue, copy, ec);
        if (ec) {
            std::filesystem::remove(staged, ec);
            window.messageBox("无法另存原目录为 " + utf8(copy) + "：" + ec.message() + "\n" + unchanged);
            return;
        }
    }
    std::filesystem::rename(staged, catalogue, ec);
    if (ec) {
        const std::string why = ec.message();
        // The old catalogue goes back to its place.
        if (replacing) std::filesystem::rename(copy, catalogue, ec);
        std::filesystem::remove(staged, ec);
        window.messageBox("无法换上新目录：" + why + "\n" + unchanged);
        return;
    }
    window.messageBox("已换上新阀门目录 " + utf8(catalogue) + "（" + std::to_string(rows) + " 行）。" +
                      (replacing ? "原目录保存为 " + utf8(copy.filename()) + "。" : std::string()));
}

} // namespace window
