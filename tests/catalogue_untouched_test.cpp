// The catalogue file is only ever read: a burst of lookups leaves its bytes,
// its modification time and its folder as they were, also while another
// process has the file open in a read transaction.

#include "catalogue/catalogue.h"
#include "vocabulary/options.h"
#include "test_platform.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> namesIn(const fs::path& dir)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class CatalogueUntouched : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kelbrin-untouched-" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        m_file = m_dir / "Valve.mdb";
        fs::copy_file(KELBRIN_SAMPLE_CATALOGUE, m_file, fs::copy_options::overwrite_existing);
        // An old modification time, so a write in the same second would still show.
        fs::last_write_time(m_file, fs::last_write_time(m_file) - std::chrono::hours(24));
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void burstOfLookups()
    {
        catalogue::Catalogue c(m_file);
        for (int i = 0; i < 500; ++i) {
            const auto m = c.lookupModels(vocab::kValveTypeNames[static_cast<std::size_t>(i % 3)], i % 2 ? 6.3f : 350.0f);
            ASSERT_NE(m.valveBodyModel, catalogue::kNone);
        }
    }

    fs::path m_dir, m_file;
};

TEST_F(CatalogueUntouched, ByABurstOfLookups)
{
    const auto bytes = bytesOf(m_file);
    const auto mtime = fs::last_write_time(m_file);
    const auto names = namesIn(m_dir);
    burstOfLookups();
    EXPECT_EQ(bytesOf(m_file), bytes);
    EXPECT_EQ(fs::last_write_time(m_file), mtime);
    EXPECT_EQ(namesIn(m_dir), names);
}

TEST_F(CatalogueUntouched, WhileAnotherProcessHoldsItOpen)
{
    const auto bytes = bytesOf(m_file);
    const auto mtime = fs::last_write_time(m_file);
    // The other program: it holds a shared lock in an open read transaction.
    testplatform::Companion other([this](testplatform::Companion& test) {
        sqlite3* db = nullptr;
        const bool ok = sqlite3_open_v2(m_file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
                        sqlite3_exec(db, "BEGIN; SELECT count(*) FROM valve;", nullptr, nullptr, nullptr) == SQLITE_OK;
        test.tell(ok ? 'y' : 'n');
        test.hear();
        sqlite3_close(db);
        return ok ? 0 : 1;
    });
    EXPECT_EQ(other.hear(), 'y');
    burstOfLookups();
    other.tell('x');
    EXPECT_EQ(other.wait(), 0);
    EXPECT_EQ(bytesOf(m_file), bytes);
    EXPECT_EQ(fs::last_write_time(m_file), mtime);
}

TEST_F(CatalogueUntouched, AWriteAheadLogCatalogueIsNotReadRatherThanWrittenBeside)
{
    // Reading such a file would create its -wal and -shm files in the folder.
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(m_file.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode=WAL;", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    const auto names = namesIn(m_dir);
    ASSERT_EQ(names, std::set<std::string>{"Valve.mdb"});
    catalogue::Catalogue c(m_file);
    const auto m = c.lookupModels("二通阀", 6.3f);
    EXPECT_EQ(m.valveBodyModel, catalogue::kNone);
    EXPECT_EQ(m.actuatorModel, catalogue::kNone);
    EXPECT_EQ(namesIn(m_dir), names);
}

// An Access catalogue of each format: lookups in a window's way (read, kept,
// read again after the file is touched), show and check leave its bytes,
// modification time and folder as they were; no lock file appears beside it.
class AccessCatalogueUntouched : public ::testing::TestWithParam<const char*> {};

TEST_P(AccessCatalogueUntouched, ByLookupsShowAndCheck)
{
    const testplatform::TempFolder folder;
    const fs::path& dir = folder.path();
    const fs::path file = dir / "Valve.mdb";
    fs::copy_file(fs::path(KELBRIN_ACCESS_FILES) / (std::string("sample-") + GetParam() + ".mdb"), file,
                  fs::copy_options::overwrite_existing);
    fs::last_write_time(file, fs::last_write_time(file) - std::chrono::hours(24));
    const auto bytes = bytesOf(file);
    const auto mtime = fs::last_write_time(file);
    const auto names = namesIn(dir);
    {
        catalogue::Catalogue c(file);
        for (int i = 0; i < 100; ++i) {
            ASSERT_NE(c.lookupModels(vocab::kValveTypeNames[static_cast<std::size_t>(i % 3)], i % 2 ? 6.3f : 350.0f)
                          .valveBodyModel,
                      catalogue::kNone);
        }
    }
    const testplatform::TempFolder streams;
    for (const char* command : {"show", "check"}) {
        testplatform::Command tool;
        tool.argv = {KELBRIN_CATALOGUE_TOOL, command, file.string()};
        EXPECT_EQ(testplatform::run(tool, streams.path()).exitCode, 0) << command;
    }
    EXPECT_EQ(bytesOf(file), bytes);
    EXPECT_EQ(fs::last_write_time(file), mtime);
    EXPECT_EQ(namesIn(dir), names);
}

INSTANTIATE_TEST_SUITE_P(Formats, AccessCatalogueUntouched, ::testing::Values("jet3", "jet4", "ace"));

} // namespace
