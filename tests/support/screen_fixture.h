#pragma once
// Driving screens as a user would, for every screen test: find controls by objectName or caption,
// type, click buttons and grid rows, read cells; and the files a screen writes.
#include "ui/data_grid.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QWidget>
#include <QtTest>

namespace vz::test {

// The control with this objectName, failing the test run when absent.
template <typename T> T *child(QWidget *root, const QString &objectName)
{
    T *w = root->findChild<T *>(objectName);
    if (!w)
        qFatal("no control named %s", qPrintable(objectName));
    return w;
}

// The button with this caption, failing the test run when absent.
QPushButton *buttonByCaption(QWidget *root, const QString &caption);

// Types text the way a user does, accented letters one by one (keyClicks cannot send them).
void typeText(QWidget *w, const QString &text);
// Replaces the text of an edit as a user would: focus, select all, delete, type.
void replaceText(QLineEdit *edit, const QString &text);

// Clicks inside the character at `index` of an edit's text (a date picker's line edit: the click
// selects the section under it).
void clickIntoText(QLineEdit *edit, int index);

// Clicks a button; check boxes and radio buttons on their indicator (their middle may lie beyond
// the caption, where a click does nothing).
void click(QAbstractButton *button);

// Clicks a row of a grid (scrolled into view; the screen must be shown), or double-clicks it.
void clickRow(DataGrid *grid, int row, bool doubleClick = false);
// The row whose column titled `column` shows `text`, or -1.
int rowOf(DataGrid *grid, const QString &column, const QString &text);
// The text of one cell by column title; "<no cell>" when there is none.
QString cell(DataGrid *grid, int row, const QString &column);

// Corrects a cell of an editable grid as a user does: clicks it, opens its editor with F2, selects
// the old text and types the new one, without Enter (the editor stays open). Returns the editor,
// or nullptr when none opened. The grid's window must be shown.
QLineEdit *typeIntoCell(QTableView *grid, int row, int column, const QString &text);

void writeFile(const QString &path, const QByteArray &bytes);
// PDF files in a folder, oldest name first.
QStringList pdfFiles(const QString &dir);

} // namespace vz::test
