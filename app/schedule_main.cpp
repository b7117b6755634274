// Start-up of kelbrin-schedule: the schedule window, built by the Qt toolkit
// over the catalogue at its fixed place, with the schedule named on the
// command line (a file dropped on the program's icon) opened at once.

#include "catalogue/catalogue.h"
#include "catalogue/executable.h"
#include "cli/program.h"
#include "report/fonts.h"
#include "runtime/qt_factory.h"
#include "startup.h"
#include "vocabulary/marked_text.h"
#include "window/sizing_layout.h"
#include "window/schedule_layout.h"
#include "window/schedule_window.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    constexpr startup::WindowProgram kProgram{
        "kelbrin-schedule",
        vocab::N_("Usage: kelbrin-schedule [--version | --help] [SCHEDULE.xlsx | SCHEDULE.csv]\n"
                  "\n"
                  "Opens the Kelbrin window, in Simplified Chinese, that sizes every valve of a\n"
                  "schedule as kelbrin-batch does and writes NAME-选型结果.xlsx and the\n"
                  "calculation sheet NAME-计算书.pdf beside it. The schedule named is opened at\n"
                  "once. The valve catalogue is share/valve/Valve.mdb beside the folder of the\n"
                  "program; it is only read.\n")};
    if (const auto status = startup::answerWithoutWindow(kProgram, argc, argv)) return *status;
    // The desktop passes the files dropped on the icon; the window takes one.
    const std::string schedule = argc > 1 ? argv[1] : "";
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kelbrin.KelbrinSchedule"));
    const text::Messages messages = cli::programMessages(kProgram.name, catalogue::executable(), std::cerr);
    catalogue::Catalogue catalogue(catalogue::Catalogue::defaultPath());
    const auto controls = qtkit::build(window::scheduleWindowLayout());
    qtkit::window(*controls).setWindowIcon(QIcon(QPixmap(window::valveIcon().data())));
    window::ScheduleWindow form(*controls, catalogue, messages, report::installedFonts(catalogue::executable()));
    qtkit::window(*controls).show();
    form.onLoad(schedule);
    return app.exec();
}
