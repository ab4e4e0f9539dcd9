/*
 * Asks for an EKÁER number, a copy count and a position, and prints a page with the number at that
 * position. print() reads the fields, sends the page either straight to the printer or through a
 * printer dialog, and then restores the position and the copy count. reset() sets the starting
 * values for both the constructor and the reset button.
 */
#include "paperwork/ekaer_dialog.h"
#include "paperwork/paperwork_pages.h"
#include "paperwork/paperwork_ui.h"
#include "print/print_output.h"
#include "ui/form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

namespace vz::paperwork {

EkaerNumberDialog::EkaerNumberDialog(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("EKÁER"), parent)
{
    setObjectName(QStringLiteral("ekaerNumberDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    root->addLayout(grid);
    m_number = form::lineEdit(this, QStringLiteral("ekaerNumber"), {.bold = true});
    form::forceUpperCase(m_number);
    form::addRow(grid, 0, 0, QStringLiteral("EKÁER SZÁM: "), m_number);
    m_copies = form::spinBox(this, QStringLiteral("copies"), 1, 999);
    m_copies->setValue(1);
    form::addRow(grid, 1, 0, QStringLiteral("Másolatok száma:"), m_copies);
    m_choosePrinter = form::checkBox(this, QStringLiteral("Nyomtatóválasztó"), QStringLiteral("choosePrinter"));
    grid->addWidget(m_choosePrinter, 2, 1);

    auto *position = new QGroupBox(QStringLiteral("Koordináták: "), this);
    auto *positionGrid = new QGridLayout(position);
    m_top = form::lineEdit(position, QStringLiteral("top"));
    form::addRow(positionGrid, 0, 0, QStringLiteral("Top: "), m_top);
    m_left = form::lineEdit(position, QStringLiteral("left"));
    form::addRow(positionGrid, 1, 0, QStringLiteral("Left: "), m_left);
    root->addWidget(position);

    auto *buttons = new QHBoxLayout;
    // The button shows only an icon, so the accessible name and the tooltip carry its meaning.
    auto *resetButton = form::button(this, QString(), QStringLiteral("resetButton"));
    resetButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    resetButton->setAccessibleName(QStringLiteral("Alaphelyzet"));
    resetButton->setToolTip(QStringLiteral("Alaphelyzet"));
    auto *printButton = form::button(this, QStringLiteral("Nyomtat"), QStringLiteral("printButton"));
    buttons->addWidget(resetButton);
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    root->addLayout(buttons);
    // Needs the inputs created above; it fills in the default position, so the first print works
    // without typing one.
    reset();

    onEvent(printButton, &QPushButton::clicked, [this] { print(); });
    onEvent(resetButton, &QPushButton::clicked, [this] { reset(); });
}

void EkaerNumberDialog::print()
{
    // A position that is not a whole number stops here: nothing is printed.
    const OverprintPosition position = overprintPosition(m_top->text(), m_left->text());
    const PageList pages{ekaerOverprintPage(m_number->text().trimmed(), position)};
    const PrintOutput out(ctx.print);
    if (m_choosePrinter->isChecked())
        out.printWithDialog(this, pages, QStringLiteral("ekaer"), m_copies->value());
    else
        out.print(pages, QStringLiteral("ekaer"), m_copies->value());
    // Reached only when printing did not throw, so a shift meant for one sheet is not carried to
    // the next. The number and the printer choice stay, ready for printing the same number again.
    m_top->setText(QString::number(kEkaerDefaultTop));
    m_left->setText(QString::number(kEkaerDefaultLeft));
    m_copies->setValue(1);
}

void EkaerNumberDialog::reset()
{
    // Unlike print(), this also drops the number; the printer choice is left as it is.
    m_number->clear();
    m_copies->setValue(1);
    m_top->setText(QString::number(kEkaerDefaultTop));
    m_left->setText(QString::number(kEkaerDefaultLeft));
}

void EkaerNumberDialog::closeEvent(QCloseEvent *event)
{
    // Closing resets only the copy count, so 50 copies asked for once do not come back when the
    // same window is shown again. The number and the position keep their values.
    m_copies->setValue(1);
    Screen::closeEvent(event);
}

} // namespace vz::paperwork
