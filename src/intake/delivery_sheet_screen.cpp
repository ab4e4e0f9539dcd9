/*
 * Fills one reusable window with a single delivery and the slaughter records of its key. The
 * constructor builds the layout once and registers the value labels by object name in m_values;
 * showDelivery() later finds them through that hash and replaces only their text. Stored codes
 * pass through the delivery rules to become sheet words. The infected-area notice and the colour
 * of the slaughtered flag follow the record's flags, and the grid on the right is loaded by
 * sorsz_intra.
 */
#include "intake/delivery_sheet_screen.h"
#include "data/result_model.h"
#include "intake/delivery_rules.h"
#include "ui/data_grid.h"
#include "ui/form.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vz::intake {

namespace {
// Starts from the widget's own font so the family is kept, and sets the size in pixels, which does
// not vary with the screen's DPI. Captions pass false for upright text, values pass true for
// italic.
QFont sheetFont(QWidget *w, bool italic)
{
    QFont f = w->font();
    f.setPixelSize(16);
    f.setBold(true);
    f.setItalic(italic);
    return f;
}

// Changes only WindowText, the role a QLabel draws its text with. palette() gives read-only
// access, so a copy is edited and set back.
void setColour(QLabel *label, const QColor &colour)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}
} // namespace

// The labels, the notice and the grid made here must all exist before showDelivery() runs, as it
// uses them without checking. The slaughter model is a child of the screen and is deleted with it.
DeliverySheetScreen::DeliverySheetScreen(ScreenContext &context, QWidget *parent) :
    Screen(context, QStringLiteral("Részletes beszállítás adatlap"), parent),
    m_store(context.db),
    m_slaughter(new ResultModel(this))
{
    setObjectName(QStringLiteral("deliverySheetScreen"));
    resize(903, 529);

    auto *root = new QHBoxLayout(this);
    auto *left = new QGridLayout;
    root->addLayout(left, 1);
    int row = 0;
    auto captionLabel = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setFont(sheetFont(this, false));
        return l;
    };
    // One line of the sheet: caption, then values and fixed words in the order given.
    auto addLine = [&](const QString &caption, const QStringList &parts) {
        auto *line = new QHBoxLayout;
        QLabel *first = nullptr;
        QLabel *previous = nullptr;
        for (const QString &part : parts) {
            QLabel *l;
            // A leading '@' marks a value: "@codeValue" creates the label "codeValue", the same
            // name showDelivery() uses to fill it. Any other part is fixed text.
            if (part.startsWith(QLatin1Char('@'))) {
                l = valueLabel(part.mid(1));
                // The first value goes to the caption at the start of the line. A later one is
                // tied to the label before it only if that ends in a colon: "Kód:" gets codeValue
                // as its buddy, while the "," in the date line leaves hourValue without one.
                if (!first)
                    first = l;
                else if (previous && previous->text().endsWith(QLatin1Char(':')))
                    previous->setBuddy(l); // "Kód:" labels the value after it
            } else {
                l = captionLabel(part);
            }
            line->addWidget(l);
            previous = l;
        }
        line->addStretch();
        QLabel *c = form::caption(caption, first); // every line shows at least one value
        c->setFont(sheetFont(this, false));
        left->addWidget(c, row, 0);
        left->addLayout(line, row, 1);
        ++row;
    };
    addLine(QStringLiteral("ID:"), {QStringLiteral("@idValue"), QStringLiteral("Kód:"), QStringLiteral("@codeValue")});
    addLine(QStringLiteral("Dátum:"),
            {QStringLiteral("@dateValue"), QStringLiteral(","), QStringLiteral("@hourValue"), QStringLiteral("óra")});
    addLine(QStringLiteral("Tenyésztő:"), {QStringLiteral("@supplierValue")});
    addLine(QStringLiteral("Cím:"), {QStringLiteral("@localityValue")});
    addLine(QStringLiteral("Ország:"), {QStringLiteral("@originValue")});
    addLine(QStringLiteral("Mennyiség:"),
            {QStringLiteral("@headCountValue"), QStringLiteral("db."), QStringLiteral("@weightValue"),
             QStringLiteral("kg.")});
    addLine(QStringLiteral("Sorszám / INTRA:"), {QStringLiteral("@keyValue")});
    addLine(QStringLiteral("Szállás:"), {QStringLiteral("@pensValue")});
    addLine(QStringLiteral("Rendszám:"),
            {QStringLiteral("@plateValue"), QStringLiteral("/"), QStringLiteral("@trailerValue")});
    addLine(QStringLiteral("Bérvágás:"), {QStringLiteral("@contractValue")});
    addLine(QStringLiteral("Háztáji:"), {QStringLiteral("@householdValue")});
    addLine(QStringLiteral("Megye:"), {QStringLiteral("@countyValue")});
    addLine(QStringLiteral("Integrátor:"), {QStringLiteral("@integratorValue")});
    // After the 13 lines in rows 0 to 12, row is 13. This empty row takes the spare height, so the
    // lines stay together at the top.
    left->setRowStretch(row, 1);

    auto *right = new QVBoxLayout;
    root->addLayout(right, 1);
    auto *notice = new QFrame(this);
    notice->setObjectName(QStringLiteral("infectedNotice"));
    notice->setFrameShape(QFrame::Box);
    // A child widget does not paint its own Window colour by default; without this the grey set
    // below would not show.
    notice->setAutoFillBackground(true);
    QPalette np = notice->palette();
    np.setColor(QPalette::Window, QColor(0xc0, 0xc0, 0xc0));
    notice->setPalette(np);
    auto *nl = new QVBoxLayout(notice);
    auto *noticeText = new QLabel(QStringLiteral("Fertőzött területről származik, igazolás érkezett hozzá!"), notice);
    noticeText->setObjectName(QStringLiteral("infectedNoticeText"));
    noticeText->setWordWrap(true);
    noticeText->setFont(sheetFont(this, false));
    nl->addWidget(noticeText);
    notice->setVisible(false);
    m_infectedNotice = notice;
    right->addWidget(notice);
    auto *slaughteredLine = new QHBoxLayout;
    // Made with valueLabel() although it stands outside addLine(), because showDelivery() looks it
    // up in m_values like the others.
    QLabel *slaughtered = valueLabel(QStringLiteral("slaughteredValue"));
    QLabel *slaughteredCaption = form::caption(QStringLiteral("Mind levágott:"), slaughtered);
    slaughteredCaption->setFont(sheetFont(this, false));
    slaughteredLine->addWidget(slaughteredCaption);
    slaughteredLine->addWidget(slaughtered);
    slaughteredLine->addStretch();
    right->addLayout(slaughteredLine);
    m_slaughterGrid =
        form::grid(this, QStringLiteral("slaughterGrid"), m_slaughter, QStringLiteral("Eddig levágottak"));
    QLabel *recordsCaption = form::caption(QStringLiteral("Eddig levágottak: "), m_slaughterGrid);
    recordsCaption->setFont(sheetFont(this, false));
    right->addWidget(recordsCaption);
    right->addWidget(m_slaughterGrid, 1);
}

// The name serves both as objectName and as the key in m_values, so it must be unique: a second
// insert under the same name would replace the first label in the hash. The text can be selected
// with the mouse for copying.
QLabel *DeliverySheetScreen::valueLabel(const QString &name)
{
    auto *l = new QLabel(this);
    l->setObjectName(name);
    l->setFont(sheetFont(this, true));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_values.insert(name, l);
    return l;
}

void DeliverySheetScreen::showDelivery(const StoredDelivery &delivery)
{
    const intake::DeliveryRecord &d = delivery.record;
    // The name must be one registered by valueLabel() in the constructor. For an unknown name the
    // hash returns a null pointer, which is used here unchecked.
    auto set = [this](const char *name, const QString &text) {
        m_values.value(QString::fromLatin1(name))->setText(text);
    };
    set("idValue", delivery.id);
    set("codeValue", d.kod);
    set("dateValue", d.datum);
    set("hourValue", d.ora);
    set("supplierValue", d.tenyeszet);
    set("localityValue", d.cim);
    if (const auto origin = intake::originText(d.orszag))
        set("originValue", *origin);
    set("headCountValue", d.db);
    set("weightValue", d.kg);
    set("keyValue", d.sorsz_intra);
    set("pensValue", d.szallas);
    set("plateValue", d.rendszam);
    set("trailerValue", d.pot);
    // An empty bervagas is a known code, shown as "Nem", and not a missing value.
    if (const auto contract = intake::contractText(d.bervagas))
        set("contractValue", *contract);
    if (const auto household = intake::yesNoText(d.ht, QStringLiteral("I"), QStringLiteral("N")))
        set("householdValue", *household);
    set("countyValue", d.megye);
    set("integratorValue", d.integrator);

    if (d.fert == QLatin1String("I"))
        m_infectedNotice->setVisible(true);
    else if (d.fert == QLatin1String("N"))
        m_infectedNotice->setVisible(false);

    if (const auto done = intake::yesNoText(d.levagott, QStringLiteral("Y"), QStringLiteral("N"))) {
        QLabel *l = m_values.value(QStringLiteral("slaughteredValue"));
        l->setText(*done);
        // Only "Y" and "N" get this far, so the red branch stands for "N".
        setColour(l, d.levagott == QLatin1String("Y") ? QColor(Qt::darkGreen) : QColor(Qt::red));
    }

    m_store.slaughterRecords(*m_slaughter, d.sorsz_intra);
    m_slaughterGrid->fitColumns();
    // show() does nothing for a window that is already open, so raise() is needed to bring it in
    // front of the screen that filled it.
    show();
    raise();
}

} // namespace vz::intake
