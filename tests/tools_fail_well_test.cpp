// kelbrin-batch and kelbrin-catalogue run as a careless or hostile user would
// run them: endless lines, bounded memory, files that must not be lost,
// messages that repeat odd input, wrong command lines. Each case is a shell
// command in a fresh folder, with the exit status, what standard error must
// say, and a shell check on what is left afterwards.

#include "test_platform.h"

#include <gtest/gtest.h>

#include "catalogue/limits.h"
#include "cli/limits_text.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    std::string command;      // run by bash in an empty folder
    int exitCode;
    std::string says;         // standard error holds this ("" for nothing to check)
    std::string check = "";   // a bash check afterwards; $OUT and $ERR name the captured streams
    bool boundedMemory = false;  // run under ulimit -v (not with the sanitizers, which reserve terabytes)
    std::string fixture = "";    // bash commands that make the input first, outside the bound
    std::uint64_t bound = cli::kStreamingMemoryBytes;  // the address space under boundedMemory
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }


// The memory bounds the tools state in --help, as address space.
constexpr std::uint64_t kWholeCatalogue = catalogue::kWholeReadMemoryBytes;

using Folder = testplatform::TempFolder;

using testplatform::Outcome;

// Runs the command with its streams captured in the folder `streams`; $OUT
// and $ERR name the streams of the run in `named`.
Outcome runShell(const fs::path& where, const fs::path& streams, const fs::path& named, const std::string& command)
{
    testplatform::Command shell;
    shell.argv = {"/usr/bin/timeout", "60", "/bin/bash", "-c", command};
    shell.workingDir = where;
    // The sample as built, whatever the build tree's fixed place holds.
    shell.environment = {{"BATCH", KELBRIN_BATCH_TOOL " --catalogue " KELBRIN_SAMPLE_CATALOGUE},
                         {"BATCH_TOOL", KELBRIN_BATCH_TOOL},
                         {"SAMPLE_CATALOGUE", KELBRIN_SAMPLE_CATALOGUE},
                         {"CATALOGUE", KELBRIN_CATALOGUE_TOOL},
                         {"SAMPLE", KELBRIN_SOURCE_DIR "/data/valve.csv"},
                         {"SCHEDULE", KELBRIN_SOURCE_DIR "/examples/schedule.csv"},
                         {"WORKBOOK", "python3 " KELBRIN_SOURCE_DIR "/tests/spreadsheets/make_workbook.py"},
                         {"ACCESS", KELBRIN_ACCESS_FILES},
                         {"OUT", (named / "stdout").string()},
                         {"ERR", (named / "stderr").string()}};
    return testplatform::run(shell, streams);
}

class Tools : public ::testing::TestWithParam<Case> {};

// What a case asks of the machine beyond a user's rights, with the probe that
// tells whether it is given: a chroot or an unprivileged container gives
// neither user namespaces nor ptrace, and a case that needs one is skipped
// there with the reason, not failed.
struct Privilege {
    const char* used;    // what the case's command starts for it
    const char* probe;   // a bash command that succeeds where it is given
    const char* reason;
};
constexpr Privilege kPrivileges[] = {
    {"unshare -r", "unshare -rm true", "needs user and mount namespaces (unshare -rm), which this machine does not give"},
    {"strace ", "strace -f -qq -o /dev/null true", "needs ptrace (strace), which this machine does not give"},
};

// The reason the case cannot run here, or nothing.
std::optional<std::string> missingPrivilege(const Case& c)
{
    for (const Privilege& p : kPrivileges) {
        if (c.command.find(p.used) == std::string::npos) continue;
        const Folder where, streams;
        if (runShell(where.path(), streams.path(), streams.path(), std::string(p.probe) + " 2>/dev/null").exitCode != 0)
            return std::string(p.reason);
    }
    return std::nullopt;
}

TEST_P(Tools, FailWell)
{
    const Case& c = GetParam();
#ifdef KELBRIN_SANITIZED
    if (c.boundedMemory) GTEST_SKIP() << "address space is not bounded under the sanitizers";
#endif
#ifdef KELBRIN_UNDER_WINE
    if (c.boundedMemory) GTEST_SKIP() << "Wine does not start in a bounded address space";
#endif
    if (const auto why = missingPrivilege(c)) GTEST_SKIP() << *why;
    const Folder work, streams;
    const std::string fixture = c.fixture.empty() ? "" : "{ " + c.fixture + "; } || exit 99; ";
    const Outcome run = runShell(work.path(), streams.path(), streams.path(),
                                 fixture + (c.boundedMemory ? "ulimit -v " + std::to_string(c.bound / 1024) + "; " : "") +
                                     c.command);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    if (!c.says.empty()) {
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    if (!c.check.empty()) {
        const Folder checkStreams;
        const Outcome checked = runShell(work.path(), checkStreams.path(), streams.path(), c.check);
        EXPECT_EQ(checked.exitCode, 0) << "check failed: " << c.check << "\nstderr: " << run.err << "\nstdout: "
                                       << run.out.substr(0, 2000);
    }
}

const std::string kHeader = "类型,kv,阀门编号,驱动器编号";

// A line of no end, and lines past the bounds: refused by line, in bounded memory.
INSTANTIATE_TEST_SUITE_P(
    EndlessInput, Tools,
    ::testing::Values(
        Case{"BatchOnDevZero", "$BATCH /dev/zero", 2, "kelbrin-batch: line 1: line longer than 1 MiB"},
        Case{"BatchOnAnEndlessLineOnAPipe", "yes tag | tr -d \"\\n\" | $BATCH", 2, "line 1: line longer than 1 MiB"},
        Case{"BatchOnTooManyFields", "(printf tag; yes ,tag | head -n 1000 | tr -d \"\\n\"; echo) | $BATCH", 2,
             "line 1: more than 1000 fields"},
        Case{"BuildOnDevZero", "$CATALOGUE build /dev/zero out.mdb", 2, "/dev/zero:1: line longer than 1 MiB",
             "[ -z \"$(ls -A)\" ]"},
        Case{"BuildOnAnEndlessLineOnAPipe",
             "(echo " + kHeader + "; yes 二通阀 | tr -d \"\\n\") | $CATALOGUE build - out.mdb", 2,
             "standard input:2: line longer than 1 MiB", "[ -z \"$(ls -A)\" ]"},
        Case{"BatchOnDevZeroInBoundedMemory", "$BATCH /dev/zero", 2, "line 1: line longer than 1 MiB", "", true},
        Case{"BatchOnAnEndlessPipeInBoundedMemory", "yes tag | tr -d \"\\n\" | $BATCH", 2,
             "line 1: line longer than 1 MiB", "", true},
        Case{"BuildOnDevZeroInBoundedMemory", "$CATALOGUE build /dev/zero out.mdb", 2,
             "/dev/zero:1: line longer than 1 MiB", "", true},
        Case{"BatchRunsTheExampleInBoundedMemory", "$BATCH $SCHEDULE", 3, "", "grep -q SAMPLE-VB2 $OUT", true},
        // The most rows build takes, and a catalogue of them read whole.
        Case{"BuildOfAMillionRowsAndFromThemInBoundedMemory",
             "(echo " + kHeader + "; yes 二通阀,2,VB,ACT | head -n 1000000) | $CATALOGUE build - big.mdb 2> /dev/null && "
             "$CATALOGUE build big.mdb copy.mdb && $CATALOGUE show copy.mdb | tail -n 1",
             0, "wrote 1000000 rows to copy.mdb", "[ \"$(cat $OUT)\" = 二通阀,2,VB,ACT ]", true},
        Case{"BuildOfAMillionAndOneRowsIsRefused",
             "(echo " + kHeader + "; yes 二通阀,2,VB,ACT | head -n 1000001) | $CATALOGUE build - big.mdb", 2,
             "standard input:1000002: more than 1000000 rows", "[ -z \"$(ls -A)\" ]", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Workbooks shaped to make a reader hold much: every part is bounded as a
// whole, at the bound and one past it, in the memory the help states.
constexpr std::uint64_t kStrings = 32ull << 20;  // the table of shared texts, unpacked
const std::string kStringsAt = std::to_string(kStrings);
const std::string kStringsPast = std::to_string(kStrings + 1);

INSTANTIATE_TEST_SUITE_P(
    Workbooks, Tools,
    ::testing::Values(
        Case{"ElementsNestedAtTheBound", "$BATCH d.xlsx", 3, "", "grep -q ^A, $OUT", true,
             "$WORKBOOK deep 256 d.xlsx batch"},
        Case{"ElementsNestedPastTheBound", "$BATCH d.xlsx", 2, "the worksheet's XML elements nested more than 256 deep",
             "", true, "$WORKBOOK deep 257 d.xlsx batch"},
        Case{"ElementsNeverClosedInBatch", "$BATCH o.xlsx", 2, "nested more than 256 deep", "", true,
             "$WORKBOOK open 16777216 o.xlsx batch"},
        Case{"ElementsNeverClosedInBuild", "$CATALOGUE build o.xlsx V.mdb", 2, "nested more than 256 deep",
             "[ ! -e V.mdb ]", true, "$WORKBOOK open 16777216 o.xlsx"},
        // The sheet's reader keeps no names beyond those of the open elements:
        // 16 MiB of names each met once hold nothing.
        Case{"AManyNamedSheet", "$BATCH n.xlsx", 3, "1 row: 1 invalid", "grep -q ^A, $OUT", true,
             "$WORKBOOK names 16777216 n.xlsx batch"},
        Case{"SharedTextsAtTheBoundInBatch", "$BATCH s.xlsx; [ $? = 3 ] && $BATCH t.xlsx", 3, "", "[ $(grep -c ^A, $OUT) = 2 ]",
             true, "$WORKBOOK strings-empty " + kStringsAt + " s.xlsx batch && $WORKBOOK strings-text " + kStringsAt +
                       " t.xlsx batch"},
        Case{"SharedTextsAtTheBoundInBuild", "$CATALOGUE build s.xlsx S.mdb && $CATALOGUE build t.xlsx T.mdb", 0,
             "wrote 1 row to T.mdb", "$CATALOGUE show S.mdb | grep -q ^二通阀,6.3,VB,ACT", true,
             "$WORKBOOK strings-empty " + kStringsAt + " s.xlsx && $WORKBOOK strings-text " + kStringsAt + " t.xlsx"},
        Case{"SharedTextsPastTheBound", "$BATCH s.xlsx", 2, "xl/sharedStrings.xml unpacks to more than 32 MiB; refused",
             "", true, "$WORKBOOK strings-empty " + kStringsPast + " s.xlsx batch"},
        Case{"SharedTextsPastTheBoundInBuild", "$CATALOGUE build t.xlsx T.mdb", 2,
             "xl/sharedStrings.xml unpacks to more than 32 MiB; refused", "[ ! -e T.mdb ]", true,
             "$WORKBOOK strings-text " + kStringsPast + " t.xlsx"},
        Case{"SharedTextsOfAThousandRelationshipsAreReadOnce", "$CATALOGUE build r.xlsx R.mdb", 0, "wrote 1 row", "",
             true, "$WORKBOOK relations 1048576 r.xlsx"},
        // A workbook is read by seeking: what cannot be is refused at once, never waited on.
        Case{"BatchOnAFifoWorkbook", "mkfifo f.xlsx && $BATCH f.xlsx", 1,
             "cannot open f.xlsx: it is a named pipe (FIFO), and a workbook is read by seeking in it"},
        Case{"BuildFromAFifoWorkbook", "mkfifo f.xlsx && $CATALOGUE build f.xlsx V.mdb", 1,
             "cannot open f.xlsx: it is a named pipe (FIFO)", "[ ! -e V.mdb ]"},
        Case{"BatchOnADeviceWorkbook", "ln -s /dev/zero z.xlsx && $BATCH z.xlsx", 1, "cannot open z.xlsx: it is a device"},
        Case{"CsvFromAFifoIsReadAsAPipe", "mkfifo p.csv && { cat $SAMPLE > p.csv & } && $CATALOGUE build p.csv V.mdb", 0,
             "wrote 51 rows to V.mdb"},
        // What a file that is no zip archive is, in words that fit it.
        Case{"ZipDirectoryCutShort",
             "$WORKBOOK deep 3 w.xlsx batch && head -c $(( $(wc -c < w.xlsx) - 30 )) w.xlsx > cut.xlsx && $BATCH cut.xlsx",
             2, "cut.xlsx: a damaged workbook: the zip archive's directory at its end is missing or cut short"},
        Case{"CompoundFileIsAnOldOrProtectedWorkbook",
             "printf \"\\320\\317\\021\\340\\241\\261\\032\\341\" > old.xlsx && $CATALOGUE build old.xlsx V.mdb", 2,
             "an Excel 97-2003 (.xls) or a password-protected one"},
        Case{"TextNamedXlsx", "printf \"tag\\nA\\n\" > t.xlsx && $BATCH t.xlsx", 2,
             "t.xlsx: not an .xlsx workbook (no zip archive)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Text in another encoding than the one asked for, named for what it is by
// both tools alike.
INSTANTIATE_TEST_SUITE_P(
    Encodings, Tools,
    ::testing::Values(
        Case{"BatchUtf8MarkAskedAsGb18030", "printf \"\\357\\273\\277tag,flow\\nA,4\\n\" | $BATCH --encoding gb18030", 2,
             "line 1: the file is UTF-8 text (it begins with UTF-8's byte-order mark), not GB18030: leave out "
             "--encoding gb18030"},
        Case{"BuildUtf8MarkAskedAsGb18030",
             "printf \"\\357\\273\\277" + kHeader + "\\n二通阀,1,A,B\\n\" > in.csv; $CATALOGUE build --encoding gb18030 in.csv o.mdb",
             2, "in.csv:1: the file is UTF-8 text (it begins with UTF-8's byte-order mark), not GB18030",
             "[ ! -e o.mdb ]"},
        Case{"BatchUtf8MarkAsUtf8", "printf \"\\357\\273\\277tag,flow,dp\\nA,4,5.5\\n\" | $BATCH --flow-unit m3/h --dp-unit psi", 0, "", "grep -q ^A,ok, $OUT"},
        Case{"BatchUtf16WithMark", "printf \"\\377\\376t\\000a\\000g\\000\\n\\000\" | $BATCH", 2,
             "line 1: the file is UTF-16 text; save it as CSV in UTF-8"},
        Case{"BatchUtf16BigEndianAskedAsGb18030", "printf \"\\376\\377\\000t\\000a\\000g\" | $BATCH --encoding gb18030",
             2, "line 1: the file is UTF-16 text; save it as CSV in UTF-8"},
        Case{"BatchUtf16WithoutMark", "printf \"t\\000a\\000g\\000\\n\\000\" | $BATCH", 2,
             "line 1: the file is UTF-16 text without a byte-order mark; save it as CSV in UTF-8"},
        Case{"BuildUtf16WithoutMark", "printf \"k\\000v\\000\\n\\000\" | $CATALOGUE build - o.mdb", 2,
             "standard input:1: the file is UTF-16 text without a byte-order mark", "[ ! -e o.mdb ]"},
        Case{"BuildUtf8AskedAsGb18030", "$CATALOGUE build --encoding gb18030 $SAMPLE o.mdb", 2,
             "valve.csv:1: not GB18030 text; this looks like UTF-8: leave out --encoding gb18030", "[ ! -e o.mdb ]"},
        Case{"BuildUtf32WithMark", "printf \"\\377\\376\\000\\000k\\000\\000\\000\" | $CATALOGUE build - o.mdb", 2,
             "standard input:1: the file is UTF-32 text; save it as CSV in UTF-8"}),
    [](const auto& info) { return std::string(info.param.name); });

// A catalogue at the lookup's bounds, made by SQLite itself: ROWS rows, or
// 128 rows of texts that come to 256 MiB in all (each at most 1 MiB), EXTRA
// bytes more in the last model.
std::string lookupBoundCatalogue(const std::string& what, int extra)
{
    return R"(python3 - <<'PY'
import sqlite3
c = sqlite3.connect('bound.mdb')
c.execute('CREATE TABLE valve ("类型" TEXT COLLATE RTRIM, kv REAL, "阀门编号" TEXT, "驱动器编号" TEXT)')
extra = )" + std::to_string(extra) + R"(
if ')" + what + R"(' == 'rows':
    c.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
              "INSERT INTO valve SELECT '二通阀', 6.3, 'VB', 'ACT' FROM n", (2000000 + extra,))
else:
    t = '二通阀'
    rest = (1 << 21) - len(t.encode())
    rows = [(t, 6.3, 'x' * (1 << 20), 'y' * (rest - (1 << 20)))] * 127
    c.executemany('INSERT INTO valve VALUES (?,?,?,?)', rows + [(t, 6.3, 'x' * (1 << 20), 'y' * (rest - (1 << 20) + extra))])
c.commit()
PY
true)";
}

// A catalogue at both of the lookup's bounds at once, made by SQLite itself:
// 2,000,000 rows and 256 MiB of text, nearly all of it in 类型 (255 texts of
// up to 1 MiB), which the copy keeps most often; EXTRA_ROWS rows and
// EXTRA_TEXT bytes more.
std::string bothBoundsCatalogue(int extraRows, int extraText)
{
    return R"(python3 - <<'PY'
import sqlite3
c = sqlite3.connect('bound.mdb')
c.execute('CREATE TABLE valve ("类型" TEXT COLLATE RTRIM, kv REAL, "阀门编号" TEXT, "驱动器编号" TEXT)')
short = 2000000 - 255 + )" + std::to_string(extraRows) + R"(
c.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
          "INSERT INTO valve SELECT 'a', 6.3, NULL, NULL FROM n", (short,))
rest = (256 << 20) - short + )" + std::to_string(extraText) + R"(
rows = []
for k in range(255):
    size = min(1 << 20, rest - (254 - k))
    rest -= size
    rows.append((str(k).ljust(size, 'x'), 6.3, None, None))
assert rest == 0
c.executemany('INSERT INTO valve VALUES (?,?,?,?)', rows)
c.commit()
PY
true)";
}

// show and check read a catalogue whole: at the lookup's bounds in the memory
// they state, and one past them refused with the reason, in the same memory.
INSTANTIATE_TEST_SUITE_P(
    WholeCatalogue, Tools,
    ::testing::Values(
        Case{"TextAtTheBound", "$CATALOGUE show bound.mdb | wc -l", 0, "", "[ $(cat $OUT) = 129 ]", true,
             lookupBoundCatalogue("text", 0), kWholeCatalogue},
        Case{"TextPastTheBound", "$CATALOGUE show bound.mdb", 1, "more than 256 MiB of text", "", true,
             lookupBoundCatalogue("text", 1), kWholeCatalogue},
        Case{"RowsAtTheBound", "$CATALOGUE check bound.mdb", 0, "",
             "grep -q '^table:   valve, 4 columns, 2000000 rows' $OUT", true, lookupBoundCatalogue("rows", 0),
             kWholeCatalogue},
        Case{"RowsPastTheBound", "$CATALOGUE check bound.mdb", 1, "", "grep -q 'more than 2000000 rows' $OUT", true,
             lookupBoundCatalogue("rows", 1), kWholeCatalogue},
        Case{"BothBoundsAtOnce", "$CATALOGUE check bound.mdb", 0, "",
             "grep -q '^table:   valve, 4 columns, 2000000 rows' $OUT", true, bothBoundsCatalogue(0, 0),
             kWholeCatalogue},
        Case{"BothBoundsAndOneMoreByteOfText", "$CATALOGUE check bound.mdb", 1, "",
             "grep -q 'more than 256 MiB of text' $OUT", true, bothBoundsCatalogue(0, 1), kWholeCatalogue},
        Case{"BothBoundsAndOneMoreRow", "$CATALOGUE check bound.mdb", 1, "", "grep -q 'more than 2000000 rows' $OUT",
             true, bothBoundsCatalogue(1, 0), kWholeCatalogue}),
    [](const auto& info) { return std::string(info.param.name); });

// Builds that would lose a file: the catalogue over its own input, under any name.
INSTANTIATE_TEST_SUITE_P(
    LostFiles, Tools,
    ::testing::Values(
        Case{"SameName", "cp $SAMPLE in.csv; $CATALOGUE build --force in.csv in.csv", 2, "IN and OUT are the same file",
             "cmp in.csv $SAMPLE && [ \"$(ls -A)\" = in.csv ]"},
        Case{"ThroughASymbolicLink", "cp $SAMPLE in.csv; ln -s in.csv link.mdb; $CATALOGUE build --force in.csv link.mdb",
             2, "same file", "cmp in.csv $SAMPLE && [ -L link.mdb ]"},
        Case{"ThroughAHardLink", "cp $SAMPLE in.csv; ln in.csv other.mdb; $CATALOGUE build --force in.csv other.mdb", 2,
             "same file", "cmp other.mdb $SAMPLE"},
        Case{"FromStandardInput", "cp $SAMPLE in.csv; $CATALOGUE build --force - in.csv < in.csv", 2, "same file",
             "cmp in.csv $SAMPLE"},
        Case{"ToStandardOutputAppendingToTheInput", "cp $SAMPLE in.csv; $CATALOGUE build in.csv - >> in.csv", 2,
             "same file", "cmp in.csv $SAMPLE"},
        Case{"ShowAppendingToTheCatalogue", "cp $SAMPLE_CATALOGUE c.mdb; $CATALOGUE show c.mdb >> c.mdb", 2,
             "standard output is the catalogue that show reads; refused", "cmp c.mdb $SAMPLE_CATALOGUE"},
        Case{"ShowAppendingThroughALink", "cp $SAMPLE_CATALOGUE c.mdb; ln c.mdb l.csv; $CATALOGUE show c.mdb >> l.csv",
             2, "standard output is the catalogue that show reads; refused", "cmp c.mdb $SAMPLE_CATALOGUE"}),
    [](const auto& info) { return std::string(info.param.name); });

// A schedule long enough to be in the middle of writing when something goes wrong.
const std::string kLongSchedule = "(echo tag,flow; seq 20000 | sed s/$/,4/) > long.csv; ";
// The folder d as a file system of 64 KiB, full long before the results are
// written; the streams left in the folder tell what was there before it went.
std::string onAFullDisk(const std::string& command)
{
    return kLongSchedule + "mkdir d; unshare -rm bash -c 'mount -t tmpfs -o size=64k none d && echo old > d/r.csv && "
                           "echo old > d/r.xlsx && " + command + "; s=$?; ls -A d > listing; cat d/r.* > kept; exit $s'";
}
const std::string kOldAndNothingElse = "[ \"$(cat kept)\" = \"$(printf 'old\\nold')\" ] && [ \"$(cat listing)\" = "
                                       "\"$(printf 'r.csv\\nr.xlsx')\" ]";
// Kills the program as it enters rename(), the one moment a partial file has a name.
const std::string kKilledAtTheRename = "strace -f -qq -o /dev/null -e trace=rename -e inject=rename:signal=SIGKILL ";

// Outputs that would destroy a file: an input written over, an output cut
// short by a fault, a signal or a full disk.
INSTANTIATE_TEST_SUITE_P(
    BatchOutput, Tools,
    ::testing::Values(
        Case{"OutputThatIsTheCatalogue", "$CATALOGUE build $SAMPLE c.csv && cp c.csv keep && $BATCH $SCHEDULE --catalogue c.csv -o c.csv", 1,
             "-o c.csv is the catalogue, an input of this run; refused", "cmp c.csv keep"},
        Case{"OutputThatLinksToTheCatalogue",
             "$CATALOGUE build $SAMPLE c.mdb && cp c.mdb keep && ln -s c.mdb soft.csv && ln c.mdb hard.json && "
             "! $BATCH $SCHEDULE --catalogue c.mdb -o soft.csv && $BATCH $SCHEDULE --catalogue soft.csv -o hard.json",
             1, "-o hard.json is the catalogue", "cmp c.mdb keep && [ -L soft.csv ]"},
        Case{"OutputThatIsTheScheduleUnderAnotherName", "cp $SCHEDULE s.csv && ln s.csv o.xlsx && $BATCH s.csv -o o.xlsx", 1,
             "-o o.xlsx is the schedule", "cmp s.csv $SCHEDULE"},
        Case{"StandardOutputAppendingToTheSchedule", "cp $SCHEDULE s.csv && $BATCH s.csv >> s.csv", 1,
             "standard output is the schedule", "cmp s.csv $SCHEDULE"},
        Case{"FaultBeforeTheHeaderKeepsTheOldOutput", "echo old > r.csv && $BATCH /dev/null -o r.csv", 2,
             "nothing written to r.csv, which is as it was", "[ \"$(cat r.csv)\" = old ] && [ \"$(ls -A)\" = r.csv ]"},
        Case{"FaultInTheRowsKeepsTheOldOutput", "echo old > r.xlsx && printf \"tag,flow\\nA,4\\n\\\"B\\n\" | $BATCH -o r.xlsx",
             2, "line 3: a quoted field is not closed", "[ \"$(cat r.xlsx)\" = old ] && [ \"$(ls -A)\" = r.xlsx ]"},
        Case{"FaultWithoutAnOldOutputLeavesNone", "printf \"tag,flow\\nA,4\\n\\\"B\\n\" | $BATCH -o r.csv", 2,
             "nothing written to r.csv\n", "[ -z \"$(ls -A)\" ]"},
        Case{"TerminatedRunKeepsTheOldOutput",
             "echo old > r.xlsx; (echo tag,flow; yes A,4) | $BATCH -o r.xlsx & sleep 0.5; kill -TERM $!; wait $!", 143,
             "", "[ \"$(cat r.xlsx)\" = old ] && [ \"$(ls -A)\" = r.xlsx ]"},
        // Job control on, so that the job in the background takes an interrupt as Ctrl-C gives it.
        Case{"InterruptedRunKeepsTheOldOutput",
             "set -m; echo old > r.csv; (echo tag,flow; yes A,4) | $BATCH -o r.csv & sleep 0.5; kill -INT $!; wait $!",
             130, "", "[ \"$(cat r.csv)\" = old ] && [ \"$(ls -A)\" = r.csv ]"},
        Case{"KilledRunKeepsTheOldOutput",
             "echo old > r.csv; (echo tag,flow; yes A,4) | $BATCH -o r.csv & sleep 0.5; kill -KILL $!; wait $!", 137,
             "", "[ \"$(cat r.csv)\" = old ] && [ \"$(ls -A)\" = r.csv ]"},
        Case{"FullDiskForCsv", onAFullDisk("$BATCH long.csv -o d/r.csv"), 1,
             "kelbrin-batch: cannot write d/r.csv: No space left on device", kOldAndNothingElse},
        Case{"FullDiskForAWorkbook", onAFullDisk("$BATCH long.csv -o d/r.xlsx"), 1,
             "kelbrin-batch: cannot write d/r.xlsx: No space left on device",
             kOldAndNothingElse + " && ! grep -qF \"[ERROR]\" $ERR"},
        // A workbook is written straight into its own file: a full temporary folder changes nothing.
        Case{"FullTemporaryFolderForAWorkbook",
             // The tool and its catalogue are copied first: the build tree itself may lie under the /tmp
             // that the full file system hides.
             kLongSchedule + "mkdir keep && cp $BATCH_TOOL $SAMPLE_CATALOGUE keep/ && unshare -rm bash -c "
                            "'mount --bind \"$PWD\" /mnt && mount -t tmpfs -o size=64k none /tmp && cd /mnt && "
                            "keep/kelbrin-batch --catalogue keep/\"$(basename $SAMPLE_CATALOGUE)\" long.csv -o r.xlsx'",
             3, "20000 rows: 20000 invalid",
             "[ \"$(echo $(ls -A))\" = \"keep long.csv r.xlsx\" ] && "
             "python3 -c \"import sys, zipfile; sys.exit(zipfile.ZipFile('r.xlsx').testzip())\""},
        Case{"FullStandardOutput", "$BATCH $SCHEDULE > /dev/full", 1,
             "kelbrin-batch: cannot write standard output: No space left on device"},
        // The catalogue is copied out from its file once it is complete: that copy's fault, with its reason.
        Case{"FullStandardOutputForACatalogue", "$CATALOGUE build $SAMPLE_CATALOGUE - > /dev/full", 1,
             "kelbrin-catalogue: cannot write to standard output: No space left on device"},
        Case{"FileSizeLimitForCsv", kLongSchedule + "echo old > r.csv; (ulimit -f 64; trap \"\" XFSZ; $BATCH long.csv -o r.csv)",
             1, "cannot write r.csv: File too large", "[ \"$(cat r.csv)\" = old ] && [ \"$(echo $(ls -A))\" = \"long.csv r.csv\" ]"},
        // The one moment a file of ours has a name besides its target's: what
        // a kill then leaves, and that the next run into the folder removes it.
        Case{"BuildKilledAtTheRename",
             "echo old > V.mdb; " + kKilledAtTheRename + "$CATALOGUE build --force $SAMPLE V.mdb; ls -A > \"$(dirname $OUT)\"/left; "
             "$CATALOGUE build --force $SAMPLE V.mdb", 0, "wrote 51 rows",
             "grep -qE '^\\.V\\.mdb\\.partial-[0-9]+-[A-Za-z0-9]{6}$' \"$(dirname $OUT)\"/left && [ \"$(ls -A)\" = V.mdb ]"},
        Case{"BatchKilledAtTheRename",
             "echo old > r.csv; " + kKilledAtTheRename + "$BATCH $SCHEDULE -o r.csv; ls -A > \"$(dirname $OUT)\"/left; cat r.csv > \"$(dirname $OUT)\"/kept; "
             "$BATCH $SCHEDULE -o r.csv", 3, "",
             "grep -qE '^\\.r\\.csv\\.partial-[0-9]+-[A-Za-z0-9]{6}$' \"$(dirname $OUT)\"/left && [ \"$(cat \"$(dirname $OUT)\"/kept)\" = old ] && "
             "[ \"$(ls -A)\" = r.csv ] && grep -q SAMPLE-VB2 r.csv"}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef KELBRIN_UNDER_WINE
// The messages come from the program's own install: a prefix's share/ when it
// sits in bin/, else its own folder. A catalogue planted in the folder above
// the program's (any user may make C:\share\locale when the tools are in
// C:\Kelbrin) is never read.
const std::string kInstalls = "mo=$(dirname $BATCH_TOOL)/../share/locale/zh_CN/LC_MESSAGES/kelbrin.mo; "
                              "mkdir -p x/Kelbrin x/bin x/share/locale/zh_CN/LC_MESSAGES && "
                              "cp $mo x/share/locale/zh_CN/LC_MESSAGES/ && cp $BATCH_TOOL x/Kelbrin/ && cp $BATCH_TOOL x/bin/; ";
INSTANTIATE_TEST_SUITE_P(
    Install, Tools,
    ::testing::Values(
        Case{"MessagesOfThePrefixAreRead", kInstalls + "LANG=zh_CN.UTF-8 LC_ALL= x/bin/kelbrin-batch none.csv", 1,
             "无法打开 none.csv"},
        Case{"MessagesAboveTheProgramsFolderAreNotRead",
             kInstalls + "LANG=zh_CN.UTF-8 LC_ALL= x/Kelbrin/kelbrin-batch none.csv", 1, "cannot open none.csv"}),
    [](const auto& info) { return std::string(info.param.name); });
#endif

// Outside text in messages and on a terminal.
INSTANTIATE_TEST_SUITE_P(
    Messages, Tools,
    ::testing::Values(
        Case{"LongColumnNameIsCut", "(printf flow,; head -c 500000 /dev/zero | tr \"\\0\" x; echo) | $BATCH", 0,
             "beside the results: \"xxxxxxxx", "[ $(wc -c < $ERR) -lt 300 ] && grep -q \"…\" $ERR"},
        Case{"EscapeInAScheduleTypeIsShownEscaped",
             "printf \"tag,type\\nA,\\033[2Jtwo-way\\n\" > s.csv; $BATCH s.csv", 3, "",
             "grep -qF 'unknown \"\"\\x1B[2Jtwo-way\"\"' $OUT && ! grep -qF \"$(printf \"\\033\")\" $OUT"},
        Case{"NulInATypeDoesNotCutTheMessage",
             "printf \"类型,kv,阀门编号,驱动器编号\\n二\\000通阀,1,A,B\\n\" > in.csv; $CATALOGUE build in.csv o.mdb", 2,
             "in.csv:2: unknown valve type \"二\\x00通阀\": did you mean 二通阀?"},
        Case{"ZeroWidthSpaceNamesTheNearMatchInBuild",
             "printf \"类型,kv,阀门编号,驱动器编号\\n二通阀\\342\\200\\213,1,A,B\\n\" | $CATALOGUE build - o.mdb", 2,
             "unknown valve type \"二通阀\\u200B\": did you mean 二通阀?"},
        Case{"NoBreakSpaceNamesTheNearMatchInBuild",
             "printf \"类型,kv,阀门编号,驱动器编号\\n\\302\\240二通阀,1,A,B\\n\" | $CATALOGUE build - o.mdb", 2,
             "unknown valve type \"\\u00A0二通阀\": did you mean 二通阀?"},
        Case{"IdeographicSpaceNamesTheNearMatchInBatch",
             "printf \"tag,type\\nA,二通阀\\343\\200\\200\\n\" | $BATCH", 3, "",
             "grep -qF 'type: unknown \"\"二通阀\\u3000\"\": did you mean 二通阀?' $OUT"},
        Case{"TabInsideNamesTheNearMatchInBatch", "printf \"tag,medium\\nA,wa\\tter\\n\" | $BATCH", 3, "",
             "grep -qF 'medium: unknown \"\"wa\\tter\"\": did you mean water?' $OUT"},
        Case{"BuildTrimsSpacesAndTabs",
             "printf \"类型,kv,阀门编号,驱动器编号\\n \\t二通阀\\t , 6.3\\t,VB,ACT\\n\" | $CATALOGUE build - o.mdb", 0,
             "wrote 1 row to o.mdb"},
        Case{"BatchUnitOptionOfNoUnit", "$BATCH --dp-unit kpaa $SCHEDULE", 2,
             "kelbrin-batch: --dp-unit: pressure unit unknown \"kpaa\": did you mean kPa?", "[ ! -s $OUT ]"},
        Case{"BatchUnitOptionWithoutValue", "$BATCH $SCHEDULE --flow-unit", 2,
             "kelbrin-batch: --flow-unit: water flow unit unknown \"\"", "[ ! -s $OUT ]"},
        Case{"BatchUnitOptionFillsAnEmptyCell",
             "printf 'tag,flow,dp,dp_unit\\nV-1,10,30,\\nV-2,10,30,psi\\n' | $BATCH --flow-unit=m3/h --dp-unit=KPA", 0,
             "", "grep -q '^V-1,ok,10,18.07,' $OUT && grep -q '^V-2,ok,10,6.88,' $OUT"},
        Case{"BatchTrimsSpacesAndTabsAlike",
             "printf \"tag,type,flow,dp\\nA, \\t二通阀\\t ,4,5.5\\n\" | $BATCH --flow-unit m3/h --dp-unit psi", 0, "", "grep -q ^A,ok, $OUT"},
        Case{"ModelWithEscapeStaysExactInAFile",
             "printf \"类型,kv,阀门编号,驱动器编号\\n二通阀,6.3,VB\\033[31m,ACT\\n\" | $CATALOGUE build - V.mdb"
             " && $CATALOGUE show V.mdb && printf \"type,flow,dp\\ntwo-way,3.92,5.5\\n\" | $BATCH --flow-unit m3/h --dp-unit psi --catalogue V.mdb",
             0, "", "[ $(grep -cF \"$(printf \"VB\\033[31m,ACT\")\" $OUT) = 2 ]"},
        Case{"ModelWithEscapeIsShownEscapedOnATerminal",
             "printf \"类型,kv,阀门编号,驱动器编号\\n二通阀,6.3,VB\\033[31m,ACT\\n\" | $CATALOGUE build - V.mdb"
             " && printf \"type,flow,dp\\ntwo-way,3.92,5.5\\n\" > s.csv"
             " && script -qec \"$CATALOGUE show V.mdb; $BATCH --flow-unit m3/h --dp-unit psi --catalogue V.mdb s.csv; $BATCH --flow-unit m3/h --dp-unit psi --json --catalogue V.mdb"
             " s.csv\" /dev/null",
             0, "",
             "[ $(grep -cF \"VB\\x1B[31m,ACT\" $OUT) = 2 ] && grep -qF \"VB\\u001b[31m\" $OUT"
             " && ! grep -qF \"$(printf \"\\033[31m\")\" $OUT"}),
    [](const auto& info) { return std::string(info.param.name); });

// The Access reader a tool starts. A copy of kelbrin-batch beside a stand-in
// reader (found there as the real one is) shows how the reader is started:
// the stand-in notes its number and waits, with the signal state it was given.
std::string standInReader(const std::string& script)
{
    return "cp $BATCH_TOOL $CATALOGUE . && printf '\\0\\1\\0\\0Standard Jet DB\\0\\1' > V.mdb && printf '#!/bin/sh\\n" +
           script + "\\n' > kelbrin-access-reader && chmod +x kelbrin-access-reader && ";
}
const std::string kStandInReader = standInReader("echo $$ > reader.pid\\nexec sleep 30");
const std::string kBatchOnStandIn =
    kStandInReader + "{ ./kelbrin-batch --catalogue V.mdb $SCHEDULE > /dev/null & b=$!; }"
    " && for i in $(seq 200); do [ -s reader.pid ] && break; sleep 0.05; done; r=$(cat reader.pid)"
    " && for i in $(seq 100); do [ \"$(cat /proc/$r/comm)\" = sleep ] && break; sleep 0.02; done"
    " && grep ^Sig /proc/$r/status > reader.signals; ";
// Gone, or a zombie that no one has reaped yet.
const std::string kReaderGone = "r=$(cat reader.pid); for i in $(seq 20); do [ -e /proc/$r ] && ! grep -q "
                                "'^State:.*Z' /proc/$r/status || exit 0; sleep 0.05; done; exit 1";

// An SQLite catalogue whose second row, as show lists it, is 1 MiB and EXTRA
// bytes long, with no model past the bound of one; its first row takes two
// lines of the listing.
std::string longRowCatalogue(int extra)
{
    return R"(python3 - <<'PY'
import sqlite3
c = sqlite3.connect('r.mdb')
c.execute('CREATE TABLE valve ("类型" TEXT, kv REAL, "阀门编号" TEXT, "驱动器编号" TEXT, a TEXT, b TEXT)')
model = 256 << 10
last = (1 << 20) - len('二通阀,10,,,,'.encode()) - 3 * model + )" + std::to_string(extra) + R"(
c.executemany('INSERT INTO valve VALUES (?,?,?,?,?,?)',
              [('二通阀', 6.3, 'a\nb', 'c', 'd', 'e'), ('二通阀', 10, 'x' * model, 'y' * model, 'z' * model, 'w' * last)])
c.commit()
PY
true)";
}

INSTANTIATE_TEST_SUITE_P(
    AccessReader, Tools,
    ::testing::Values(
        // kelbrin-batch ignores SIGPIPE; its reader must not (nor block anything).
        Case{"StartsWithPlainSignals", kBatchOnStandIn + "kill -9 $b",
             0, "", "grep -qx 'SigBlk:\\s*0*' reader.signals && grep -qx 'SigIgn:\\s*0*' reader.signals"},
        Case{"EndsWithItsParent", kBatchOnStandIn + "kill -9 $b", 0, "", kReaderGone},
        // A large valid file may take as long; it is not called damaged.
        Case{"StoppedAtItsDeadlineIsSaidSo", kStandInReader + "./kelbrin-catalogue show V.mdb", 1,
             "the Access reader was stopped at its deadline: reading it took longer than 10 s",
             "! grep -q damaged $ERR"},
        // A reader that exits and leaves what it started holding its output:
        // that ends with it, and the run goes on at once, saying how it ended.
        Case{"ExitsLeavingItsOutputHeld",
             standInReader("sleep 30 & echo $! > held.pid\\nexit 1") +
                 "SECONDS=0; ./kelbrin-catalogue show V.mdb; s=$?; echo $SECONDS > took; exit $s",
             1, "cannot read V.mdb: libmdb could not read it (damaged)",
             "[ $(cat took) -lt 5 ] && h=$(cat held.pid) && for i in $(seq 20); do [ -e /proc/$h ] && ! grep -q "
             "'^State:.*Z' /proc/$h/status || exit 0; sleep 0.05; done; exit 1"},
        // One that closes its output and runs on is stopped at the same deadline.
        Case{"ClosesItsOutputAndRunsOn", standInReader("exec >&-\\nexec sleep 30") + "./kelbrin-catalogue show V.mdb", 1,
             "the Access reader was stopped at its deadline: reading it took longer than 10 s"},
        // What the sandbox does to a reader that libmdb has made run code of its own.
        Case{"StoppedByItsSandboxIsSaidSo", standInReader("kill -SYS $$") + "./kelbrin-catalogue show V.mdb", 1,
             "the Access reader made a call its sandbox forbids and was stopped"},
        // The bound on an Access file's size (sparse files here): the reader takes it into memory whole on
        // Linux, and reads it in place on Windows.
        Case{"AccessFileAtItsBound",
             "cp $ACCESS/sample-jet4.mdb V.mdb && truncate -s 512M V.mdb && $CATALOGUE show V.mdb", 0, "",
             "[ $(grep -c SAMPLE- $OUT) = 51 ]"},
        Case{"AccessFileAtItsBoundInTheStatedMemory", "$CATALOGUE show V.mdb", 0, "",
             "[ $(grep -c SAMPLE- $OUT) = 51 ]", true, "cp $ACCESS/sample-jet4.mdb V.mdb && truncate -s 512M V.mdb",
             kWholeCatalogue},
        // Less memory than a user's ulimit -v leaves: said so, not called an attack.
        Case{"AccessReaderOutOfMemoryIsSaidSo", "$CATALOGUE show V.mdb", 1,
             "cannot read V.mdb: not enough memory to read it", "! grep -q sandbox $ERR", true,
             "cp $ACCESS/sample-jet4.mdb V.mdb && truncate -s 100M V.mdb"},
        Case{"AccessFileOnePastItsBound",
             "cp $ACCESS/sample-jet4.mdb V.mdb && truncate -s $((512 * 1024 * 1024 + 1)) V.mdb && $CATALOGUE show V.mdb",
             1, "an Access file larger than 512 MiB"},
        // Models past 64 KiB: 60,000 Chinese characters, whole and valid UTF-8 in every output.
        Case{"LongModelsPassWhole",
             "printf 'type,flow,dp\\ntwo-way,3.92,5.5\\n' | $BATCH --flow-unit m3/h --dp-unit psi --catalogue $ACCESS/long-texts-jet4.mdb", 0, "",
             "[ $(tail -n 1 $OUT | LC_ALL=C awk -F, '{print length($9)}') = 180000 ] && iconv -f UTF-8 -t UTF-8 $OUT"
             " > /dev/null"},
        Case{"BuildFromLongAccessModels",
             "$CATALOGUE build $ACCESS/long-texts-jet3.mdb o.mdb && $CATALOGUE show o.mdb > built.csv"
             " && $CATALOGUE show $ACCESS/long-texts-jet3.mdb > read.csv",
             0, "wrote 4 rows", "cmp built.csv read.csv && [ $(wc -c < read.csv) -gt 284000 ]"},
        // A catalogue as build's input has rows, not lines; the row is counted past a text of two lines.
        Case{"BuildFromARowAtTheBound", "$CATALOGUE build r.mdb o.mdb", 0, "wrote 2 rows", "", false,
             longRowCatalogue(0)},
        Case{"BuildFromARowPastTheBound", "$CATALOGUE build r.mdb o.mdb", 2,
             "r.mdb:4: row 2 of table valve holds more than 1 MiB of text, the most build takes in one row",
             "! grep -q line $ERR && [ ! -e o.mdb ]", false, longRowCatalogue(1)},
        Case{"BuildFromAnAccessRowPastTheBound", "$CATALOGUE build $ACCESS/text-at-bound.mdb o.mdb", 2,
             "text-at-bound.mdb:2: row 1 of table valve holds more than 1 MiB of text", "[ ! -e o.mdb ]"}),
    [](const auto& info) { return std::string(info.param.name); });

// A catalogue whose column names, declared types, models and type names hold
// terminal escapes and a line break.
const std::string kHostileCatalogue = R"(python3 - <<'PY'
import sqlite3
c = sqlite3.connect('e.mdb')
c.execute('CREATE TABLE valve ("类型" TEXT, kv REAL, "阀门编号" TEXT, "驱动器编号" "TEXT\x1b]0;t\x07", "odd\x1b[2J" TEXT)')
c.executemany('INSERT INTO valve VALUES (?,?,?,?,?)',
              [('二通阀', 6.3, 'VB\x1b[2J', 'A\nfake: line', ''), ('二通阀\u200b\x1b[31m', 1, 'x', 'y', '')])
c.commit()
PY
)";

// Texts a spreadsheet would run as formulas, in every CSV the tools write.
const std::string kFormulaSchedule =
    "printf \"tag,flow,dp,flow_unit,dp_unit\\n=1+2,4,5.5,m3/h,psi\\n@SUM(A1),4,5.5,m3/h,psi\\n-2,4,5.5,m3/h,psi\\n"
    "+3,4,5.5,m3/h,psi\\n\\t=x,4,5.5,m3/h,psi\\n'=y,4,5.5,m3/h,psi\\n\"";
const std::string kFormulasGuarded = "grep -q \"^'=1+2,ok\" F && grep -q \"^'@SUM(A1),ok\" F && grep -q '^-2,ok' F && "
                                     "grep -q '^+3,ok' F && grep -qP \"^'\\t=x,ok\" F && grep -q \"^''=y,ok\" F";
std::string formulasGuardedIn(const std::string& file)
{
    std::string check = kFormulasGuarded;
    for (std::size_t at; (at = check.find(" F")) != std::string::npos;) check.replace(at, 2, " " + file);
    return check;
}

INSTANTIATE_TEST_SUITE_P(
    Reports, Tools,
    ::testing::Values(
        Case{"CheckShowsTheFilesTextsEscapedEvenThroughAPipe", kHostileCatalogue + "$CATALOGUE check e.mdb", 0, "",
             "! grep -q \"$(printf '\\033')\" $OUT && ! grep -q '^fake' $OUT && "
             "grep -qF 'VB\\x1B[2J / A\\nfake: line' $OUT && grep -qF 'odd\\x1B[2J' $OUT && "
             "grep -qF 'TEXT\\x1B]0;t\\x07' $OUT && grep -qF '\"二通阀\\u200B\\x1B[31m\"' $OUT"},
        Case{"BatchCsvCellsAreNoFormulas", kFormulaSchedule + " | $BATCH", 0, "", formulasGuardedIn("$OUT")},
        Case{"BatchCsvCellsAreNoFormulasWithABom", kFormulaSchedule + " | $BATCH --bom -o r.csv", 0, "",
             formulasGuardedIn("r.csv") + " && head -c 3 r.csv | grep -q \"$(printf '\\357\\273\\277')\""},
        Case{"ShowCsvCellsAreNoFormulasAndReadBackExactly",
             "printf '类型,kv,阀门编号,驱动器编号\\n二通阀,6.3,\"=HYPERLINK(\"\"http://x\"\")\",-1.5\\n' > in.csv && "
             "$CATALOGUE build in.csv V.mdb && $CATALOGUE show V.mdb > s.csv && $CATALOGUE build s.csv W.mdb && "
             "$CATALOGUE show W.mdb | cmp - s.csv && printf 'type,flow,dp\\ntwo-way,3.92,5.5\\n' | $BATCH --flow-unit m3/h --dp-unit psi --json "
             "--catalogue W.mdb",
             0, "",
             "grep -qF \"6.3,\\\"'=HYPERLINK(\\\"\\\"http://x\\\"\\\")\\\",-1.5\" s.csv && "
             "grep -qF '\"valve_body\":\"=HYPERLINK(\\\"http://x\\\")\",\"actuator\":\"-1.5\"' $OUT"}),
    [](const auto& info) { return std::string(info.param.name); });

// The reasons and conventions a command-line tool owes its user.
INSTANTIATE_TEST_SUITE_P(
    Conventions, Tools,
    ::testing::Values(
        Case{"BatchOnAFolder", "$BATCH /tmp", 1, "kelbrin-batch: cannot open /tmp: it is a folder, not a file"},
        Case{"BuildFromAFolder", "$CATALOGUE build /tmp o.mdb", 1, "cannot open /tmp: it is a folder, not a file",
             "[ -z \"$(ls -A)\" ]"},
        Case{"BuildToStandardOutput", "$CATALOGUE build $SAMPLE - > V.mdb && $CATALOGUE show V.mdb", 0,
             "wrote 51 rows to standard output", "[ \"$(ls -A)\" = V.mdb ] && [ $(grep -c SAMPLE- $OUT) = 51 ]"},
        Case{"BuildToATerminalIsRefused", "script -qec \"$CATALOGUE build $SAMPLE -\" /dev/null", 2, "",
             "grep -q \"redirect it to a file\" $OUT && [ -z \"$(ls -A)\" ]"},
        Case{"BatchFromStandardInput", "$BATCH - < $SCHEDULE", 3, "", "grep -q SAMPLE-VB2 $OUT"},
        Case{"OneRowIsOneRow",
             "printf \"类型,kv,阀门编号,驱动器编号\\n二通阀,1,A,B\\n\" > in.csv; $CATALOGUE build in.csv o.mdb", 0,
             "kelbrin-catalogue: wrote 1 row to o.mdb"},
        // --header-row at its bounds and one past each.
        Case{"HeaderRowZeroIsRefused", "printf \"flow\\n4\\n\" | $BATCH --header-row 0", 2,
             "--header-row \"0\": a line number from 1 to 2147483647"},
        Case{"HeaderRowOneIsTheFirstLine",
             "printf \"flow,dp\\n4,5.5\\n\" | $BATCH --header-row=1 --flow-unit m3/h --dp-unit psi", 0, "1 row: 1 ok"},
        Case{"HeaderRowAtItsMost", "printf \"flow\\n4\\n\" | $BATCH --header-row 2147483647", 2,
             "no line 2147483647 (--header-row): the input ends before it"},
        Case{"HeaderRowPastItsMost", "printf \"flow\\n4\\n\" | $BATCH --header-row 2147483648", 2,
             "--header-row \"2147483648\": a line number from 1 to 2147483647"},
        Case{"HeaderRowNotANumber", "$BATCH --header-row ３ $SCHEDULE", 2, "--header-row \"３\": a line number"},
        Case{"HeaderRowWithoutItsNumber", "$BATCH $SCHEDULE --header-row", 2, "--header-row needs a line number"},
        Case{"HeaderRowOfAWorkbook", "$WORKBOOK deep 3 w.xlsx batch && $BATCH --header-row 3 w.xlsx", 2,
             "no row 3 (--header-row): the input ends before it"},
        Case{"EmptyCatalogueName", "$BATCH --catalogue= $SCHEDULE", 2, "--catalogue= needs a file name",
             "[ ! -s $OUT ]"},
        Case{"EmptyCatalogueArgument", "$BATCH --catalogue \"\" $SCHEDULE", 2, "--catalogue needs a file name"},
        Case{"BatchUnknownOption", "$BATCH --fast", 2, "unknown option \"--fast\""},
        Case{"BatchTwoInputs", "$BATCH a.csv b.csv", 2, "one input file at most"},
        Case{"BatchCatalogueWithoutAFile", "$BATCH --catalogue", 2, "--catalogue needs a file"},
        Case{"CatalogueNoCommand", "$CATALOGUE", 2, "kelbrin-catalogue: no command given"},
        Case{"CatalogueUnknownCommand", "$CATALOGUE make", 2, "unknown command \"make\""},
        Case{"BuildOneName", "$CATALOGUE build only.csv", 2, "build needs IN.csv and OUT, not 1 name"},
        Case{"BuildUnknownOption", "$CATALOGUE build --fast a b", 2, "unknown option \"--fast\""},
        Case{"ShowNoName", "$CATALOGUE show", 2, "show needs one FILE, not 0 names"},
        Case{"ShowTwoNames", "$CATALOGUE show a b", 2, "show needs one FILE, not 2 names"},
        Case{"OneFieldIsOneField", "printf \"类型,kv,阀门编号,驱动器编号\\n二通阀\\n\" | $CATALOGUE build - o.mdb", 2,
             "standard input:2: 1 field where 4 are needed"},
        Case{"OneFieldIsOneFieldInBatch", "printf \"tag,flow\\nA\\n\" | $BATCH", 3, "1 row: 1 invalid",
             "grep -qF 'A,invalid,,,,,,,,,\"has 1 field, the header 2\"' $OUT"},
        Case{"ShowFromStandardInputIsRefused", "$CATALOGUE show - < /dev/null", 2, "not standard input"},
        Case{"ManyWarningsAreCounted",
             "(echo " + kHeader + "; for i in $(seq 150); do echo 二通阀,$i.7,A,B; done) | $CATALOGUE build - o.mdb", 0,
             "standard input: 50 more warnings not shown", "[ $(grep -c \"warning:\" $ERR) = 100 ]"},
        Case{"ExitCodesInTheHelp", "$BATCH --help && $CATALOGUE --help", 0, "",
             "[ $(grep -c \"^Exit status\" $OUT) = 2 ] && [ $(grep -c \"stays under 64 MiB\" $OUT) = 2 ]"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
