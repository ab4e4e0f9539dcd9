#pragma once
// Small pieces the maintenance screens share.
#include <QWidget>

namespace vz::maintenance {

// Shows a window that another screen filled: not modal, above the others, in front.
void showFilled(QWidget *window);

} // namespace vz::maintenance
