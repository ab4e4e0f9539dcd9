/*
 * Binds the gut screen classes to their keys in the registry, so that the rest of the program can
 * open them by key; a new screen needs its include and an add line here.
 */
#include "gut/gut_screens.h"
#include "gut/batch_closing_screen.h"
#include "gut/batch_serial_screen.h"
#include "gut/batch_trace_screen.h"
#include "gut/daily_items_screen.h"
#include "gut/gut_lists_screen.h"
#include "gut/new_worker_screen.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

namespace vz {

void registerGutScreens(ScreenRegistry &registry)
{
    using namespace screen_keys;
    registry.add<gut::BatchSerialScreen>(GutIssue);
    registry.add<gut::DailyItemsScreen>(GutDaily);
    registry.add<gut::BatchClosingScreen>(GutClosing);
    registry.add<gut::GutListsScreen>(GutLists);
    registry.add<gut::BatchTraceScreen>(GutTrace);
    registry.add<gut::NewWorkerScreen>(GutNewWorker);
}

} // namespace vz
