#pragma once
// The export paperwork screens as the program makes them: every screen registered, start-up
// windows kept by a fresh registry for each test, the working directory a temporary folder with
// the list files and the "PDF" folder, and prints redirected into a folder of PDF files.
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/screen_registry.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

namespace vz::paperwork {
class DataSheetScreen;
class MailSenderScreen;
} // namespace vz::paperwork

namespace vz::test {

struct PaperworkFixture {
    TestEnv *env = nullptr;
    std::unique_ptr<ScreenRegistry> registry;
    QTemporaryDir work;
    QString printDir;
    int round = 0;

    void initCase(const QString &databaseName);
    void cleanupCase();
    // A fresh registry, the default list files, an empty PDF folder and print folder.
    void initTest();
    void cleanupTest();

    QString workFile(const QString &name) const { return work.filePath(name); }
    QString pdfDir() const { return work.filePath(QStringLiteral("PDF")); }
    QStringList printed() const { return pdfFiles(printDir); }
    QStringList savedDeclarations() const { return pdfFiles(pdfDir()); }

    // The one window of a start-up screen, shown.
    QWidget *open(const char *key, const QVariantMap &args = {});
    paperwork::DataSheetScreen *openDataSheet(const QVariantMap &customer);
    paperwork::MailSenderScreen *mailSender();
};

// The ribbon's customers.
QVariantMap drvCustomer();
QVariantMap mirelCustomer();

// The window comes back from another window (activation), or leaves for one.
void activate(QWidget *w);
void deactivate(QWidget *w);

// Chooses a drop-down entry as the user does, or types into its edit field.
void chooseEntry(QComboBox *combo, const QString &text);
void typeInto(QComboBox *combo, const QString &text);
// Replaces the text of a box as the user does, line by line.
void typeLines(QPlainTextEdit *box, const QStringList &lines);

} // namespace vz::test
