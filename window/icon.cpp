#include "window/icon.h"

#include <QPixmap>

namespace window {

namespace {

// 16 colours at most, as a classic 16-colour icon: black outline, blue valve
// body (two cones meeting at the seat), a stem and a yellow actuator box.
const char* const kValveXpm[] = {
    "16 16 4 1",
    ". c None",
    "k c #000000",
    "b c #0000FF",
    "y c #FFFF00",
    "...kkkkkkkkkk...",
    "...kyyyyyyyyk...",
    "...kyyyyyyyyk...",
    "...kyyyyyyyyk...",
    "...kkkkkkkkkk...",
    ".......kk.......",
    ".......kk.......",
    "k......kk......k",
    "kbk....kk....kbk",
    "kbbbk..kk..kbbbk",
    "kbbbbbkkkkbbbbbk",
    "kbbbbbbkkbbbbbbk",
    "kbbbbbk..kbbbbbk",
    "kbbbk......kbbbk",
    "kbk..........kbk",
    "k..............k",
};

} // namespace

QIcon valveIcon() { return QIcon(QPixmap(kValveXpm)); }

} // namespace window
