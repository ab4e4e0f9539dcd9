#pragma once
// The two one-page forms of a by-product consignment: the commercial document "Kereskedelmi
// okmány állati melléktermékek és származtatott termékek" and the weighing ticket "MÉRLEGJEGY".
#include "byproducts/byproduct_rules.h"
#include "print/page_layout.h"

namespace vz::byproducts {

// The commercial document; the framed swine-fever notice shows when its first line is not empty.
// The date line is written for `issued`.
Page commercialDocumentPage(const Consignment &c, const QStringList &notice, const QDate &issued);
// The weighing ticket of the consignment.
Page weighingTicketPage(const Consignment &c, const QDate &issued);

} // namespace vz::byproducts
