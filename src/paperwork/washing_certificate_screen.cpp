/*
 * Collects the data of one vehicle washing certificate and prints it. The constructor lays out the
 * form and connects the button; print() turns the fields into a WashingCertificate, that into a
 * page, and hands the page to PrintOutput. The widgets hold the only copy of the data, and the
 * fields that change with each vehicle are emptied after printing.
 */
#include "paperwork/washing_certificate_screen.h"
#include "paperwork/paperwork_pages.h"
#include "paperwork/paperwork_rules.h"
#include "paperwork/paperwork_ui.h"
#include "print/print_output.h"
#include "ui/form.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vz::paperwork {

WashingCertificateScreen::WashingCertificateScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Nemzetközi - Belföldi mosási igazolás"), parent)
{
    setObjectName(QStringLiteral("washingCertificateScreen"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());
    auto *box = new QGroupBox(QStringLiteral(" Mosási igazolás "), this);
    auto *grid = new QGridLayout(box);
    // Counts the rows of the grid. The date and its check box share the first row, so the count
    // moves on only after the check box.
    int row = 0;
    m_date = form::dateEdit(box, QStringLiteral("date"));
    form::addRow(grid, row, 0, QStringLiteral("Dátum:"), m_date);
    m_withoutDate = form::checkBox(box, QStringLiteral("dátum nélkül"), QStringLiteral("withoutDate"));
    grid->addWidget(m_withoutDate, row++, 2);
    m_tractorPlate = form::lineEdit(box, QStringLiteral("tractorPlate"), {.bold = true});
    form::forceUpperCase(m_tractorPlate);
    form::addRow(grid, row++, 0, QStringLiteral("Rendszám:"), m_tractorPlate);
    m_trailerPlate = form::lineEdit(box, QStringLiteral("trailerPlate"), {.bold = true});
    form::forceUpperCase(m_trailerPlate);
    form::addRow(grid, row++, 0, QStringLiteral("Pót: "), m_trailerPlate);
    m_licence = form::lineEdit(box, QStringLiteral("licenceNumber"), {.bold = true});
    form::forceUpperCase(m_licence);
    form::addRow(grid, row++, 0, QStringLiteral("Engedély száma: "), m_licence);
    // Tells the user that the licence number may stay empty; print() passes it on without a check.
    auto *optional = new QLabel(QStringLiteral("* nem kötelező"), box);
    optional->setObjectName(QStringLiteral("licenceOptionalNote"));
    grid->addWidget(optional, row++, 1);
    // The range keeps the number of copies between 1 and 99, so print() needs no check of its own.
    m_copies = form::spinBox(box, QStringLiteral("copies"), 1, 99);
    m_copies->setValue(1);
    form::addRow(grid, row++, 0, QStringLiteral("Páldányszám:"), m_copies);
    root->addWidget(box);

    auto *buttons = new QHBoxLayout;
    auto *printButton = form::button(this, QStringLiteral("Nyomtat"), QStringLiteral("printButton"));
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    root->addLayout(buttons);
    // Takes up the spare height when the window is enlarged, so the form and the button stay
    // together at the top.
    root->addStretch(1);
    resize(520, 340);

    onEvent(printButton, &QPushButton::clicked, [this] { print(); });
}

// The fields are cleared only after the printing has returned. If it throws, the typed plates and
// licence remain and the user can try again.
void WashingCertificateScreen::print()
{
    // The date is read even when the check box is set; washingCertificate() then puts blanks in
    // its place for writing by hand.
    const WashingCertificate c = washingCertificate(m_tractorPlate->text(), m_trailerPlate->text(), m_licence->text(),
                                                    m_date->date(), m_withoutDate->isChecked());
    // One sheet per copy; printed to PDF, one file per copy.
    PrintOutput(ctx.print).print({washingCertificatePage(c)}, QStringLiteral("mosasi_igazolas"), m_copies->value());
    // The next vehicle: its plates and licence are typed anew; the date, the check box and the
    // number of copies stay.
    m_tractorPlate->clear();
    m_trailerPlate->clear();
    m_licence->clear();
}

} // namespace vz::paperwork
