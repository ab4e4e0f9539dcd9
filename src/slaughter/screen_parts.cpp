/*
 * Creates the named widgets that slaughter screens are put together from. Each function returns
 * its new widget, which its Qt parent owns, so callers must not delete it.
 */
#include "slaughter/screen_parts.h"

namespace vz::slaughter_ui {

QLineEdit *field(QWidget *parent, const QString &objectName, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(objectName);
    e->setReadOnly(readOnly);
    return e;
}

QLabel *addCaptioned(QGridLayout *grid, int row, int column, const QString &caption, QWidget *widget)
{
    // The caption shares the widget's parent, so the widget should already have one.
    auto *label = new QLabel(caption, widget->parentWidget());
    label->setBuddy(widget);
    grid->addWidget(label, row, column);
    grid->addWidget(widget, row, column + 1);
    return label;
}

QPushButton *button(QWidget *parent, const QString &caption, const QString &objectName)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(objectName);
    return b;
}

QLabel *totalLabel(QWidget *parent, const QString &objectName, int pointSizeIncrease)
{
    auto *l = new QLabel(parent);
    l->setObjectName(objectName);
    // Font and palette are changed as copies and set back, which keeps all their other attributes.
    QFont f = l->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + pointSizeIncrease);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    return l;
}

} // namespace vz::slaughter_ui
