#pragma once
// The livestock tag "Élőállat átvételi BÁRCA": one A4 page that travels with the animals of a
// delivery to the lairage and to meat inspection.
#include "intake/delivery_rules.h"
#include "print/page_layout.h"

#include <QStringList>

namespace vz {

struct ScreenContext;

} // namespace vz

namespace vz::intake {

// The page with the tag's values.
Page livestockTagPage(const intake::LivestockTag &tag);

// Prints one copy on the default printer without a dialog (or into the PDF folder when prints
// are redirected); returns the PDF files written then. Throws vz::Error when it cannot print.
QStringList printLivestockTag(ScreenContext &ctx, const intake::LivestockTag &tag);

} // namespace vz::intake
