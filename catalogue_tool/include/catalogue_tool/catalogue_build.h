#pragma once
// A build as kelbrin-catalogue build and the schedule window's 导入阀门目录
// both run it: the rows of a list (CSV text, a worksheet, a catalogue's
// listing) read and checked, and the catalogue written from them.

#include "catalogue_tool/catalogue_rows.h"
#include "catalogue_tool/catalogue_writer.h"
#include "sheets/encoding.h"
#include "text/messages.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <istream>
#include <string>

namespace catalogue_tool {

// What the rows are read from: the .xlsx file `workbook` when it is named,
// else the stream `csv` (a catalogue's listing when `listing`).
struct BuildList {
    std::string workbook;
    std::string sheet;  // of the workbook; empty: the first visible one
    std::istream* csv = nullptr;
    bool listing = false;
    sheets::Encoding encoding = sheets::Encoding::Utf8;
    sheets::EncodingFrom encodingFrom = sheets::EncodingFrom::Asked;
    std::size_t headerRow = 0;  // 0: found
};

struct BuildHooks {
    std::function<void(const Warning&)> warn = [](const Warning&) {};
    // Which worksheet was read, when the workbook has more than one.
    std::function<void(const text::Message&)> sheetNote = [](const text::Message&) {};
};

// Throws what the reader and writeCatalogueFrom throw (BadLine, BuildError,
// BuildInterrupted) and what opening the workbook throws; the target is then
// as it was. options.extraColumns is the list's own. Returns the rows written.
std::size_t buildCatalogue(const BuildList& list, const std::filesystem::path& target, BuildOptions options,
                           const BuildHooks& hooks = {});

} // namespace catalogue_tool
