/*
 * Draws whole numbers and formats them as text, without floating point.
 */
#include "foodsafety/foodsafety_rules.h"

namespace vz::foodsafety {

QString proposeVoltage(QRandomGenerator &rng)
{
    // bounded() excludes its upper end, hence the + 1.
    return QString::number(rng.bounded(kVoltageMin, kVoltageMax + 1));
}

QString proposeCurrent(QRandomGenerator &rng)
{
    const int hundredths = rng.bounded(120, 140);
    // 137 gives 1 and 37: "1.37".
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
}

} // namespace vz::foodsafety
