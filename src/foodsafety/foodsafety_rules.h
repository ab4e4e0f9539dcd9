#pragma once
// Proposed readings of the stunning equipment check: the user overwrites them with what the
// instruments show.
#include <QRandomGenerator>
#include <QString>

namespace vz::foodsafety {

inline constexpr int kVoltageMin = 225;
inline constexpr int kVoltageMax = 234; // included
// A voltage drawn uniformly from 225 to 234 V, as text.
QString proposeVoltage(QRandomGenerator &rng);
// A current drawn uniformly from 1.20 up to 1.39 A in hundredths, written with two decimals and
// "." as the separator (so it never rounds up to 1.40).
QString proposeCurrent(QRandomGenerator &rng);

} // namespace vz::foodsafety
