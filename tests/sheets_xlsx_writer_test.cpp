// The workbook writer's archive as tools we did not write read it: Python's
// zipfile tests every part whole and openpyxl reads the cells back, with
// the classic zip records and with the ZIP64 ones that a part past 4 GiB
// needs (forced here for every part, size and offset).

#include "sheets/xlsx_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

namespace {

struct ArchiveCase {
    const char* name;
    std::uint64_t zip64From;
};

void PrintTo(const ArchiveCase& c, std::ostream* os) { *os << c.name; }

class Archives : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(Archives, ReadBackByZipfileAndOpenpyxl)
{
#ifdef _WIN32
    GTEST_SKIP() << "Python's zipfile and openpyxl run on the Linux side (check_spreadsheets.py reads the .exe's workbooks)";
#else
    if (std::system("/usr/bin/python3 -c 'import openpyxl' 2>/dev/null") != 0) GTEST_SKIP() << "no python3-openpyxl";
    const auto file = std::filesystem::temp_directory_path() / ("kelbrin-writer-" + std::string(GetParam().name) + ".xlsx");
    {
        sheets::XlsxWriter book(file, GetParam().zip64From);
        const auto bold = book.bold();
        book.begin({"表", 1, 0, true}, 2);
        book.text(0, 0, "tag", bold);
        book.text(0, 1, "kv", bold);
        book.text(1, 0, "V-1");
        book.number(1, 1, 6.3, book.numberFormat("0.0"));
        book.number(3, 1, "1E-05");
        ASSERT_TRUE(book.finish({14, 8.43})) << book.error()->english();
    }
    const std::string check =
        "import sys, zipfile, openpyxl\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "assert z.testzip() is None\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
        "rows = [list(r) for r in ws.iter_rows(values_only=True)]\n"
        "assert rows == [['tag', 'kv'], ['V-1', 6.3], [None, None], [None, 1e-05]], rows\n"
        "assert ws.title == '表' and ws.freeze_panes == 'A2' and ws['B2'].number_format == '0.0', ws.title\n"
        "assert ws.column_dimensions['A'].width == 14.7109375, ws.column_dimensions['A'].width\n"
        // The ZIP64 end record, there exactly when asked for.
        "assert (b'PK\\x06\\x06' in open(sys.argv[1], 'rb').read()) == (sys.argv[2] == '1')\n";
    const std::string zip64 = GetParam().zip64From == 0 ? " 1" : " 0";
    EXPECT_EQ(std::system(("/usr/bin/python3 -c \"" + check + "\" " + file.string() + zip64).c_str()), 0);
    std::filesystem::remove(file);
#endif
}

INSTANTIATE_TEST_SUITE_P(Zip, Archives,
                         ::testing::Values(ArchiveCase{"Classic", sheets::XlsxWriter::kZip64From},
                                           ArchiveCase{"Zip64Everywhere", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
