#include "slaughter/serial_range.h"

namespace vz::slaughter {

QString serialRangeText(int first, int last)
{
    return QStringLiteral("%1 - %2").arg(first).arg(last);
}

} // namespace vz::slaughter
