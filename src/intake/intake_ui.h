#pragma once
// Small pieces the intake screens share.
#include <QComboBox>
#include <QFile>

namespace vz::intake {

// Fills a drop-down from a list file; a missing file leaves the list empty.
void loadOptionalListFile(QComboBox *combo, const QString &path);

} // namespace vz::intake
