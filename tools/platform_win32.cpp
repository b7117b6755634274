// What the catalogue tool asks of Windows beyond csv/output_file.h: nothing.
// Its partial file always has a name, which SQLite's own VFS opens.

#include "partial_file_vfs.h"

namespace tools {

PartialFileVfs::PartialFileVfs(const csv::PartialFile&) {}

PartialFileVfs::~PartialFileVfs() = default;

} // namespace tools
