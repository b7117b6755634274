// The Access reader's sandbox: a program that enters it as the reader does
// is ended by each call the reader has no business making, and can still do
// all a reader does; the reader itself is in it before it reads its input.

#include "reader_limits.h"
#include "test_platform.h"

#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

enum class Ends { Normally, BySandbox, OutOfMemory };

struct Call {
    const char* what;
    Ends ends;
};

void PrintTo(const Call& c, std::ostream* os) { *os << c.what; }

class ReaderSandbox : public ::testing::TestWithParam<Call> {};

TEST_P(ReaderSandbox, EndsTheReaderOnAForbiddenCall)
{
    const testplatform::TempFolder streams, work;
    testplatform::Command probe;
    probe.argv = {KELBRIN_SANDBOX_PROBE, GetParam().what};
    probe.input = KELBRIN_SANDBOX_PROBE;  // any input to read
    probe.workingDir = work.path();
#ifdef KELBRIN_SANITIZED
    if (GetParam().ends == Ends::OutOfMemory) GTEST_SKIP() << "the sanitizer's allocator ends the process itself";
#endif
    const testplatform::Outcome run = testplatform::run(probe, streams.path());
    switch (GetParam().ends) {
    case Ends::Normally:
        EXPECT_EQ(run.exitCode, 0) << "signal " << run.signal;
        EXPECT_NE(run.out.find("held 67108864"), std::string::npos) << run.out;
        break;
    case Ends::BySandbox:
        EXPECT_EQ(run.signal, SIGSYS) << "exit " << run.exitCode;
        EXPECT_EQ(work.listing(), "");
        break;
    case Ends::OutOfMemory:
        EXPECT_EQ(run.exitCode, catalogue::kReaderOutOfMemoryStatus) << "signal " << run.signal;
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, ReaderSandbox,
                         ::testing::Values(Call{"read", Ends::Normally}, Call{"open", Ends::BySandbox},
                                           Call{"create", Ends::BySandbox}, Call{"socket", Ends::BySandbox},
                                           Call{"exec", Ends::BySandbox}, Call{"fork", Ends::BySandbox},
                                           Call{"executable-memory", Ends::BySandbox},
                                           Call{"write-elsewhere", Ends::BySandbox},
                                           Call{"out-of-memory", Ends::OutOfMemory},
                                           Call{"glib-out-of-memory", Ends::OutOfMemory}),
                         [](const auto& info) {
                             std::string name = info.param.what;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

std::string statusOf(int pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The shipped reader, waiting for the first byte of its input, is already
// under the filter (mode 2) and can gain no privilege.
TEST(ReaderSandbox, HoldsTheReaderBeforeItReadsAByte)
{
    testplatform::Running reader({KELBRIN_ACCESS_READER});
    std::string status;
    for (int i = 0; i < 200 && (status = statusOf(reader.pid())).find("Seccomp:\t2") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(status.find("Seccomp:\t2"), std::string::npos) << status;
    EXPECT_NE(status.find("NoNewPrivs:\t1"), std::string::npos) << status;
    reader.kill();
}

} // namespace
