#pragma once
// The one look of all the program's windows, whatever the desktop's theme:
// the Fusion style with a light palette. The windows are drawn as they are
// described, black captions and coloured tool-bar letters on a light grey
// face, and a dark desktop theme would leave those unreadable.

#include <QPalette>

class QWidget;

namespace cko {

// Light grey faces, white fields, black text: every role of every group set,
// so that nothing is taken from the desktop's palette.
QPalette programPalette();

// Sets the style and the palette for the whole application; called once,
// before the windows are created.
void useProgramLook();

// The style's own picture for the menu bar's extension button (shown only
// when the menus do not fit the bar's width) is not loaded while the main
// window is built: reading it from the style's images would delay the
// window's first paint, which does not show it. After that paint,
// givePicturesAfterFirstPaint gives `bar`'s button its picture.
void givePicturesAfterFirstPaint(QWidget* bar);

} // namespace cko
