#pragma once
#include "app/ribbon_commands.h"

class QWidget;

namespace vz {

struct AppContext;

// Opens the screen of a command: a fresh window (freed when closed), the kept start-up window or
// a new one replacing it; sets the window caption and the title band (for a vz::Screen) where the
// command's text differs from the screen's own, and shows it modal or modeless, without a nested
// event loop. A modal screen is modal to its owner (the main window) only, so the windows it opens
// itself (a mail window, a delivery sheet) stay usable; without an owner it blocks the whole
// program. Returns the window. Throws vz::Error when the screen is not available.
QWidget *openScreen(AppContext &ctx, const ScreenOpening &how, QWidget *owner = nullptr);

} // namespace vz
