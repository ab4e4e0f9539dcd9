#include "slaughter_fixture.h"

#include <QtTest>

namespace vz::test {

void insertDelivery(Database &db, const DeliveryData &d)
{
    db.exec(QStringLiteral("INSERT INTO beszallitasok (datum, ora, tenyeszet, cim, db, bervagas, kod, sorsz_intra, "
                           "szallas, levagott, orszag, ht) VALUES (:pdatum, :pora, :ptenyeszet, :pcim, :pdb, "
                           ":pbervagas, :pkod, :psorszi, :pszallas, :plevagott, :porszag, :pht)"),
            {{"pdatum", d.datum},
             {"pora", d.ora},
             {"ptenyeszet", d.tenyeszet},
             {"pcim", d.cim},
             {"pdb", d.db},
             {"pbervagas", d.bervagas},
             {"pkod", d.kod},
             {"psorszi", d.sorszIntra},
             {"pszallas", d.szallas},
             {"plevagott", d.levagott},
             {"porszag", d.orszag},
             {"pht", d.ht}});
}

void insertRecord(Database &db, const RecordData &r)
{
    db.exec(QStringLiteral("INSERT INTO vagas (datum, kod, sorsz_intra, tenyeszet, cim, db, bdatum, szallas, sorszam, "
                           "bervagas) VALUES (:pdatum, :pkod, :psorszi, :ptenyeszet, :pcim, :pdb, :pbdatum, :pszallas, "
                           ":psorszam, :pbervagas)"),
            {{"pdatum", r.datum},
             {"pkod", r.kod},
             {"psorszi", r.sorszIntra},
             {"ptenyeszet", r.tenyeszet},
             {"pcim", r.cim},
             {"pdb", r.db},
             {"pbdatum", r.bdatum},
             {"pszallas", r.szallas},
             {"psorszam", r.sorszam},
             {"pbervagas", r.bervagas}});
}

QPushButton *buttonByCaption(QWidget *screen, const QString &caption)
{
    for (QPushButton *b : screen->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    qFatal("no button captioned %s", qPrintable(caption));
    return nullptr;
}

void typeInto(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace vz::test

#include "ui/data_grid.h"

namespace vz::test {

namespace {
int columnTitled(QAbstractItemModel *m, const QString &column)
{
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == column)
            return c;
    return -1;
}
} // namespace

void clickRow(DataGrid *grid, int row)
{
    QVERIFY(grid->model() && row >= 0 && row < grid->model()->rowCount());
    const QModelIndex index = grid->model()->index(row, 0);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
}

int rowOf(DataGrid *grid, const QString &column, const QString &text)
{
    QAbstractItemModel *m = grid->model();
    const int c = columnTitled(m, column);
    for (int r = 0; c >= 0 && r < m->rowCount(); ++r)
        if (m->data(m->index(r, c)).toString() == text)
            return r;
    return -1;
}

QString cell(DataGrid *grid, int row, const QString &column)
{
    QAbstractItemModel *m = grid->model();
    const int c = columnTitled(m, column);
    if (c < 0 || row < 0 || row >= m->rowCount())
        return QStringLiteral("<no cell>");
    return m->data(m->index(row, c)).toString();
}

} // namespace vz::test
