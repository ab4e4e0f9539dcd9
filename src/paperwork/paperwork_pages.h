#pragma once
// The printed pages of the export paperwork: the acceptance declaration, the EKÁER overprint and
// the vehicle washing certificate, each one A4 portrait page.
#include "paperwork/paperwork_rules.h"
#include "print/page_layout.h"

namespace vz::paperwork {

// "ÁTVÉTELI NYILATKOZAT" with the fields filled (bold), for the customer to sign.
Page declarationPage(const DeclarationFields &fields);

// A blank sheet with only the EKÁER number (Arial, bold, underlined, 12 point) whose top-left
// corner is at the given position in page units, for printing onto a pre-printed document.
Page ekaerOverprintPage(const QString &number, const OverprintPosition &position);

// The certificate of disinfection in Hungarian, English, Italian and Polish.
Page washingCertificatePage(const WashingCertificate &certificate);

} // namespace vz::paperwork
