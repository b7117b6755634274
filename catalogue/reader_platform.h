#pragma once
// What the Access reader process asks of the operating system: a sandbox
// around itself, entered before libmdb sees a byte of the file, its input
// read whole, and its end. For POSIX systems (the sandbox with Linux's
// seccomp) in reader_platform_posix.cpp; a Windows port supplies these with a
// restricted token and a job object.

#include <cstdint>
#include <vector>

namespace catalogue::reader {

// From here on the process may only read standard input, write standard
// output and error, take and give back memory (never executable) and exit:
// no file opens, no sockets, no exec, no new processes. Any other call ends
// it on the spot (SIGSYS). False, and nothing changed, when the system
// cannot set this up; the reader then reads nothing.
bool enterSandbox();

// The size of standard input when it is a regular file (the catalogue hands
// the reader the file itself), else 0: asked before the sandbox, which
// refuses the question, so that the input is read into memory of its size.
std::uint64_t standardInputSize();

enum class Input { Read, TooLarge, Unreadable };

// Standard input to its end, at most limit bytes; expected is its size, if known.
Input readStandardInput(std::vector<unsigned char>& bytes, std::uint64_t limit, std::uint64_t expected = 0);

// Ends the process with status, running no exit handlers: they are not the
// reader's, and some (a sanitizer's leak check) would need calls the
// sandbox refuses.
[[noreturn]] void exitNow(int status);

} // namespace catalogue::reader
