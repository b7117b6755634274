#pragma once
// Fixtures for the catalogue tests: a private temporary folder and catalogue
// files written straight through SQLite.

#include "catalogue/catalogue.h"
#include "test_platform.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace catalogue {

inline void PrintTo(const Models& m, std::ostream* os) { *os << '{' << m.valveBodyModel << ", " << m.actuatorModel << '}'; }

} // namespace catalogue

namespace cattest {

// What both designations read when the catalogue has none.
inline const catalogue::Models kNoModels{std::string(catalogue::kNone), std::string(catalogue::kNone)};

using testplatform::TempFolder;

inline std::string readBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

// Runs the script on a new database file.
inline void makeDatabase(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    // SQLite takes UTF-8 names on every system.
    const std::u8string name = file.u8string();
    ASSERT_EQ(sqlite3_open(reinterpret_cast<const char*>(name.c_str()), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message << "\n" << sql;
}

using Outcome = testplatform::Outcome;

// Runs the program with the arguments, its output kept in scratch; stdin is
// the file named, or empty. pendingTerm starts it with a SIGTERM already
// waiting, held back.
inline Outcome runProgram(const TempFolder& scratch, const std::string& program, std::vector<std::string> args,
                          bool pendingTerm = false, const std::string& input = "/dev/null")
{
    args.insert(args.begin(), program);
    testplatform::Command command;
    command.argv = std::move(args);
    command.input = input;
    command.pendingTerm = pendingTerm;
    return testplatform::run(command, scratch.path());
}

} // namespace cattest
