#pragma once
// The window's own 16 × 16 icon: a two-way valve with its actuator. Public
// so that the desktop files draw the same picture.

#include <QIcon>

namespace window {

QIcon valveIcon();

} // namespace window
