#pragma once
// The names of the files a tool writes before they are complete,
// .NAME.partial-PID-XXXXXX beside the target NAME, alike on every system:
// the name for this run, and the removal of those left by runs that no longer
// run. Which process runs is the system's to say.

#include <filesystem>
#include <string>
#include <string_view>

namespace cli {

// target's partial name for the process pid, ending in suffix.
std::filesystem::path partialPath(const std::filesystem::path& target, unsigned long pid, std::string_view suffix);

// Six letters and digits at random, so that the name is no other run's.
std::string randomSuffix();

// Removes the partial files of target's runs whose PID names no process that
// runs(pid) says runs; names of other forms are left alone.
void removeStalePartials(const std::filesystem::path& target, bool (*runs)(unsigned long pid));

} // namespace cli
