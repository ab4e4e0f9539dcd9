/*
 * Enters the paperwork screens in the registry under their keys, so that other code can open them
 * by key without knowing their classes.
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
    // Needs its own factory because this screen also takes the arguments of the call.
    registry.add(DataSheet, [](ScreenContext &ctx, const QVariantMap &args) -> QWidget * {
        return new DataSheetScreen(ctx, args);
    });
    registry.add<EkaerNumberDialog>(EkaerNumber);
    registry.add<WashingCertificateScreen>(Washing);
    registry.add<MailSenderScreen>(Mailer);
}

} // namespace vz
