#pragma once
// Builds a window of the Qt toolkit from its layout. Every widget is named as
// its row ("txtFlow", "optMedium(1)"), so that it can be found with
// QObject::findChild.

#include "runtime/qt_controls.h"
#include "runtime/window_builder.h"

#include <memory>

namespace qtkit {

// Needs a QApplication. The first control in tab order has the focus.
std::unique_ptr<rt::Controls> build(const rt::WindowLayout& layout);

// The window of a Qt build; std::bad_cast for another toolkit's.
QtWindow& window(const rt::Controls& controls);

} // namespace qtkit
