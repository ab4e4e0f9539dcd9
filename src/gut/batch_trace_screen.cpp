/*
 * Shows one batch with its slaughter days and the lots of a clicked day, and below them the recall
 * chain of a serial. fill() writes the labels from the batch it is given, puts its serial in the
 * recall field and reads its days into m_days; a click on a day then fills m_lots. trace() works
 * from the recall field alone, so the chain in m_chain may belong to another batch than the one
 * above. savePack() traces again before it writes files. The grids are bound to these tables, so
 * refilling a table changes what its grid shows.
 */
#include "gut/batch_trace_screen.h"
#include "gut/gut_rules.h"
#include "gut/label_scan.h"
#include "ui/data_grid.h"
#include "ui/form.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vz::gut {

namespace {

const QString dash = QStringLiteral("-");

// Text of blanks only counts as empty too; other text is returned unchanged, outer blanks
// included.
QString orDash(const QString &text)
{
    return text.trimmed().isEmpty() ? dash : text;
}

} // namespace

BatchTraceScreen::BatchTraceScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Bélfeldolgozás => Nyomonkövetés"), parent), m_store(context.db)
{
    // Set before the first show, since Qt hides a visible window when its flags change.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    buildUi();
}

void BatchTraceScreen::buildUi()
{
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;

    auto *serialBox = new QGroupBox(this);
    serialBox->setFixedWidth(166);
    auto *serialLayout = new QVBoxLayout(serialBox);
    m_serial = form::totalLabel(serialBox, QStringLiteral("serialLabel"),
                                {.red = true, .bold = true, .pointSizeIncrease = 14});
    m_serial->setText(QStringLiteral("0"));
    serialLayout->addWidget(m_serial);
    m_quantity = form::totalLabel(serialBox, QStringLiteral("quantityLabel"));
    m_quantity->setText(dash);
    serialLayout->addWidget(form::caption(QStringLiteral("Mennyiség:"), m_quantity));
    serialLayout->addWidget(m_quantity);
    serialLayout->addWidget(new QLabel(QStringLiteral("köteg/darab"), serialBox));
    auto *unlockButton = form::button(serialBox, QStringLiteral("Lezárás felold"), QStringLiteral("unlockButton"));
    serialLayout->addWidget(unlockButton);
    top->addWidget(serialBox);

    auto *values = new QGridLayout;
    // Makes one row, caption in column 0 and value in column 1, and returns the label so that
    // fill() can write it later; a dash stands there until then.
    auto value = [this, values](int row, const QString &caption, const QString &name) {
        QLabel *l = form::totalLabel(this, name, {.red = true, .bold = true});
        l->setText(dash);
        values->addWidget(form::caption(caption, l), row, 0);
        values->addWidget(l, row, 1);
        return l;
    };
    m_issued = value(0, QStringLiteral("Kiadás: "), QStringLiteral("issuedLabel"));
    m_content = value(1, QStringLiteral("Tartalom:"), QStringLiteral("contentLabel"));
    m_container = value(2, QStringLiteral("Tároló:"), QStringLiteral("containerLabel"));
    m_closed = value(3, QStringLiteral("Lezárva:"), QStringLiteral("closedLabel"));
    m_consumable = value(4, QStringLiteral("Fogyasztható:"), QStringLiteral("consumableLabel"));
    m_buyer = value(5, QStringLiteral("Címzett:"), QStringLiteral("buyerLabel"));
    m_delivered = value(6, QStringLiteral("Elszállítva:"), QStringLiteral("deliveredLabel"));
    m_workers = value(7, QStringLiteral("Készítő(k):"), QStringLiteral("workersLabel"));
    values->setRowStretch(8, 1);
    top->addLayout(values, 1);

    m_lotGrid = form::grid(this, QStringLiteral("lotGrid"), &m_lots, QStringLiteral("A nap vágási tételei"));
    auto *left = new QVBoxLayout;
    left->addLayout(top);
    m_dayGrid = form::grid(this, QStringLiteral("dayGrid"), &m_days, QStringLiteral("A tároló vágási napjai"));
    left->addWidget(m_dayGrid, 1);
    auto *upper = new QHBoxLayout;
    upper->addLayout(left, 1);
    upper->addWidget(m_lotGrid, 1);
    root->addLayout(upper, 1);

    // The recall chain of a batch: days, deliveries of those days, batches sharing them.
    auto *recallBox = new QGroupBox(QStringLiteral("Visszakövetés"), this);
    auto *recall = new QGridLayout(recallBox);
    m_recallSerial = form::lineEdit(recallBox, QStringLiteral("recallSerial"));
    form::addRow(recall, 0, 0, QStringLiteral("Sorszám:"), m_recallSerial);
    auto *traceButton = form::button(recallBox, QStringLiteral("Visszakövetés"), QStringLiteral("traceButton"));
    auto *packButton =
        form::button(recallBox, QStringLiteral("Visszahívási csomag"), QStringLiteral("recallPackButton"));
    recall->addWidget(traceButton, 0, 2);
    recall->addWidget(packButton, 0, 3);
    m_recallDays = new QLabel(recallBox);
    m_recallDays->setObjectName(QStringLiteral("recallDaysLabel"));
    m_recallDays->setWordWrap(true);
    m_recallDays->setTextInteractionFlags(Qt::TextSelectableByMouse);
    recall->addWidget(form::caption(QStringLiteral("Vágási napok:"), m_recallDays), 1, 0);
    recall->addWidget(m_recallDays, 1, 1, 1, 3);
    // Both recall grids keep a pointer to a table inside m_chain, so the chain has to be cleared
    // and refilled in place.
    m_recallDeliveryGrid = form::grid(recallBox, QStringLiteral("recallDeliveryGrid"), &m_chain.deliveries,
                                      QStringLiteral("A vágási napok beszállításai"));
    m_recallBatchGrid =
        form::grid(recallBox, QStringLiteral("recallBatchGrid"), &m_chain.batches, QStringLiteral("Tárolók és vevők"));
    recall->addWidget(m_recallDeliveryGrid, 2, 0, 1, 2);
    recall->addWidget(m_recallBatchGrid, 2, 2, 1, 2);
    root->addWidget(recallBox, 1);
    resize(1070, 760);

    onEvent(m_dayGrid, &DataGrid::rowClicked, [this](int row) { showLots(row); });
    onEvent(unlockButton, &QPushButton::clicked, [this] { unlock(); });
    onEvent(traceButton, &QPushButton::clicked, [this] { trace(); });
    // A serial typed by hand and Enter, or a label scanned or pasted, traces at once.
    auto *scan = new LabelScanInput(m_recallSerial);
    onEvent(scan, &LabelScanInput::entered, [this] { trace(); });
    onEvent(scan, &LabelScanInput::serialRead, [this] { trace(); });
    onEvent(packButton, &QPushButton::clicked, [this] { savePack(); });
}

void BatchTraceScreen::fill(const Batch &b)
{
    m_batch = b;
    m_serial->setText(b.sorszam.isEmpty() ? QStringLiteral("0") : b.sorszam);
    m_quantity->setText(orDash(b.db));
    m_issued->setText(orDash(b.kdatum));
    m_content->setText(b.tartalom + QStringLiteral(" (") + b.gyartazon + QStringLiteral(")"));
    m_container->setText(orDash(b.tarolo));
    m_closed->setText(orDash(b.lezarva));
    m_consumable->setText(orDash(b.fogyaszthato));
    m_buyer->setText(orDash(b.cimzett));
    m_delivered->setText(orDash(b.kidatum));
    m_workers->setText(b.keszito.trimmed().isEmpty() ? QStringLiteral("Nincs rögzítve") : b.keszito);
    // Presets the recall field so that both recall buttons work on this batch without typing; the
    // user may still overwrite it.
    m_recallSerial->setText(b.sorszam);
    clearTrace(); // the chain traced before belongs to the batch shown before
    // These lots came from a day clicked for the batch shown before.
    m_lots.clear();
    guard([this] { loadDays(); });
}

// Until fill() has given a serial there is nothing to ask for. Only the days are read again; the
// labels keep what fill() or unlock() wrote.
void BatchTraceScreen::onActivated()
{
    if (!m_batch.sorszam.isEmpty())
        loadDays();
}

void BatchTraceScreen::loadDays()
{
    m_store.batchDays(m_days, m_batch.sorszam);
    m_dayGrid->fitColumns();
}

void BatchTraceScreen::showLots(int row)
{
    // The row counts in m_days, the same table the clicked grid shows. The last argument is false
    // here, while DailyItemsScreen passes true to the same query.
    m_store.slaughterLotsOfDay(m_lots, m_days.text(row, QStringLiteral("tdatum")), false);
    m_lotGrid->fitColumns();
}

void BatchTraceScreen::unlock()
{
    // Also true before the first fill(), when there is no batch to unlock.
    if (m_batch.id.trimmed().isEmpty())
        return;
    if (!ctx.dialogs.ask(this, QStringLiteral("Biztosan meg akarod szüntetni a lezárást?"), QStringLiteral("Feloldás")))
        return;
    // The store goes first: if it throws, m_batch and the labels still show the batch as closed.
    // As the row is not read again, the four closing and delivery values are then emptied by hand
    // in m_batch and on the screen.
    m_store.unlockBatch(m_batch.id);
    m_batch.lezarva.clear();
    m_batch.fogyaszthato.clear();
    m_batch.cimzett.clear();
    m_batch.kidatum.clear();
    for (QLabel *l : {m_closed, m_consumable, m_buyer, m_delivered})
        l->setText(dash);
    ctx.dialogs.message(this,
                        QStringLiteral("A ") + m_batch.sorszam + QStringLiteral(" sorszámú tároló lezárása feloldva."));
}

// Empties the chain member by member, so the tables the recall grids point to stay the same
// objects.
void BatchTraceScreen::clearTrace()
{
    m_chain.batch = {};
    m_chain.days.clear();
    m_chain.dayTable.clear();
    m_chain.deliveries.clear();
    m_chain.batches.clear();
    m_recallDays->clear();
}

void BatchTraceScreen::trace()
{
    clearTrace(); // a serial that finds nothing leaves nothing of the last chain shown
    // A label's text left in the field (typed without Enter) gives its serial.
    const QString typed = m_recallSerial->text();
    // A label's serial is used whole, as in "15/2024", unlike in the serial screen, which cuts it
    // at the slash. Text that is not a label goes on as typed.
    readRecallChain(m_store, labelSerial(typed).value_or(typed), m_chain);
    // An empty list of days gets its own text, so the label is not blank after a trace.
    m_recallDays->setText(m_chain.days.isEmpty() ? QStringLiteral("Nincs rögzített vágási nap")
                                                 : m_chain.days.join(QStringLiteral(", ")));
    m_recallDeliveryGrid->fitColumns();
    m_recallBatchGrid->fitColumns();
}

void BatchTraceScreen::savePack()
{
    trace(); // the pack tells what the database holds now (a batch may have been unlocked since)
    // The name comes from the traced batch, not from the field. A slash would be read as a folder,
    // so "15/2024" gives "visszahivas_15_2024".
    QString name = QStringLiteral("visszahivas_") + m_chain.batch.sorszam;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    const QString folder = ctx.documentsDir.isEmpty() ? ctx.workDir() : ctx.documentsDir;
    const QString chosen =
        ctx.dialogs.saveFileName(this, QStringLiteral("Visszahívási csomag mentése"), QDir(folder).filePath(name),
                                 QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"));
    // An empty name means the dialog was cancelled; no file has been written yet.
    if (chosen.isEmpty())
        return;
    QString base = chosen;
    // chop(4) takes off the four characters of ".pdf" in any case, so "pack.PDF" becomes "pack"; a
    // name with another ending stays whole. saveRecallPack() builds on this base and returns the
    // files, which the message lists one per line.
    if (base.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        base.chop(4);
    const QStringList files = saveRecallPack(ctx, m_chain, base);
    ctx.dialogs.message(this, QStringLiteral("A visszahívási csomag elkészült:\n") + files.join(QLatin1Char('\n')));
}

} // namespace vz::gut
