#include "ui/form.h"
#include "ui/data_grid.h"
#include "ui/date_range.h"
#include "ui/typed_combo.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

namespace vz::form {

namespace {
// Returns the widget in its own type, so that creating and naming it fit in one expression.
template <typename W> W *named(W *w, const QString &objectName)
{
    w->setObjectName(objectName);
    return w;
}

// Strips colons and asterisks from the end in either order: "Név*:" loses the colon, then the
// asterisk, and becomes "Név".
QString withoutColon(QString text)
{
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QLatin1Char('*')))
        text.chop(1);
    return text.trimmed();
}
} // namespace

void applyStyle(QWidget *widget, const Style &style)
{
    if (style.bold || style.pointSizeIncrease) {
        QFont f = widget->font();
        // Bold is only ever added: a font that is bold already stays so when the style does not
        // ask for it.
        f.setBold(style.bold || f.bold());
        if (style.pointSizeIncrease)
            f.setPointSize(f.pointSize() + style.pointSizeIncrease);
        widget->setFont(f);
    }
    // Widget kinds take their text colour from different palette roles: labels from WindowText,
    // line and text edits from Text, buttons from ButtonText. Setting all three lets one style
    // serve them all.
    if (style.red) {
        QPalette p = widget->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        p.setColor(QPalette::Text, Qt::red);
        p.setColor(QPalette::ButtonText, Qt::red);
        widget->setPalette(p);
    }
}

QLineEdit *lineEdit(QWidget *parent, const QString &objectName, Style style)
{
    auto *e = named(new QLineEdit(parent), objectName);
    e->setReadOnly(style.readOnly);
    applyStyle(e, style);
    return e;
}

QComboBox *comboBox(QWidget *parent, const QString &objectName, bool editable)
{
    auto *c = named(new QComboBox(parent), objectName);
    c->setEditable(editable);
    c->setInsertPolicy(QComboBox::NoInsert);
    keepTypedText(c);
    return c;
}

QSpinBox *spinBox(QWidget *parent, const QString &objectName, int minimum, int maximum)
{
    auto *s = named(new QSpinBox(parent), objectName);
    // The value starts at 0 moved into the range, so a range of 1 to 12 starts at 1.
    s->setRange(minimum, maximum);
    return s;
}

QDateEdit *dateEdit(QWidget *parent, const QString &objectName)
{
    return named(makeDatePicker(parent), objectName);
}

QPlainTextEdit *textEdit(QWidget *parent, const QString &objectName, Style style)
{
    auto *t = named(new QPlainTextEdit(parent), objectName);
    t->setReadOnly(style.readOnly);
    applyStyle(t, style);
    return t;
}

QCheckBox *checkBox(QWidget *parent, const QString &text, const QString &objectName, Style style)
{
    auto *b = named(new QCheckBox(text, parent), objectName);
    b->setAccessibleName(withoutColon(text));
    applyStyle(b, style);
    return b;
}

QRadioButton *radioButton(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *b = named(new QRadioButton(text, parent), objectName);
    b->setAccessibleName(withoutColon(text));
    return b;
}

QPushButton *button(QWidget *parent, const QString &text, const QString &objectName)
{
    auto *b = named(new QPushButton(text, parent), objectName);
    b->setAccessibleName(withoutColon(text));
    return b;
}

DataGrid *grid(QWidget *parent, const QString &objectName, QAbstractItemModel *model, const QString &accessibleName)
{
    auto *g = named(new DataGrid(parent), objectName);
    // Without a model the grid stays empty until the caller sets one.
    if (model)
        g->setModel(model);
    g->setAccessibleName(accessibleName.isEmpty() ? objectName : accessibleName);
    return g;
}

QLabel *valueLabel(QWidget *parent, const QString &objectName, Style style)
{
    // No accessible name of its own: a label without one is read as its text.
    auto *l = named(new QLabel(parent), objectName);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    applyStyle(l, style);
    return l;
}

QLabel *totalLabel(QWidget *parent, const QString &objectName, Style style)
{
    auto *l = named(new QLabel(parent), objectName);
    applyStyle(l, style);
    return l;
}

void forceUpperCase(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            const int pos = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(pos);
        }
    });
}

void uncaptioned(QWidget *input, const QString &accessibleName)
{
    if (qobject_cast<QLabel *>(input))
        input->setAccessibleDescription(withoutColon(accessibleName));
    else
        input->setAccessibleName(withoutColon(accessibleName));
    input->setProperty("vzUncaptioned", true);
}

bool isUncaptioned(const QWidget *input)
{
    return input->property("vzUncaptioned").toBool();
}

QLabel *caption(const QString &text, QWidget *input)
{
    auto *label = new QLabel(text, input->parentWidget());
    label->setBuddy(input);
    if (input->accessibleName().isEmpty() && !qobject_cast<QLabel *>(input))
        input->setAccessibleName(withoutColon(text));
    return label;
}

QLabel *addRow(QGridLayout *grid, int row, int column, const QString &text, QWidget *input, int inputColumnSpan)
{
    QLabel *label = caption(text, input);
    grid->addWidget(label, row, column);
    // The span counts from the input's column: with column 2 and a span of 3, the label is in
    // column 2 and the input covers 3 to 5.
    grid->addWidget(input, row, column + 1, 1, inputColumnSpan);
    return label;
}

QLabel *addRow(QFormLayout *layout, const QString &text, QWidget *input)
{
    QLabel *label = caption(text, input);
    // The label is passed ready-made, since the layout's own text overload would set a buddy but
    // no accessible name.
    layout->addRow(label, input);
    return label;
}

} // namespace vz::form
