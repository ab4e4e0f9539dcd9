#pragma once
// Small building blocks the slaughter screens share: captioned fields and big red totals.
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vz::slaughter_ui {

// A line edit with an English objectName; read-only ones show what was selected.
QLineEdit *field(QWidget *parent, const QString &objectName, bool readOnly);
// Puts "caption" and the widget into one grid row and makes the caption the widget's buddy.
QLabel *addCaptioned(QGridLayout *grid, int row, int column, const QString &caption, QWidget *widget);
QPushButton *button(QWidget *parent, const QString &caption, const QString &objectName);
// A label for totals in large red figures.
QLabel *totalLabel(QWidget *parent, const QString &objectName, int pointSizeIncrease = 6);

} // namespace vz::slaughter_ui
