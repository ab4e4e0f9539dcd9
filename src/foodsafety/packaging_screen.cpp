/*
 * Records purchases of packaging material, lets stored ones be corrected in a grid, and prints
 * them for one material and period or as a whole. New purchases go through m_store and corrections
 * through the table model m_list, and both paths meet the same lot code check,
 * requireFreeLotCode(). m_edits joins the two: it writes pending corrections before a purchase is
 * stored and reloads the grid afterwards. Printing fills m_printRows, a model apart from m_list,
 * so the grid keeps its rows and pending edits.
 */
#include "foodsafety/packaging_screen.h"
#include "data/convert.h"
#include "data/errors.h"
#include "ui/form.h"
#include "ui/grid_navigator.h"
#include "ui/list_file.h"
#include "ui/report_preview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTableView>
#include <QVBoxLayout>

namespace vz::foodsafety {

PackagingScreen::PackagingScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Csomagolóanyag nyomonkövetés"), parent), m_store(context.db)
{
    setObjectName(QStringLiteral("packagingScreen"));
    // loadMaterials() fills the two material lists that buildUi() creates, so the order matters.
    buildUi();
    loadMaterials();
}

void PackagingScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;

    auto *record = new QGroupBox(QStringLiteral("Tétel rögzítése: "), this);
    record->setObjectName(QStringLiteral("recordGroup"));
    auto *g = new QGridLayout(record);
    m_date = form::dateEdit(record, QStringLiteral("purchaseDate"));
    form::addRow(g, 0, 0, QStringLiteral("Vásárlás dátuma:"), m_date);
    m_invoice = form::lineEdit(record, QStringLiteral("invoiceNumber"));
    form::addRow(g, 1, 0, QStringLiteral("Számlaszám:"), m_invoice, 3);
    m_material = form::comboBox(record, QStringLiteral("material"), false);
    m_material->setMinimumWidth(260);
    form::addRow(g, 2, 0, QStringLiteral("Megnevezés:"), m_material, 3);
    m_code = form::lineEdit(record, QStringLiteral("lotCode"));
    form::addRow(g, 3, 0, QStringLiteral("Egyedi kód:"), m_code, 3);
    m_pieces = form::lineEdit(record, QStringLiteral("pieces"));
    form::addRow(g, 4, 0, QStringLiteral("Mennyiség:"), m_pieces);
    g->addWidget(new QLabel(QStringLiteral("db."), record), 4, 2);
    m_kg = form::lineEdit(record, QStringLiteral("weightKg"));
    g->addWidget(m_kg, 4, 3);
    g->addWidget(form::caption(QStringLiteral("kg"), m_kg), 4, 4);
    auto *saveButton = form::button(record, QStringLiteral("Mentés"), QStringLiteral("saveButton"));
    g->addWidget(saveButton, 5, 1);
    top->addWidget(record);

    auto *print = new QGroupBox(QStringLiteral("Nyomtatás:"), this);
    print->setObjectName(QStringLiteral("printGroup"));
    auto *pg = new QGridLayout(print);
    m_printFrom = form::dateEdit(print, QStringLiteral("printFrom"));
    form::uncaptioned(m_printFrom, QStringLiteral("Kezdő dátum"));
    pg->addWidget(m_printFrom, 0, 0);
    m_printTo = form::dateEdit(print, QStringLiteral("printTo"));
    pg->addWidget(form::caption(QStringLiteral("-"), m_printTo), 0, 1);
    // The visible caption is only a dash, which says nothing in a screen reader, so the field gets
    // a spoken name.
    m_printTo->setAccessibleName(QStringLiteral("Vége dátum"));
    pg->addWidget(m_printTo, 0, 2);
    m_printMaterial = form::comboBox(print, QStringLiteral("printMaterial"), false);
    m_printMaterial->setMinimumWidth(220);
    pg->addWidget(form::caption(QStringLiteral("Csomagolóanyag:"), m_printMaterial), 1, 0);
    pg->addWidget(m_printMaterial, 1, 1, 1, 2);
    auto *printOne = form::button(print, QStringLiteral("Nyomtat"), QStringLiteral("printMaterialButton"));
    pg->addWidget(printOne, 1, 3);
    pg->addWidget(new QLabel(QStringLiteral("Teljes lista nyomtatás:"), print), 2, 0, 1, 2);
    auto *printAllButton = form::button(print, QStringLiteral("Nyomtat"), QStringLiteral("printAllButton"));
    pg->addWidget(printAllButton, 2, 3);
    // The empty row 3 takes the spare height and keeps the print controls together at the top of
    // the box.
    pg->setRowStretch(3, 1);
    top->addWidget(print);
    root->addLayout(top);

    auto *data = new QGroupBox(QStringLiteral("Adatok:"), this);
    data->setObjectName(QStringLiteral("dataGroup"));
    auto *dl = new QVBoxLayout(data);
    m_list = makeEditableTable(ctx, QString::fromUtf8(FoodSafetyStore::packagingTable), this);
    // A change typed into a cell is written when the row is left.
    m_list->setEditStrategy(QSqlTableModel::OnRowChange);
    // A lot code belongs to one purchase: an edit giving a row another purchase's code is refused.
    m_list->setRowCheck([this](const QSqlRecord &values, const QVariant &key) {
        const int kod = values.indexOf(QStringLiteral("kod"));
        // Only a write that sets kod is checked, so correcting the weight of an older purchase
        // works even if it shares its code with another. The model calls this inside the write's
        // transaction, as requireFreeLotCode() needs, and passes the row's own key, so a row does
        // not clash with itself.
        if (kod >= 0 && values.isGenerated(kod))
            m_store.requireFreeLotCode(values.value(kod).toString(), key);
    });
    // setSort() only notes the order; the rows are read, in that order, by the select() that
    // follows.
    m_list->setSort(m_list->fieldIndex(QStringLiteral("kod")), Qt::DescendingOrder);
    m_list->select();
    m_grid = new QTableView(data);
    m_grid->setObjectName(QStringLiteral("purchasesGrid"));
    m_grid->setAccessibleName(QStringLiteral("Adatok"));
    // Setting the model gives the view a new selection model, so this must come before the
    // currentRowChanged connection below, which would otherwise be tied to the wrong object or to
    // none.
    m_grid->setModel(m_list);
    // Hidden in the view only: the column stays in the model, which finds the row to update or
    // delete by its key.
    m_grid->setColumnHidden(m_list->fieldIndex(QStringLiteral("id")), true);
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    dl->addWidget(m_grid);
    root->addWidget(data, 1);
    m_edits = new TypedEditKeeper(ctx, m_grid, m_list);

    onEvent(saveButton, &QPushButton::clicked, [this] { savePurchase(); });
    onEvent(printOne, &QPushButton::clicked, [this] { printMaterial(); });
    onEvent(printAllButton, &QPushButton::clicked, [this] { printAll(); });
    // The view writes a changed row when another row becomes current; a row still pending then
    // was refused, and the server's text is shown.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_list->isDirty())
            return;
        const QSqlError e = m_list->lastError();
        // TrackedTableModel::attempt() puts the message in the database text, so that is shown by
        // itself; text() is the fallback for an error that has none.
        ctx.dialogs.error(this, e.databaseText().isEmpty() ? e.text() : e.databaseText());
    });
}

void PackagingScreen::loadMaterials()
{
    // Declared outside the try block, so that a failed read leaves an empty list for the lines
    // below. Only FileError is absorbed; any other exception goes on to the caller.
    QStringList materials;
    try {
        materials = readListFile(ctx.workFile(QStringLiteral("csomagoloanyag.txt")));
    } catch (const FileError &) {
        // Without the list both material lists stay empty, without a message; the rest of the
        // screen works.
    }
    m_material->addItems(materials);
    m_printMaterial->addItems(materials);
    // An empty list has no entry 0, so -1 (nothing selected) is set instead.
    m_material->setCurrentIndex(materials.isEmpty() ? -1 : 0);
    m_printMaterial->setCurrentIndex(materials.isEmpty() ? -1 : 0);
}

// Each step runs only if the one before it did not throw. When the lot code is already taken,
// recordPackaging() throws, the reload and the clearing are skipped, and the user can change the
// code and save again.
void PackagingScreen::savePurchase()
{
    // A correction typed into the grid is written before the next purchase (a refused one stops
    // here, kept in the grid, and the purchase stays in the fields).
    m_edits->write();
    // The values follow the member order of PackagingPurchase, where the code comes last, after
    // the weight, although the form asks for it before the quantity. All are text, so the compiler
    // would not notice a swap.
    m_store.recordPackaging({dateText(m_date->date()), m_invoice->text(), m_material->currentText(), m_pieces->text(),
                             m_kg->text(), m_code->text()});
    // Reads the table again so that the new purchase appears at its place in the order by code.
    // The date and the material are not cleared and serve for the next purchase.
    m_edits->reload();
    m_pieces->clear();
    m_code->clear();
    m_invoice->clear();
    m_kg->clear();
}

void PackagingScreen::printMaterial()
{
    const QString material = m_printMaterial->currentText();
    const QString from = dateText(m_printFrom->date());
    const QString to = dateText(m_printTo->date());
    // The same material and dates go to both queries, so the totals belong to the rows listed.
    m_store.packagingOfMaterial(m_printRows, material, from, to);
    const PackagingTotals totals = m_store.packagingTotals(material, from, to);
    const QString pieces = displayText(totals.pieces);
    const QString kg = displayText(totals.kg);
    // The lambda answers the report's questions for values by name: "osszesm" gives the sum of the
    // pieces, "osszeskg" that of the weights. It holds copies, so it does not depend on the locals
    // of this method. For another name it returns nullopt, which differs from an empty text: the
    // name is not known here.
    showReport(ctx, this, QStringLiteral("\\templates\\csomagolomegnev.lrf"), m_printRows,
               [material, pieces, kg](const QString &name) -> std::optional<QString> {
                   if (name == QLatin1String("megnev"))
                       return material;
                   if (name == QLatin1String("osszesm"))
                       return pieces;
                   if (name == QLatin1String("osszeskg"))
                       return kg;
                   return std::nullopt;
               });
}

void PackagingScreen::printAll()
{
    // Uses the same m_printRows as printMaterial(), so each print replaces the rows of the one
    // before. This report gets an empty provider, as no material or totals are passed to it.
    m_store.allPackaging(m_printRows);
    showReport(ctx, this, QStringLiteral("\\templates\\csomagoloteljes.lrf"), m_printRows, VariableProvider());
}

} // namespace vz::foodsafety
