#pragma once
// The running program's own file, from which the programs find what is
// installed beside them: the catalogue, the Access reader and the tools'
// message catalogues.

#include <filesystem>

namespace catalogue {

// Empty when the system does not say. Platform file.
std::filesystem::path executable();

} // namespace catalogue
