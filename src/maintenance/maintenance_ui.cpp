/*
 * Brings a window that is already filled to the front.
 */
#include "maintenance/maintenance_ui.h"

#include <QWidget>

namespace vz::maintenance {

void showFilled(QWidget *window)
{
    // Qt applies a changed modality only when the window is next shown, so a visible one is left
    // alone.
    if (!window->isVisible())
        window->setWindowModality(Qt::NonModal);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace vz::maintenance
