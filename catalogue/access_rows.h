#pragma once
// The Access reader process's work: table valve of an Access file in memory,
// decoded with libmdb and sent as records (access_stream.h).

#include "access_stream.h"

#include <span>

namespace catalogue {

void readAccessTable(std::span<const unsigned char> bytes, access_stream::Writer& out);

} // namespace catalogue
