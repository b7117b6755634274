#pragma once
// How the window looks on every system: the two faces, "黑体" for the window
// and "宋体" for its controls, where they come from on a system that lacks
// them, and the classic raised look the layout was drawn for.

#include <QFont>

namespace window {

// Process-wide Qt settings, made once before the window is built; running it
// again changes nothing:
// - "黑体" maps to SimHei, else Noto Sans CJK SC, and "宋体" to SimSun, else
//   Noto Serif CJK SC, so that Han characters take their Simplified Chinese
//   forms;
// - the "Windows" style: frames with the caption in their top line, sunken
//   boxes, raised buttons and embossed disabled captions;
// - what has no font of its own (tool tips, the error box) is set in "宋体".
void installApplicationLook();

QFont windowFont();   // "黑体" 12 pt
QFont controlFont();  // "宋体" 10.5 pt, normal weight

} // namespace window
