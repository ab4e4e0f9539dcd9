/*
 * Maintains the two supplier tables side by side and offers an import panel for filling or
 * clearing them. Each SupplierGroup ties a table to its model, grid and entry fields, so the same
 * build, reload and add code serves both. An import runs in two steps: opening a file shows its
 * lines and keeps them in m_importLines, and uploading sends those kept lines, not the cells of
 * the list, to the chosen table.
 */
#include "intake/supplier_screen.h"
#include "data/result_model.h"
#include "intake/supplier_import.h"
#include "ui/data_grid.h"
#include "ui/form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vz::intake {

SupplierScreen::SupplierScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Karbantartás"), parent), m_store(context.db)
{
    setObjectName(QStringLiteral("supplierScreen"));
    resize(1100, 760);
    // The table must be set before the first reload or save, since both pass group.table to the
    // store.
    m_contract.table = SupplierTable::Contract;
    m_own.table = SupplierTable::Own;

    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());
    auto *baseBox = new QGroupBox(QStringLiteral(" Alapadat rögzítése "), this);
    auto *bl = new QHBoxLayout(baseBox);
    bl->addWidget(buildGroup(m_contract, QStringLiteral(" Bérvágatók "), QStringLiteral("contract")));
    bl->addWidget(buildGroup(m_own, QStringLiteral(" Saját vágásra "), QStringLiteral("own")));
    root->addWidget(baseBox, 1);
    m_importPanel = buildImportPanel();
    root->addWidget(m_importPanel, 1);
    // Hidden until setImportPanelVisible(true) is called.
    m_importPanel->setVisible(false);
}

// The entries are stored as they read here, since addSupplier takes the current text. Changing one
// affects suppliers added later, not rows already in the tables. The twenty Hungarian entries come
// first, then six country codes for suppliers from abroad.
QStringList SupplierScreen::counties()
{
    return {QStringLiteral("Bács-Kiskun"),
            QStringLiteral("Baranya"),
            QStringLiteral("Békés"),
            QStringLiteral("Borsod-Abaúj-Zemplén"),
            QStringLiteral("Budapest"),
            QStringLiteral("Csongrád-Csanád"),
            QStringLiteral("Fejér"),
            QStringLiteral("Győr-Moson-Sopron"),
            QStringLiteral("Hajdú-Bihar"),
            QStringLiteral("Heves"),
            QStringLiteral("Jász-Nagykun-Szolnok"),
            QStringLiteral("Komárom-Esztergom"),
            QStringLiteral("Nógrád"),
            QStringLiteral("Pest"),
            QStringLiteral("Somogy"),
            QStringLiteral("Szabolcs-Szatmár-Bereg"),
            QStringLiteral("Tolna"),
            QStringLiteral("Vas"),
            QStringLiteral("Veszprém"),
            QStringLiteral("Zala"),
            QStringLiteral("SK"),
            QStringLiteral("CZ"),
            QStringLiteral("DE"),
            QStringLiteral("PL"),
            QStringLiteral("RO"),
            QStringLiteral("HR")};
}

// Fills in the group's pointers, so it has to run before reload or addSupplier uses the group. The
// prefix keeps the object names of the two halves apart, for example contractCode and ownCode.
QGroupBox *SupplierScreen::buildGroup(SupplierGroup &group, const QString &caption, const QString &prefix)
{
    auto *box = new QGroupBox(caption, this);
    box->setObjectName(prefix + QStringLiteral("Group"));
    auto *v = new QVBoxLayout(box);
    group.model = new ResultModel(this);
    group.grid = form::grid(box, prefix + QStringLiteral("Grid"), group.model, caption.trimmed());
    v->addWidget(group.grid, 1);

    auto *grid = new QGridLayout;
    v->addLayout(grid);
    group.code = form::lineEdit(box, prefix + QStringLiteral("Code"));
    form::addRow(grid, 0, 0, QStringLiteral("Kód:"), group.code);
    group.name = form::lineEdit(box, prefix + QStringLiteral("Name"));
    form::addRow(grid, 1, 0, QStringLiteral("Tenyésztő"), group.name);
    group.locality = form::lineEdit(box, prefix + QStringLiteral("Locality"));
    form::addRow(grid, 2, 0, QStringLiteral("Cím:"), group.locality);
    group.county = form::comboBox(box, prefix + QStringLiteral("County"), false);
    group.county->addItems(counties());
    group.county->setCurrentIndex(0);
    form::addRow(grid, 3, 0, QStringLiteral("Megye:"), group.county);
    auto *save = form::button(box, QStringLiteral("Rögít"), prefix + QStringLiteral("SaveButton"));
    grid->addWidget(save, 4, 1);
    // The click handler keeps this pointer for the life of the button. That works because the
    // groups passed in are members of the screen; a temporary group would leave it dangling.
    SupplierGroup *g = &group;
    onEvent(save, &QPushButton::clicked, [this, g] { addSupplier(*g); });
    return box;
}

QGroupBox *SupplierScreen::buildImportPanel()
{
    auto *panel = new QGroupBox(this);
    panel->setObjectName(QStringLiteral("importGroup"));
    auto *v = new QVBoxLayout(panel);

    auto *fileRow = new QHBoxLayout;
    m_fileName = form::lineEdit(panel, QStringLiteral("importFileName"), {.readOnly = true});
    auto *open = form::button(panel, QStringLiteral("Megnyit"), QStringLiteral("openButton"));
    fileRow->addWidget(form::caption(QStringLiteral("CSV file megnyitása:"), m_fileName));
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(open);
    v->addLayout(fileRow);

    m_importList = new QTableWidget(0, 4, panel);
    m_importList->setObjectName(QStringLiteral("importGrid"));
    m_importList->setHorizontalHeaderLabels(
        {QStringLiteral("Kód:"), QStringLiteral("Tenyésztő:"), QStringLiteral("Helység:"), QStringLiteral("Megye:")});
    m_importList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_importList->verticalHeader()->setVisible(false);
    v->addWidget(m_importList, 1);

    auto *actions = new QHBoxLayout;
    // Each pair of radio buttons has its own group box as parent. Qt makes radio buttons exclusive
    // among siblings, so the choice for uploading and the one for clearing stay independent.
    auto *uploadBox = new QGroupBox(QStringLiteral("Beszállítás iránya: "), panel);
    uploadBox->setObjectName(QStringLiteral("uploadDirectionGroup"));
    auto *ul = new QHBoxLayout(uploadBox);
    m_uploadOwn = form::radioButton(uploadBox, QStringLiteral("Saját vágásra"), QStringLiteral("uploadOwn"));
    m_uploadContract = form::radioButton(uploadBox, QStringLiteral("Bérvágásra"), QStringLiteral("uploadContract"));
    auto *upload = form::button(uploadBox, QStringLiteral("Feltölt"), QStringLiteral("uploadButton"));
    ul->addWidget(m_uploadOwn);
    ul->addWidget(m_uploadContract);
    ul->addWidget(upload);
    actions->addWidget(uploadBox);

    auto *clearBox = new QGroupBox(QStringLiteral("Adattábla törlése: "), panel);
    clearBox->setObjectName(QStringLiteral("clearChoiceGroup"));
    auto *cl = new QHBoxLayout(clearBox);
    m_clearOwn = form::radioButton(clearBox, QStringLiteral("Sajátvágás"), QStringLiteral("clearOwn"));
    m_clearContract = form::radioButton(clearBox, QStringLiteral("Bérvágás"), QStringLiteral("clearContract"));
    auto *clear = form::button(clearBox, QStringLiteral("Töröl"), QStringLiteral("clearButton"));
    cl->addWidget(m_clearOwn);
    cl->addWidget(m_clearContract);
    cl->addWidget(clear);
    actions->addWidget(clearBox);
    v->addLayout(actions);

    onEvent(open, &QPushButton::clicked, [this] { openImportFile(); });
    onEvent(upload, &QPushButton::clicked, [this] { uploadImport(); });
    onEvent(clear, &QPushButton::clicked, [this] { clearTable(); });
    return panel;
}

void SupplierScreen::setImportPanelVisible(bool visible)
{
    m_importPanel->setVisible(visible);
}

bool SupplierScreen::isImportPanelVisible() const
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // screen is not shown, whatever the panel's setting.
    return !m_importPanel->isHidden();
}

void SupplierScreen::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    // Restoring a minimised window must not wipe half-typed entries or an opened import file.
    if (event->spontaneous())
        return;
    guard([this] { reload(m_contract); });
    guard([this] { reload(m_own); });
    for (SupplierGroup *g : {&m_contract, &m_own}) {
        g->code->clear();
        g->name->clear();
        g->locality->clear();
    }
    // File name, list and kept lines are emptied together, so an upload cannot send lines the user
    // no longer sees.
    m_fileName->clear();
    m_importList->setRowCount(0);
    m_importLines.clear();
}

void SupplierScreen::reload(SupplierGroup &group)
{
    // The rows are read before the columns are fitted, so that the widths can follow the new
    // content.
    m_store.suppliers(*group.model, group.table);
    group.grid->fitColumns();
}

void SupplierScreen::addSupplier(SupplierGroup &group)
{
    // The typed texts are trimmed here, unlike imported values, which are uploaded untrimmed.
    m_store.addSupplier(group.table,
                        SupplierRow{group.code->text().trimmed(), group.name->text().trimmed(),
                                    group.locality->text().trimmed(), group.county->currentText()});
    reload(group);
    // Cleared only after the insert and the reload, so an exception from either keeps the typed
    // values. The county stays selected for the next supplier.
    group.code->clear();
    group.name->clear();
    group.locality->clear();
}

void SupplierScreen::openImportFile()
{
    const QString path = ctx.dialogs.openFileName(this, QStringLiteral("CSV file megnyitása:"), QString(),
                                                  QStringLiteral("csv file (*.csv)"));
    // A cancelled dialog leaves the previously opened file in place.
    if (path.isEmpty())
        return;
    // The old content goes before the new file is read. When readImportFile throws, the list and
    // the kept lines are empty, so lines of the earlier file cannot be uploaded under the new
    // name.
    m_importList->setRowCount(0);
    m_importLines.clear();
    m_fileName->setText(path);
    const QStringList lines = intake::readImportFile(path);
    // Holds back repainting while the cells are filled one by one.
    m_importList->setUpdatesEnabled(false);
    m_importList->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const QStringList cells = intake::importListCells(lines.at(r));
        // The list grows to the longest line: one with six fields widens it from four columns to
        // six. It does not shrink again for a later file.
        if (cells.size() > m_importList->columnCount())
            m_importList->setColumnCount(int(cells.size()));
        // The table widget takes ownership of the items.
        for (int c = 0; c < cells.size(); ++c)
            m_importList->setItem(r, c, new QTableWidgetItem(cells.at(c)));
    }
    m_importList->setUpdatesEnabled(true);
    // The raw lines are kept because the cells are only a view. A line without a semicolon is
    // shown as a name with an empty code, yet the upload stops at it for having fewer than four
    // fields.
    m_importLines = lines;
}

void SupplierScreen::uploadImport()
{
    // Without a chosen direction nothing is uploaded and no message appears.
    if (!m_uploadOwn->isChecked() && !m_uploadContract->isChecked())
        return;
    const bool own = m_uploadOwn->isChecked();
    QProgressDialog progress(QStringLiteral("Beszállítók feltöltése..."), QStringLiteral("Mégse"), 0,
                             int(m_importLines.size()), this);
    // With a modal dialog, setValue also processes pending events; this is how a click on the
    // cancel button gets noticed during the loop.
    progress.setWindowModality(Qt::WindowModal);
    // Uploads expected to finish within half a second do not show the dialog.
    progress.setMinimumDuration(500);
    // A line with too few fields leaves this method by exception, so neither message below
    // appears; the lines before it stay in the table.
    const int done = intake::uploadSuppliers(m_store, own ? SupplierTable::Own : SupplierTable::Contract, m_importLines,
                                             [&progress](int n) {
                                                 progress.setValue(n);
                                                 // Returning false stops the upload after the line
                                                 // just inserted.
                                                 return !progress.wasCanceled();
                                             });
    progress.reset();
    // Fewer inserted than kept means the user cancelled: stopping after 40 of 200 lines reports
    // 40, and those 40 remain. A cancel noticed only after the last line counts as a complete
    // upload.
    if (done < m_importLines.size()) {
        ctx.dialogs.message(this, QStringLiteral("A feltöltés megszakítva: %1 sor rögzítve.").arg(done));
        return;
    }
    ctx.dialogs.message(this,
                        own ? QStringLiteral("A saját beszállítók feltöltése sikerült.")
                            : QStringLiteral("A bérvágás beszállítók feltöltése sikerült."));
}

void SupplierScreen::clearTable()
{
    // With neither button checked nothing happens. The message names the database table and comes
    // after the store call, so an exception there prevents it.
    if (m_clearOwn->isChecked()) {
        m_store.clearSuppliers(SupplierTable::Own);
        ctx.dialogs.message(this, QStringLiteral("sajatvagas tábla törölve"));
    } else if (m_clearContract->isChecked()) {
        m_store.clearSuppliers(SupplierTable::Contract);
        ctx.dialogs.message(this, QStringLiteral("bervagas tábla törölve"));
    }
}

} // namespace vz::intake
