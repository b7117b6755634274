#pragma once
// Builds a window of the plain toolkit from its layout.

#include "runtime/plain_controls.h"
#include "runtime/window_builder.h"

#include <memory>

namespace plain {

std::unique_ptr<rt::Controls> build(const rt::WindowLayout& layout);

// The plain window and controls behind the interfaces of a plain build, for
// the user's side of them; std::bad_cast for a control of another toolkit.
PlainWindow& window(const rt::Controls& controls);
template <class Plain, class Interface>
Plain& user(Interface& control)
{
    return dynamic_cast<Plain&>(control);
}

} // namespace plain
