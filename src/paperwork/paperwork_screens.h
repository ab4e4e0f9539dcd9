#pragma once

namespace vz {

class ScreenRegistry;

// The export paperwork screens: customer data sheet, EKÁER number dialog, washing certificate and
// the e-mail sender.
void registerPaperworkScreens(ScreenRegistry &registry);

} // namespace vz
