#pragma once
// The one-page list of who is on site now (persons at the personnel entrance, vehicles in the dirty
// zone and at the clean-zone goods gate whose departure is empty or still ahead), printed during
// an alarm or a fire drill. However many rows
// there are, they fit on one A4 page: the rows get lower and the type smaller as they grow.
#include "print/page_layout.h"

#include <QDateTime>

namespace vz {

class ResultModel;

} // namespace vz

namespace vz::gates {

namespace onsitetexts {
inline const QString title = QStringLiteral("Jelenleg a telephelyen tartózkodók");
inline const QString nobody = QStringLiteral("Senki sincs a telephelyen.");
} // namespace onsitetexts

// `rows` has the columns of GatesStore::onSite (kapu, datum, megnevezes, erkezes, tavozas,
// megjegyzes).
Page onSitePage(const ResultModel &rows, const QDateTime &compiledAt);

} // namespace vz::gates
