#pragma once
// Small pieces the export paperwork screens share.
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace vz {

struct ScreenContext;

namespace paperwork {

// The list files these screens read (in the working directory, where the settings lists screen
// writes them) and the folder of the declarations' PDF files.
inline const QString kTractorPlatesFile = QStringLiteral("rendszam_a.txt");
inline const QString kTrailerPlatesFile = QStringLiteral("rendszam_b.txt");
inline const QString kAddressesFile = QStringLiteral("cimek.txt");
inline const QString kEmailsFile = QStringLiteral("email.txt");
QString pdfFolder(const ScreenContext &ctx);

// Refills a drop-down from a list file and keeps the text it shows (what the user typed or chose
// stays). A file that cannot be read throws FileError and leaves the drop-down as it was.
void reloadKeepingText(QComboBox *combo, const QString &path);

// Shows the program's one window of a start-up screen (settings lists, mail sender) and returns it.
QWidget *showStartupScreen(ScreenContext &ctx, const char *key);

} // namespace paperwork
} // namespace vz
