#pragma once
// The form builder every screen makes its inputs with, so that each input has an English
// objectName (tests and the screen conventions find it by that), a caption label set as its buddy
// (Alt+letter and screen readers), and an accessible name taken from its caption.
//
//   auto *serial = form::lineEdit(this, "serial");
//   form::addRow(grid, 0, 0, "Sorszám:", serial);      // label, buddy and accessible name
//   auto *save = form::button(this, "Mentés", "save");
//
// Inputs without a caption label of their own (a check box, a radio button, a grid) carry their
// text or a given accessible name instead.
#include <QString>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace vz {

class DataGrid;

namespace form {

struct Style {
    bool readOnly = false;
    bool red = false;
    bool bold = false;
    int pointSizeIncrease = 0;
};

QLineEdit *lineEdit(QWidget *parent, const QString &objectName, Style style = {});
// Editable by default; typing does not add items to the list, and what is typed stays as typed
// (ui/typed_combo.h).
QComboBox *comboBox(QWidget *parent, const QString &objectName, bool editable = true);
QSpinBox *spinBox(QWidget *parent, const QString &objectName, int minimum, int maximum);
// A date picker with a drop-down calendar in the workstation's short date form (as
// makeDatePicker), on today.
QDateEdit *dateEdit(QWidget *parent, const QString &objectName);
QPlainTextEdit *textEdit(QWidget *parent, const QString &objectName, Style style = {});
QCheckBox *checkBox(QWidget *parent, const QString &text, const QString &objectName, Style style = {});
QRadioButton *radioButton(QWidget *parent, const QString &text, const QString &objectName);
QPushButton *button(QWidget *parent, const QString &text, const QString &objectName);
// A read-only grid showing model; accessibleName names it for screen readers.
DataGrid *grid(QWidget *parent, const QString &objectName, QAbstractItemModel *model,
               const QString &accessibleName = QString());
// A label that shows a value (a figure, a date, a name read from the database), its text
// selectable. A screen reader reads it as the value itself, following each change of its text;
// caption() ties it to its caption by the "labelled by" relation (the caption must be its sibling,
// which caption() makes it).
QLabel *valueLabel(QWidget *parent, const QString &objectName, Style style = {});
// A value label for totals and notices (large red figures by default), not selectable.
QLabel *totalLabel(QWidget *parent, const QString &objectName,
                   Style style = {.red = true, .bold = true, .pointSizeIncrease = 6});

// Applies red text, bold and a larger font to any widget.
void applyStyle(QWidget *widget, const Style &style);

// Typed text shows in upper case (serials, plates, CMR and EKÁER numbers, maker ids); the cursor
// stays where it was.
void forceUpperCase(QLineEdit *edit);

// An input the screen shows without a caption label of its own (a period field inside a captioned
// group box): it gets this accessible name, and the screen conventions accept it without a buddy.
// A value label keeps its value as its name: the text becomes its accessible description.
void uncaptioned(QWidget *input, const QString &accessibleName);
bool isUncaptioned(const QWidget *input);

// A caption label for input: its buddy, and the input's accessible name (the caption without a
// trailing colon) unless it has one already. A label (a value label) is only the caption's buddy:
// its accessible name stays its value, and the caption labels it.
QLabel *caption(const QString &text, QWidget *input);
// Caption at (row, column), input at (row, column + 1); returns the caption label.
QLabel *addRow(QGridLayout *grid, int row, int column, const QString &text, QWidget *input, int inputColumnSpan = 1);
QLabel *addRow(QFormLayout *layout, const QString &text, QWidget *input);

} // namespace form
} // namespace vz
