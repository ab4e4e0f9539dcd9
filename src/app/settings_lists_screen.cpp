/*
 * Lets the user edit four text lists, tractor plates, trailer plates, addresses and e-mail
 * addresses, each shown in a box with one entry per line and stored in its own work file. Each box
 * carries its file name as a property, so loading and saving share one path for all four.
 * Activation reads the files into the boxes without unsaved edits; the buttons go through save(),
 * which writes the box, shows it again and tells the open windows that use the list. The
 * document's modified flag links the two: it marks edits that a reload must not overwrite.
 */
#include "app/settings_lists_screen.h"
#include "data/errors.h"
#include "ui/form.h"
#include "ui/list_file.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace vz {

namespace {

// The entries of a box, one per line; a line break after the last line ends it and adds no entry
// (as in the file), so "a\nb\n" holds two entries and "a\nb\n\n" ends with an empty one.
QStringList linesOf(const QPlainTextEdit *box)
{
    // An empty box has to be caught before the split, because splitting an empty string yields one
    // empty entry, which would then be saved.
    QString text = box->toPlainText();
    if (text.isEmpty())
        return {};
    // At most one line break is dropped. "a\n\n" becomes "a\n" and splits into "a" and an empty
    // entry; a lone "\n" gives a single empty entry.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Shows the entries so that linesOf() reads the same entries back: an empty last entry is
// followed by the line break that keeps it.
void showLines(QPlainTextEdit *box, const QStringList &lines)
{
    // For the entries "a" and "" the join gives "a\n", which linesOf() would read as one entry;
    // the added break makes it "a\n\n", which reads back as two. The emptiness test comes first
    // because last() needs a non-empty list.
    QString text = lines.join(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        text += QLatin1Char('\n');
    box->setPlainText(text);
    // A cleared flag means that the box agrees with its file. onActivated() relies on this to
    // decide whether it may load the box again.
    box->document()->setModified(false);
}

// Reads back the name that listBox() stored in the constructor; a box made without it would yield
// an empty name.
QString fileOf(const QPlainTextEdit *box)
{
    return box->property("listFile").toString();
}

} // namespace

SettingsListsScreen::SettingsListsScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Beállítások"), parent)
{
    setObjectName(QStringLiteral("settingsListsScreen"));
    // Done while the window is still being built, since changing the flags of a visible widget
    // hides it.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    auto *root = new QHBoxLayout(this);

    auto listBox = [this](const QString &name, const QString &file, const QString &accessible) {
        QPlainTextEdit *box = form::textEdit(this, name);
        box->setProperty("listFile", file);
        // Without wrapping, one visible line is one entry, so a long address cannot look like two.
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        form::uncaptioned(box, accessible);
        return box;
    };
    auto saveButton = [this](const QString &name) {
        QPushButton *b = form::button(this, QStringLiteral("Mentés"), name);
        return b;
    };

    // Plates: one new entry for each list, both boxes saved together.
    auto *plates = new QGroupBox(this);
    auto *platesGrid = new QGridLayout(plates);
    m_newTractorPlate = form::lineEdit(plates, QStringLiteral("newTractorPlate"));
    form::addRow(platesGrid, 0, 0, QStringLiteral("Kocsi rendszáma:"), m_newTractorPlate);
    m_newTrailerPlate = form::lineEdit(plates, QStringLiteral("newTrailerPlate"));
    form::addRow(platesGrid, 1, 0, QStringLiteral("Pót rendszáma:"), m_newTrailerPlate);
    auto *addPlatesButton = form::button(plates, QStringLiteral("Rögzít"), QStringLiteral("addPlatesButton"));
    // The button spans both field rows because one press takes the tractor and the trailer plate
    // together.
    platesGrid->addWidget(addPlatesButton, 0, 2, 2, 1);
    m_tractorPlates =
        listBox(QStringLiteral("tractorPlates"), QStringLiteral("rendszam_a.txt"), QStringLiteral("Kocsi rendszámok"));
    m_trailerPlates =
        listBox(QStringLiteral("trailerPlates"), QStringLiteral("rendszam_b.txt"), QStringLiteral("Pót rendszámok"));
    auto *plateBoxes = new QHBoxLayout;
    plateBoxes->addWidget(m_tractorPlates);
    plateBoxes->addWidget(m_trailerPlates);
    // The boxes were created as children of the window; joining the group's grid moves them into
    // the group box.
    platesGrid->addLayout(plateBoxes, 2, 0, 1, 3);
    auto *savePlatesButton = saveButton(QStringLiteral("savePlatesButton"));
    platesGrid->addWidget(savePlatesButton, 3, 2);
    root->addWidget(plates);

    // Addresses and e-mail addresses: one list each.
    auto single = [&](const QString &caption, QLineEdit *&field, const QString &fieldName, QPlainTextEdit *&box,
                      const QString &boxName, const QString &file, const QString &accessible, QPushButton *&add,
                      const QString &addName, QPushButton *&save, const QString &saveName) {
        // The field, box and button parameters are references to pointers: the field and box end
        // up in the members that the add and save methods use, the buttons in locals needed only
        // for the connections below.
        auto *group = new QGroupBox(this);
        auto *grid = new QGridLayout(group);
        field = form::lineEdit(group, fieldName);
        form::addRow(grid, 0, 0, caption, field);
        add = form::button(group, QStringLiteral("Rögzít"), addName);
        grid->addWidget(add, 0, 2);
        box = listBox(boxName, file, accessible);
        grid->addWidget(box, 1, 0, 1, 3);
        save = saveButton(saveName);
        grid->addWidget(save, 2, 2);
        root->addWidget(group);
    };
    QPushButton *addAddressButton = nullptr, *saveAddressesButton = nullptr;
    QPushButton *addEmailButton = nullptr, *saveEmailsButton = nullptr;
    single(QStringLiteral("Cím:"), m_newAddress, QStringLiteral("newAddress"), m_addresses, QStringLiteral("addresses"),
           QStringLiteral("cimek.txt"), QStringLiteral("Címek"), addAddressButton, QStringLiteral("addAddressButton"),
           saveAddressesButton, QStringLiteral("saveAddressesButton"));
    single(QStringLiteral("Email cím:"), m_newEmail, QStringLiteral("newEmail"), m_emails, QStringLiteral("emails"),
           QStringLiteral("email.txt"), QStringLiteral("Email címek"), addEmailButton, QStringLiteral("addEmailButton"),
           saveEmailsButton, QStringLiteral("saveEmailsButton"));
    resize(1000, 420);

    onEvent(addPlatesButton, &QPushButton::clicked, [this] { addPlates(); });
    onEvent(savePlatesButton, &QPushButton::clicked, [this] { savePlates(); });
    onEvent(addAddressButton, &QPushButton::clicked, [this] { addAddress(); });
    onEvent(saveAddressesButton, &QPushButton::clicked, [this] { saveAddresses(); });
    onEvent(addEmailButton, &QPushButton::clicked, [this] { addEmail(); });
    onEvent(saveEmailsButton, &QPushButton::clicked, [this] { saveEmails(); });
}

void SettingsListsScreen::onActivated()
{
    // Every box is tried; the files that cannot be read are named in one message.
    QStringList failures;
    for (QPlainTextEdit *box : {m_tractorPlates, m_trailerPlates, m_addresses, m_emails}) {
        // A box edited but not saved is skipped, so switching to another window and back does not
        // lose typing. It follows its file again once save() has cleared the flag.
        if (box->document()->isModified())
            continue; // the user's unsaved edits stay
        // If reading throws, showLines() is not reached: the box keeps its former text and, still
        // unmodified, is tried again at the next activation.
        try {
            showLines(box, readListFile(ctx.workFile(fileOf(box))));
        } catch (const FileError &e) {
            failures << e.text();
        }
    }
    // Thrown only after the loop, so one unreadable file does not keep the other boxes from
    // loading.
    if (!failures.isEmpty())
        throw FileError(failures.join(QLatin1Char('\n')));
}

// Writes the whole box, unsaved edits included, with the entry appended as typed. For a box
// holding "A" and "B" and the entry "C", the file gets three lines; an empty entry adds none, and
// the box is still written.
void SettingsListsScreen::save(QPlainTextEdit *box, const QString &entry)
{
    QStringList lines = linesOf(box);
    if (!entry.isEmpty())
        lines << entry;
    const QString file = fileOf(box);
    // The file is written before the box is refreshed, so if writing throws, the text and its
    // modified flag stay as they were and a later activation does not overwrite the edits.
    writeListFile(ctx.workFile(file), lines);
    showLines(box, lines);
    // The windows that offer this list follow it (the customer data sheet, the mail sender).
    if (!ctx.screens)
        return;
    // Windows that do not exist yet are skipped rather than created. The slot is called by name,
    // so it must stay invokable as reloadListFile with one QString; the call runs before save()
    // returns and passes the bare file name, not the work path.
    for (const char *key : {screen_keys::DataSheet, screen_keys::Mailer})
        if (QWidget *w = ctx.screens->existingInstance(QString::fromUtf8(key)))
            QMetaObject::invokeMethod(w, "reloadListFile", Qt::DirectConnection, Q_ARG(QString, file));
}

// Each field is cleared right after its own save. If the trailer save throws, the tractor plate is
// already stored and gone from its field, so a second press does not add it twice. A field left
// empty adds nothing to its list.
void SettingsListsScreen::addPlates()
{
    save(m_tractorPlates, m_newTractorPlate->text());
    m_newTractorPlate->clear();
    save(m_trailerPlates, m_newTrailerPlate->text());
    m_newTrailerPlate->clear();
}

// Passes no entry, so text waiting in the two plate fields is neither added nor cleared.
void SettingsListsScreen::savePlates()
{
    save(m_tractorPlates);
    save(m_trailerPlates);
}

// Hand edits in the address box are saved along with the new entry.
void SettingsListsScreen::addAddress()
{
    save(m_addresses, m_newAddress->text());
    m_newAddress->clear();
}

void SettingsListsScreen::saveAddresses()
{
    save(m_addresses);
}

// A throw from save() skips the clearing, which leaves the typed address in place for another try.
void SettingsListsScreen::addEmail()
{
    save(m_emails, m_newEmail->text());
    m_newEmail->clear();
}

// Stores lines removed or corrected by hand in the box; this is the way to delete an entry.
void SettingsListsScreen::saveEmails()
{
    save(m_emails);
}

} // namespace vz
