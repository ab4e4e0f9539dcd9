#pragma once
#include "app/ribbon_commands.h"

class QWidget;

namespace vz {

struct AppContext;

// Opens the screen of a command: a fresh window (freed when closed), the kept start-up window or
// a new one replacing it; sets the window caption and the title band (for a vz::Screen) where the
// command gives them and shows it application-modal or modeless, without a nested event loop.
// Returns the window. Throws vz::Error when the screen is not available.
QWidget *openScreen(AppContext &ctx, const ScreenOpening &how);

} // namespace vz
