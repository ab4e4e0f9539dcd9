/*
 * Drives widgets as a user would, with mouse and key events, and reads grids back through their
 * models. Columns are found by header text, and rowOf() supplies the row number that clickRow()
 * and cell() take. Some helpers check with QVERIFY, which marks the test failed but returns only
 * from the helper, so the calling test runs on.
 */
#include "support/screen_fixture.h"
#include "ui/data_grid.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace vz::test {

namespace {
int columnTitled(const QAbstractItemModel *m, const QString &column)
{
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->headerData(c, Qt::Horizontal).toString() == column)
            return c;
    return -1;
}
} // namespace

QPushButton *buttonByCaption(QWidget *root, const QString &caption)
{
    for (QPushButton *b : root->findChildren<QPushButton *>())
        if (b->text() == caption)
            return b;
    qFatal("no button captioned %s", qPrintable(caption));
    return nullptr;
}

void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        // QTest::keyClick() takes ASCII characters only, so a letter such as á is sent as a key
        // event that carries its text.
        if (ch.unicode() < 128)
            QTest::keyClick(w, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void replaceText(QLineEdit *edit, const QString &text)
{
    // Real key events, unlike setText(), pass through the field's validator or mask and emit
    // textEdited.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    typeText(edit, text);
}

void clickIntoText(QLineEdit *edit, int index)
{
    const int y = edit->height() / 2;
    for (int x = 0; x < edit->width(); ++x) {
        // The position changes from index to index + 1 halfway through the character. Clicking two
        // pixels earlier hits its left half, so the cursor lands in front of it: for index 0, at
        // position 0.
        if (edit->cursorPositionAt(QPoint(x, y)) == index + 1) {
            QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x - 2, y));
            return;
        }
    }
    qFatal("no character %d in the field", index);
}

void click(QAbstractButton *button)
{
    // These react only on their indicator and label, so the centre of a wide one may miss; x = 6
    // hits the indicator in a left-to-right layout.
    if (button->inherits("QCheckBox") || button->inherits("QRadioButton"))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

void clickRow(DataGrid *grid, int row, bool doubleClick)
{
    // As a user would, the click waits for the rows to show (a grid may fill in the background).
    QVERIFY2(grid->waitUntilComplete(), "the grid's rows did not arrive");
    // This also catches the -1 that rowOf() returns for a missing row.
    QVERIFY2(grid->model() && row >= 0 && row < grid->model()->rowCount(), "no such row");
    const QModelIndex index = grid->model()->index(row, 0);
    // Scrolling must come before visualRect(), or the click point could lie outside the viewport.
    grid->scrollTo(index);
    const QRect r = grid->visualRect(index);
    QVERIFY2(r.isValid(), "row not visible");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    if (doubleClick)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

int rowOf(DataGrid *grid, const QString &column, const QString &text)
{
    const QAbstractItemModel *m = grid->model();
    const int c = columnTitled(m, column);
    // An unknown column skips the loop and gives -1, the same as a text not found; the first match
    // wins.
    for (int r = 0; c >= 0 && r < m->rowCount(); ++r)
        if (m->data(m->index(r, c)).toString() == text)
            return r;
    return -1;
}

QString cell(DataGrid *grid, int row, const QString &column)
{
    const QAbstractItemModel *m = grid->model();
    const int c = columnTitled(m, column);
    // The marker keeps a missing cell distinct from an empty one in a failed comparison.
    if (c < 0 || row < 0 || row >= m->rowCount())
        return QStringLiteral("<no cell>");
    return m->data(m->index(row, c)).toString();
}

QLineEdit *typeIntoCell(QTableView *grid, int row, int column, const QString &text)
{
    const QModelIndex index = grid->model()->index(row, column);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(index).center());
    if (grid->currentIndex() != index)
        return nullptr;
    // F2 opens the editor only if the cell is editable; otherwise the result is null.
    QTest::keyClick(grid, Qt::Key_F2);
    auto *editor = qobject_cast<QLineEdit *>(grid->indexWidget(index));
    if (!editor)
        return nullptr;
    // Selecting everything makes the typed text replace the old value. The editor is returned
    // still open, so the caller decides whether to commit.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    typeText(editor, text);
    return editor;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QStringList pdfFiles(const QString &dir)
{
    QStringList out;
    for (const QString &n : QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        out << QDir(dir).filePath(n);
    return out;
}

} // namespace vz::test
