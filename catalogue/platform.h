#pragma once
// Between the catalogue's platform files and what is the same on every
// system (files.cpp): both open and stat files through the C library, which
// sets errno, and both hand the Access reader's records on the same way.

#include "catalogue/executable.h"
#include "file_probe.h"
#include "valve_table.h"

#include <filesystem>
#include <vector>

namespace catalogue {

ProbeFault faultOfErrno(int error);

// The reader stopped at its deadline: also for a large valid file, so the
// reason given is the deadline, not damage.
LoadError readerPastDeadline();

// The table the reader sent, unless the file it read has changed since it
// was opened: that one is read again at the next lookup.
ValveTable::Loaded decodeUnlessChanged(const OpenFile& input, const Probe& probe,
                                       const std::vector<unsigned char>& stream);

} // namespace catalogue
