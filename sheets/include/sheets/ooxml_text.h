#pragma once
// A cell's text as OOXML writes it, so that every reader shows it unchanged:
// a "_xHHHH_" in the text itself has its "_" written as "_x005F_" (or a
// reader would show the character HHHH), as has a "_xHHHH" before a
// character written as an escape, and U+FFFE and U+FFFF, which XML
// cannot hold, are written as "_xFFFE_" and "_xFFFF_". The C0 controls are
// left to XlsxWriter, which escapes them the same way. For every workbook
// Kelbrin writes: the batch's results and the catalogue's export.

#include <string>
#include <string_view>

namespace sheets {

std::string ooxmlText(std::string_view text);

} // namespace sheets
