/*
 * Shows deliveries in the lower grid and, for the one picked, its slaughter records and two head
 * counts in the upper group. Each grid shows a ResultModel member, so the handlers work by
 * refilling that model through m_store. reset() loads all deliveries and the two searches replace
 * them with their matches; selectDelivery() then turns a row of whichever list is loaded into
 * m_selected, the records and the counts. print() reads back what the last selection left behind,
 * so a selection has to come before it.
 */
#include "slaughter/slaughter_tracking_screen.h"
#include "data/convert.h"
#include "ui/data_grid.h"
#include "ui/form.h"
#include "ui/report_preview.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::slaughter {

SlaughterTrackingScreen::SlaughterTrackingScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Vágásra adás nyomonkövetés"), parent), m_store(context.db)
{
    // Must come before reset(), which uses the labels, search fields and grid created here; those
    // pointers are null until then.
    buildUi();
    guard([this] { reset(); });
}

void SlaughterTrackingScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    root->addWidget(makeTitleBand());

    auto *group = new QGroupBox(QStringLiteral("Vágási adatok részletezése: "), this);
    auto *layout = new QGridLayout(group);
    m_recordGrid = form::grid(group, QStringLiteral("recordGrid"), &m_records);
    // Spans the four rows of column 0, next to the two search boxes (rows 0 and 1), the counts
    // (row 2) and the buttons (row 3).
    layout->addWidget(m_recordGrid, 0, 0, 4, 1);

    auto *byKey = new QGroupBox(QStringLiteral("Keresés - szállítólevélszámra:"), group);
    auto *byKeyLayout = new QGridLayout(byKey);
    m_keySearch = form::lineEdit(byKey, QStringLiteral("keySearch"));
    form::addRow(byKeyLayout, 0, 0, QStringLiteral("Szállítólevél száma:"), m_keySearch);
    auto *keySearchButton = form::button(byKey, QStringLiteral("Keres"), QStringLiteral("keySearchButton"));
    byKeyLayout->addWidget(keySearchButton, 0, 2);
    layout->addWidget(byKey, 0, 1, 1, 2);

    auto *byDate = new QGroupBox(QStringLiteral("Keresés - dátumra:"), group);
    auto *byDateLayout = new QGridLayout(byDate);
    m_dateSearch = form::lineEdit(byDate, QStringLiteral("dateSearch"));
    form::addRow(byDateLayout, 0, 0, QStringLiteral("Dátum:"), m_dateSearch);
    byDateLayout->addWidget(new QLabel(QStringLiteral("YYYY-MM-DD"), byDate), 0, 2);
    auto *dateSearchButton = form::button(byDate, QStringLiteral("Keres"), QStringLiteral("dateSearchButton"));
    byDateLayout->addWidget(dateSearchButton, 0, 3);
    layout->addWidget(byDate, 1, 1, 1, 2);

    // The received count in blue, the handed-over total in red.
    m_received = form::totalLabel(group, QStringLiteral("receivedLabel"), {.bold = true, .pointSizeIncrease = 4});
    // Works on a copy of the label's own palette, so that only the text colour changes and the
    // other colour roles stay as they were.
    QPalette blue = m_received->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    m_received->setPalette(blue);
    m_issued =
        form::totalLabel(group, QStringLiteral("issuedLabel"), {.red = true, .bold = true, .pointSizeIncrease = 4});
    m_receivedCaption = form::caption(QStringLiteral("Beérkezett összesen:"), m_received);
    m_issuedCaption = form::caption(QStringLiteral("Levágott összesen:"), m_issued);
    auto *counts = new QGridLayout;
    counts->addWidget(m_receivedCaption, 0, 0);
    counts->addWidget(m_received, 0, 1);
    counts->addWidget(m_issuedCaption, 1, 0);
    counts->addWidget(m_issued, 1, 1);
    layout->addLayout(counts, 2, 1, 1, 2);

    auto *resetButton = form::button(group, QStringLiteral("Töröl"), QStringLiteral("resetButton"));
    auto *printButton = form::button(group, QStringLiteral("Nyomtat"), QStringLiteral("printButton"));
    layout->addWidget(resetButton, 3, 1);
    layout->addWidget(printButton, 3, 2);
    root->addWidget(group, 1);

    m_deliveryGrid = form::grid(this, QStringLiteral("deliveryGrid"), &m_deliveries);
    // Sends the grid's events through eventFilter() first, where selection by keyboard is handled;
    // mouse selection comes through rowClicked below.
    m_deliveryGrid->installEventFilter(this);
    root->addWidget(m_deliveryGrid, 2);

    onEvent(m_deliveryGrid, &DataGrid::rowClicked, [this](int row) { selectDelivery(row); });
    onEvent(keySearchButton, &QPushButton::clicked, [this] { searchByKey(); });
    onEvent(dateSearchButton, &QPushButton::clicked, [this] { searchByDate(); });
    onEvent(resetButton, &QPushButton::clicked, [this] { reset(); });
    onEvent(printButton, &QPushButton::clicked, [this] { print(); });
}

bool SlaughterTrackingScreen::eventFilter(QObject *watched, QEvent *event)
{
    // Waits for the release because the grid moves its current row while handling the press; at
    // press time the index would still be that of the row being left. The key is not examined, so
    // releasing any key in the grid reads the current delivery again.
    if (watched == m_deliveryGrid && event->type() == QEvent::KeyRelease) {
        const int row = m_deliveryGrid->currentRowIndex();
        // A negative index means that there is no current row, so there is nothing to select.
        if (row >= 0)
            guard([this, row] { selectDelivery(row); });
    }
    // The event is passed on rather than consumed, so the grid still gets its normal key handling.
    return Screen::eventFilter(watched, event);
}

// Captions and values are switched together, so no caption is left standing without its number.
void SlaughterTrackingScreen::setCountsVisible(bool visible)
{
    for (QLabel *l : {m_receivedCaption, m_received, m_issuedCaption, m_issued})
        l->setVisible(visible);
}

void SlaughterTrackingScreen::reset()
{
    // The counts belong to one delivery, so they stay hidden until selectDelivery() has filled
    // them again.
    setCountsVisible(false);
    m_store.allDeliveries(m_deliveries);
    m_keySearch->clear();
    m_dateSearch->clear();
    m_deliveryGrid->fitColumns();
}

void SlaughterTrackingScreen::selectDelivery(int row)
{
    // The row is an index into the list loaded at this moment. m_selected has to be set first: the
    // record query below takes its key from it, and the two labels take their texts.
    m_selected = m_store.openDelivery(m_deliveries, row);
    m_store.recordsForTracking(m_records, m_selected.sorszIntra);
    // Shows the stored text instead of calling received(), so a count that is not a whole number
    // can still be displayed and does not raise ConversionError.
    m_received->setText(m_selected.db);
    // Empty when the delivery has no slaughter records.
    m_issued->setText(displayText(m_selected.handedOverSum));
    // Comes last, so hidden counts appear only after both labels hold the new delivery's values. A
    // delivery of 40 head with records of 15 and 10 shows 40 and 25.
    setCountsVisible(true);
}

void SlaughterTrackingScreen::searchByKey()
{
    // The key goes to the store as typed; this screen neither trims nor checks it.
    m_store.deliveriesByKey(m_deliveries, m_keySearch->text());
    m_deliveryGrid->fitColumns();
}

void SlaughterTrackingScreen::searchByDate()
{
    m_store.deliveriesByPeriod(m_deliveries, m_dateSearch->text());
}

void SlaughterTrackingScreen::print()
{
    // The total is taken from the label, so the report carries the same text as the screen,
    // including an empty one for a delivery without records.
    const QString total = m_issued->text();
    // Local copies, captured by value below, so the report's variables do not depend on m_selected
    // once the lambda is made.
    const QString datum = m_selected.datum, szallas = m_selected.szallas, db = m_selected.db;
    // The report's rows come from m_records, while the lambda supplies single values by name. For
    // 40 head received and 25 handed over, "bedb" gives 40 and "osszesen" gives 25.
    showReport(ctx, this, QStringLiteral("vagas.lrf"), m_records,
               [total, datum, szallas, db](const QString &name) -> std::optional<QString> {
                   if (name == QLatin1String("osszesen"))
                       return total;
                   if (name == QLatin1String("bdatum"))
                       return datum;
                   if (name == QLatin1String("szallas"))
                       return szallas;
                   if (name == QLatin1String("bedb"))
                       return db;
                   // Marks a name this screen does not supply, which differs from a known variable
                   // whose text is empty.
                   return std::nullopt;
               });
}

} // namespace vz::slaughter
