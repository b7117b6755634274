#pragma once
// What the sizing run needs of the window's controls, as plain interfaces, so
// that code which computes never sees the toolkit. The Qt classes in
// qt_controls.h implement them.

#include "runtime/color.h"

#include <string>
#include <string_view>

namespace rt {

class TextField {
public:
    virtual ~TextField() = default;
    virtual std::string text() const = 0;
    // Runs the change handler before returning when the text changes.
    virtual void setText(std::string_view text) = 0;
    // Reads back exactly what was written.
    virtual Color backColor() const = 0;
    virtual void setBackColor(Color color) = 0;
};

class OptionChoice {
public:
    virtual ~OptionChoice() = default;
    // Index of the selected button, -1 when none is.
    virtual int selected() const = 0;
};

class ListText {
public:
    virtual ~ListText() = default;
    // The selected entry's text; empty when no entry is selected.
    virtual std::string text() const = 0;
};

} // namespace rt
