#pragma once
// Driving the intake screens as a user would: find controls by objectName, type, click rows.
#include "ui/data_grid.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

namespace vz::test {

template <typename T> T *child(QWidget *root, const QString &name)
{
    T *w = root->findChild<T *>(name);
    if (!w)
        qFatal("no control named %s", qPrintable(name));
    return w;
}

// Types text the way a user does; accented letters one by one (keyClicks cannot send them).
inline void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(w, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

inline void replaceText(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, text);
}

// Clicks a button; check boxes and radio buttons on their indicator (their middle may lie beyond
// the caption, where a click does nothing).
inline void click(QAbstractButton *button)
{
    if (button->inherits("QCheckBox") || button->inherits("QRadioButton"))
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    else
        QTest::mouseClick(button, Qt::LeftButton);
}

inline void clickRow(DataGrid *grid, int row, bool doubleClick = false)
{
    const QRect r = grid->visualRect(grid->model()->index(row, 0));
    QVERIFY2(r.isValid(), "row not visible");
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    if (doubleClick)
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

inline void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// PDF files in a folder, oldest name first.
inline QStringList pdfFiles(const QString &dir)
{
    QStringList out;
    for (const QString &n : QDir(dir).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name))
        out << QDir(dir).filePath(n);
    return out;
}

} // namespace vz::test
