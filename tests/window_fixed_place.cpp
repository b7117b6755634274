// The window with the catalogue at its fixed place (share/valve/Valve.mdb
// beside the program's bin/): one sizing of a two-way valve of Kv 10, then the
// two model labels and the milliseconds the click on 计算 took, on one line.
// window_fixed_place_test.sh puts a copy of it beside a catalogue of its choice.

#include "window_started.h"

#include <QApplication>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv)
{
    wintest::offscreen();
    QApplication app(argc, argv);
    catalogue::Catalogue catalogue(catalogue::Catalogue::defaultPath());
    wintest::StartedWindow started(catalogue);
    const window::SizingWindow& form = started.form();
    const auto start = std::chrono::steady_clock::now();
    started.press("Command1");
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    QApplication::processEvents();
    if (!started.showsKv10()) return 1;
    std::printf("%s|%s|%lld\n", form.valveBodyModelLabel().caption().c_str(), form.actuatorModelLabel().caption().c_str(),
                static_cast<long long>(took.count()));
    started.press("Command2");
    return 0;
}
