#pragma once
// The schedule window, written once over the control interfaces: it opens a
// schedule (its file dialog, a file dropped on it, the program's argument),
// shows how the batch read it, takes the user's word on the columns and
// units it could not tell, and sizes it through the batch's own run into
// NAME-选型结果.xlsx and the calculation sheet NAME-计算书.pdf beside the
// schedule, as kelbrin-batch -o and --report write them. It reads and sizes
// nothing itself;
// the catalogue goes out and comes in through kelbrin-catalogue's own code.

#include "batch/batch_run.h"
#include "batch/unit_options.h"
#include "catalogue/catalogue.h"
#include "report/fonts.h"
#include "runtime/window_builder.h"
#include "text/messages.h"

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace window {

// A finished 选型: how many rows had each status, and the file written.
struct SizingTally {
    std::size_t ok = 0, rejected = 0, invalid = 0, error = 0;
    std::size_t rows() const { return ok + rejected + invalid + error; }
};

class ScheduleWindow {
public:
    // `controls` was built from scheduleWindowLayout(); `messages` says the
    // batch's notes in the user's language; `fonts`: the faces the sheet
    // embeds (report::installedFonts), none when they are not installed,
    // and 选型 then writes nothing and says why.
    ScheduleWindow(rt::Controls& controls, catalogue::Catalogue& catalogue, const text::Messages& messages,
                   std::optional<report::FontFiles> fonts);
    ScheduleWindow(const ScheduleWindow&) = delete;
    ScheduleWindow& operator=(const ScheduleWindow&) = delete;

    // --- handlers -------------------------------------------------------------
    // Empty: the window opens with no schedule.
    void onLoad(const std::string& schedule = {});
    void onOpenClicked();
    void onFileDropped(const std::string& path);
    void onMeaningClicked();
    void onSizeClicked();
    void onFolderClicked();
    // The catalogue in use out to a workbook, and a list in as the catalogue
    // (schedule_catalogue.cpp).
    void onExportCatalogueClicked();
    void onImportCatalogueClicked();
    void onCloseClicked();

    // The name the catalogue it replaces keeps beside it: Valve-YYYYMMDD-HHMMSS.mdb
    // at the local `time`, with -2, -3 ... after it when that name is taken.
    static std::filesystem::path datedCopy(const std::filesystem::path& catalogue, std::time_t time);

    // Reads the schedule at `path` and shows how; false (and a message) when
    // it is no schedule the batch reads.
    bool open(const std::string& path);

    // --- what the window holds -------------------------------------------------
    const std::optional<std::filesystem::path>& schedule() const { return m_schedule; }
    // Where 选型 writes: NAME-选型结果.xlsx and NAME-计算书.pdf beside the schedule.
    std::filesystem::path resultsPath() const;
    std::filesystem::path sheetPath() const;
    const std::optional<batch::ScheduleReading>& reading() const { return m_reading; }
    const std::optional<SizingTally>& lastTally() const { return m_tally; }

private:
    struct Run;
    // One run of the batch over the schedule into `sink`, with the window's
    // settings; the notes it says are kept.
    int runBatch(batch::ResultSink& sink, Run& run);
    // The run of 选型 into both files, each given its name only when the run
    // is complete; what went wrong, in the window's words, when a file is
    // not written. `placed` tells whether the workbook was.
    std::optional<std::string> sizeInto(const std::filesystem::path& results, const std::filesystem::path& sheet,
                                        Run& run, bool& placed);
    void showReading();
    batch::UnitOptions unitOptions() const;

    rt::Controls& m_controls;
    catalogue::Catalogue& m_catalogue;
    const text::Messages& m_messages;
    std::optional<report::FontFiles> m_fonts;

    rt::Label& m_fileLabel;
    rt::Label& m_headerLabel;
    rt::RowTable& m_columnsTable;
    rt::PickList& m_meaningList;
    rt::RowTable& m_readTable;
    rt::CommandButton& m_sizeButton;
    rt::ProgressBar& m_progress;
    rt::Label& m_countsLabel;
    rt::RowTable& m_resultsTable;
    rt::CommandButton& m_folderButton;

    std::optional<std::filesystem::path> m_schedule;
    std::vector<std::pair<std::size_t, batch::Column>> m_meanings;
    std::optional<batch::ScheduleReading> m_reading;
    std::size_t m_records = 0;  // below the header, for the progress bar
    std::optional<SizingTally> m_tally;
};

} // namespace window
