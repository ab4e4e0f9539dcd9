#pragma once
// Who makes a change from a screen: the user logged in now, on this workstation (the edit
// history, data/change_history.h).
#include "data/change_history.h"
#include "ui/screen_context.h"

namespace vz {

inline ChangeAuthor changeAuthor(const ScreenContext &ctx)
{
    return {ctx.loginUser, thisWorkstation()};
}

} // namespace vz
