#pragma once
// The one look of all the program's windows, whatever the desktop's theme:
// the Fusion style with a light palette. The windows are drawn as they are
// described, black captions and coloured tool-bar letters on a light grey
// face, and a dark desktop theme would leave those unreadable.

#include <QPalette>

namespace cko {

// Light grey faces, white fields, black text: every role of every group set,
// so that nothing is taken from the desktop's palette.
QPalette programPalette();

// Sets the style and the palette for the whole application; called once,
// before the windows are created.
void useProgramLook();

} // namespace cko
