/*
 * Registers the four export paperwork screens under their keys, so that the registry can create
 * them on demand.
 */
#include "paperwork/paperwork_screens.h"
#include "paperwork/data_sheet_screen.h"
#include "paperwork/ekaer_dialog.h"
#include "paperwork/mail_sender_screen.h"
#include "paperwork/washing_certificate_screen.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

namespace vz {

void registerPaperworkScreens(ScreenRegistry &registry)
{
    using namespace screen_keys;
    // Needs its own factory because this constructor takes the caller's arguments; the three
    // screens below are built from the context and a parent.
    registry.add(DataSheet, [](ScreenContext &ctx, const QVariantMap &args) -> QWidget * {
        return new paperwork::DataSheetScreen(ctx, args);
    });
    registry.add<paperwork::EkaerNumberDialog>(EkaerNumber);
    registry.add<paperwork::WashingCertificateScreen>(Washing);
    registry.add<paperwork::MailSenderScreen>(Mailer);
}

} // namespace vz
