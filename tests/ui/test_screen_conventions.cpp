// Every registered screen follows the screen conventions: each input can be found by its English
// objectName, has a caption label as its buddy and an accessible name (screen readers and the
// black-box tests rely on them); every value shown in a label is read by a screen reader as
// itself, labelled by its caption; and the Screen base's rules for activation and events.
#include "app/all_screens.h"
#include "data/result_model.h"
#include "gut/batch_trace_screen.h"
#include "intake/delivery_sheet_screen.h"
#include "maintenance/fault_actions_screen.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/date_edit.h"
#include "ui/form.h"
#include "ui/screen.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>
#include <functional>

using namespace vz;
using namespace vz::intake;
using namespace vz::test;

namespace {

// The parts a compound input is made of (a spin box's or an editable combo box's line edit, a
// calendar's inner widgets) are not inputs of their own.
bool isInnerPart(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractSpinBox *>(p) || qobject_cast<const QComboBox *>(p) ||
            p->inherits("QCalendarWidget") || p->inherits("QAbstractItemView") || p->inherits("QScrollBar"))
            return true;
    }
    return false;
}

QHash<const QWidget *, const QLabel *> buddies(const QWidget *screen)
{
    QHash<const QWidget *, const QLabel *> out;
    for (const QLabel *l : screen->findChildren<QLabel *>())
        if (l->buddy())
            out.insert(l->buddy(), l);
    return out;
}

// The text a label shows, as a reader of the screen sees it: rich text as plain text, and a
// caption's mnemonic marks left out.
QString shownText(const QLabel *l)
{
    QString text = l->text();
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    if (l->buddy()) {
        text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
        text.remove(QLatin1Char('&'));
        text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    }
    return text;
}

// How a screen is filled with data before its labels are read: the command's arguments, and what
// its opener does once it is made.
struct Filling {
    QVariantMap args;
    std::function<void(QWidget *)> fill;
};

QHash<QString, Filling> fillings()
{
    QHash<QString, Filling> out;
    out.insert(QString::fromLatin1(screen_keys::DeliverySheet),
               {{}, [](QWidget *w) {
                    StoredDelivery d;
                    d.id = QStringLiteral("17");
                    intake::DeliveryRecord &r = d.record;
                    r.kod = QStringLiteral("A-12");
                    r.datum = QStringLiteral("2027. 01. 04.");
                    r.ora = QStringLiteral("7");
                    r.tenyeszet = QStringLiteral("Kiss Béla");
                    r.cim = QStringLiteral("Kunszállás");
                    r.orszag = QStringLiteral("B");
                    r.db = QStringLiteral("40");
                    r.kg = QStringLiteral("4200");
                    r.sorsz_intra = QStringLiteral("INTRA.EU.123");
                    r.szallas = QStringLiteral("3, 4");
                    r.rendszam = QStringLiteral("ABC-123");
                    r.pot = QStringLiteral("XYZ-987");
                    r.bervagas = QString();
                    r.ht = QStringLiteral("N");
                    r.megye = QStringLiteral("Bács-Kiskun");
                    r.integrator = QStringLiteral("Agro Kft.");
                    static_cast<DeliverySheetScreen *>(w)->showDelivery(d);
                }});
    out.insert(QString::fromLatin1(screen_keys::GutTrace), {{}, [](QWidget *w) {
                                                                gut::Batch b;
                                                                b.id = QStringLiteral("1");
                                                                b.sorszam = QStringLiteral("2712");
                                                                b.kdatum = QStringLiteral("2027. 01. 04.");
                                                                b.tartalom = QStringLiteral("Vékonybél");
                                                                b.gyartazon = QStringLiteral("HU-123");
                                                                b.tarolo = QStringLiteral("K-7");
                                                                b.keszito = QStringLiteral("Bél Béla");
                                                                b.db = QStringLiteral("12");
                                                                static_cast<gut::BatchTraceScreen *>(w)->fill(b);
                                                            }});
    out.insert(QString::fromLatin1(screen_keys::DataSheet),
               {{{QStringLiteral("customerName"), QStringLiteral("Hús Kft.")},
                 {QStringLiteral("vatNumber"), QStringLiteral("ATU12345678")},
                 {QStringLiteral("country"), QStringLiteral("Ausztria")}},
                {}});
    out.insert(QString::fromLatin1(screen_keys::FaultActions),
               {{}, [](QWidget *w) {
                    maintenance::FaultTicket t;
                    t.id = QStringLiteral("5");
                    t.kod = QStringLiteral("XC");
                    t.megnev = QStringLiteral("Szalonnahűtő");
                    t.hiba = QStringLiteral("Nem hűt");
                    t.bdatum = QStringLiteral("2021-03-01");
                    static_cast<maintenance::FaultActionsScreen *>(w)->showTicket(t, true);
                }});
    return out;
}

// A screen that counts its activations and can be told to fail.
class ActivationProbe : public Screen {
public:
    explicit ActivationProbe(ScreenContext &ctx) : Screen(ctx, QStringLiteral("Próba"))
    {
        typed = form::lineEdit(this, QStringLiteral("typed"));
        form::caption(QStringLiteral("Beírt:"), typed);
    }
    int refreshes = 0;
    bool fail = false;
    QLineEdit *typed = nullptr;

protected:
    void onActivated() override
    {
        ++refreshes;
        if (fail)
            throw FileError(QStringLiteral("A(z) „cimek.txt” fájl nem nyitható meg."));
    }
};

void activate(QWidget *w)
{
    QEvent e(QEvent::WindowActivate);
    QCoreApplication::sendEvent(w, &e);
}

void deactivate(QWidget *w)
{
    QEvent e(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(w, &e);
}

} // namespace

class ScreenConventionsTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    ScreenRegistry registry;

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_screen_conventions"));
        registerAllScreens(registry);
        env->ctx.screens = &registry;
        // An open batch, so the daily items show one.
        env->db.exec(QStringLiteral("INSERT INTO belsorsz (sorszam,kdatum,tartalom,tarolo,lezarva) VALUES "
                                    "('2712','2027. 01. 04.','Vékonybél','K-7','')"));
    }
    void cleanupTestCase() { delete env; }

    void everyScreenNamesAndLabelsItsInputs_data()
    {
        QTest::addColumn<QString>("key");
        QStringList keys = registry.keys();
        keys.sort();
        for (const QString &k : keys)
            QTest::newRow(qPrintable(k)) << k;
    }
    void everyScreenNamesAndLabelsItsInputs()
    {
        QFETCH(QString, key);
        std::unique_ptr<QWidget> screen(registry.create(key, env->ctx, {}));
        QVERIFY(screen);
        QVERIFY2(!screen->objectName().isEmpty(), "the screen itself has no objectName");
        QVERIFY2(!screen->windowTitle().isEmpty(), "the screen has no caption");
        const auto labelled = buddies(screen.get());
        QStringList faults;
        auto describe = [](const QWidget *w) {
            return QStringLiteral("%1 \"%2\"").arg(QString::fromUtf8(w->metaObject()->className()), w->objectName());
        };
        // Inputs with a caption of their own.
        for (QWidget *w : screen->findChildren<QWidget *>()) {
            const bool captioned = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
                qobject_cast<QTextEdit *>(w);
            const bool selfCaptioned = qobject_cast<QAbstractButton *>(w) && !w->inherits("QToolButton");
            if ((!captioned && !selfCaptioned) || isInnerPart(w))
                continue;
            if (w->objectName().isEmpty())
                faults << describe(w) + QStringLiteral(": no objectName");
            if (w->accessibleName().isEmpty() &&
                !(selfCaptioned && !static_cast<QAbstractButton *>(w)->text().isEmpty()))
                faults << describe(w) + QStringLiteral(": no accessible name");
            if (captioned && !labelled.contains(w) && !form::isUncaptioned(w))
                faults << describe(w) + QStringLiteral(": no caption label as buddy");
        }
        for (DataGrid *g : screen->findChildren<DataGrid *>())
            if (g->objectName().isEmpty() || g->accessibleName().isEmpty())
                faults << describe(g) + QStringLiteral(": grid without objectName or accessible name");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // One rule for objectNames (CONTRIBUTING.md): an input is named after what it holds, without
    // a widget suffix; a push button ends in "Button", a grid in "Grid", a group box in "Group".
    // The floor plan's device controls are named after their device ("device_9").
    void everyScreenFollowsTheObjectNameRule_data() { everyScreenNamesAndLabelsItsInputs_data(); }
    void everyScreenFollowsTheObjectNameRule()
    {
        QFETCH(QString, key);
        std::unique_ptr<QWidget> screen(registry.create(key, env->ctx, {}));
        QVERIFY(screen);
        QStringList faults;
        static const QStringList widgetSuffixes{QStringLiteral("Edit"), QStringLiteral("Combo"), QStringLiteral("Box"),
                                                QStringLiteral("Field"), QStringLiteral("Input")};
        for (QWidget *w : screen->findChildren<QWidget *>()) {
            const QString name = w->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || name.startsWith(QLatin1String("device_")) ||
                isInnerPart(w))
                continue;
            QString wanted;
            if (qobject_cast<QPushButton *>(w))
                wanted = QStringLiteral("Button");
            else if (qobject_cast<QTableView *>(w))
                wanted = QStringLiteral("Grid");
            else if (qobject_cast<QGroupBox *>(w))
                wanted = QStringLiteral("Group");
            if (!wanted.isEmpty()) {
                if (!name.endsWith(wanted))
                    faults << QStringLiteral("%1 \"%2\": does not end in %3")
                                  .arg(QString::fromUtf8(w->metaObject()->className()), name, wanted);
                continue;
            }
            const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) ||
                qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QPlainTextEdit *>(w) ||
                qobject_cast<QTextEdit *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w);
            for (const QString &suffix : widgetSuffixes)
                if (input && name.endsWith(suffix))
                    faults << QStringLiteral("%1 \"%2\": an input is named after what it holds, not \"%3\"")
                                  .arg(QString::fromUtf8(w->metaObject()->className()), name, suffix);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Every label a screen shows (filled with data where the test can) is read by a screen reader
    // as the text it shows; a value with a caption is labelled by that caption; a picture label
    // names what it shows.
    void everyShownValueIsReadable_data() { everyScreenNamesAndLabelsItsInputs_data(); }
    void everyShownValueIsReadable()
    {
        QFETCH(QString, key);
        static const QHash<QString, Filling> filled = fillings();
        const Filling filling = filled.value(key);
        env->dialogs.clear();
        std::unique_ptr<QWidget> screen(registry.create(key, env->ctx, filling.args));
        QVERIFY(screen);
        if (filling.fill)
            filling.fill(screen.get());
        const auto labelled = buddies(screen.get());
        QStringList faults;
        int values = 0;
        for (QLabel *l : screen->findChildren<QLabel *>()) {
            if (isInnerPart(l) || !l->isVisibleTo(screen.get()))
                continue;
            const QString where = QStringLiteral("QLabel \"%1\" (%2)").arg(l->objectName(), l->text());
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(l);
            if (!iface) {
                faults << where + QStringLiteral(": no accessible interface");
                continue;
            }
            const QString name = iface->text(QAccessible::Name);
            if (l->text().isEmpty() && !l->pixmap().isNull()) {
                if (name.isEmpty())
                    faults << where + QStringLiteral(": a picture without a name");
                continue;
            }
            // An empty label is read by its caption instead (Qt's fallback); nothing is shown.
            if (!l->text().isEmpty() && name != shownText(l))
                faults << where + QStringLiteral(": read as \"%1\"").arg(name);
            const QLabel *caption = labelled.value(l);
            if (!caption)
                continue;
            if (!l->text().trimmed().isEmpty())
                ++values;
            bool tied = false;
            for (const auto &relation : iface->relations(QAccessible::Label))
                tied = tied || relation.first->object() == caption;
            if (!tied)
                faults << where + QStringLiteral(": not labelled by its caption \"%1\"").arg(caption->text());
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        if (filling.fill || !filling.args.isEmpty())
            QVERIFY2(values > 0, qPrintable(QStringLiteral("a filled screen shows %1 captioned values").arg(values)));
    }

    // A value label follows its value: the name a screen reader reads changes with the text, and
    // its caption stays tied to it.
    void valueLabelIsReadAsItsValue()
    {
        QWidget w;
        auto *grid = new QGridLayout(&w);
        QLabel *value = form::valueLabel(&w, QStringLiteral("keyValue"), {.bold = true});
        QLabel *caption = form::addRow(grid, 0, 0, QStringLiteral("Sorszám / INTRA:"), value);
        value->setText(QStringLiteral("INTRA.EU.123"));
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(value);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("INTRA.EU.123"));
        value->setText(QStringLiteral("INTRA.EU.124"));
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("INTRA.EU.124"));
        const auto relations = iface->relations(QAccessible::Label);
        QCOMPARE(relations.size(), 1);
        QCOMPARE(relations.first().first->object(), caption);
        QCOMPARE(relations.first().first->text(QAccessible::Name), QStringLiteral("Sorszám / INTRA:"));
        QVERIFY(value->font().bold());
        QVERIFY(value->textInteractionFlags() & Qt::TextSelectableByMouse);
        // A value without a caption keeps its value as its name; the given text describes it.
        QLabel *alone = form::valueLabel(&w, QStringLiteral("bigSerial"));
        form::uncaptioned(alone, QStringLiteral("Sorszám"));
        alone->setText(QStringLiteral("2712"));
        QCOMPARE(QAccessible::queryAccessibleInterface(alone)->text(QAccessible::Name), QStringLiteral("2712"));
        QCOMPARE(QAccessible::queryAccessibleInterface(alone)->text(QAccessible::Description),
                 QStringLiteral("Sorszám"));
    }

    // Every screen's date pickers take typed dates (ui/date_edit.h), and no editable drop-down
    // completes or re-spells what is typed (ui/typed_combo.h).
    void everyScreenKeepsWhatIsTyped_data() { everyScreenNamesAndLabelsItsInputs_data(); }
    void everyScreenKeepsWhatIsTyped()
    {
        QFETCH(QString, key);
        std::unique_ptr<QWidget> screen(registry.create(key, env->ctx, {}));
        QVERIFY(screen);
        QStringList faults;
        for (QDateEdit *d : screen->findChildren<QDateEdit *>())
            if (!qobject_cast<DateEdit *>(d))
                faults << d->objectName() + QStringLiteral(": a date picker that does not take typed dates");
        for (QComboBox *c : screen->findChildren<QComboBox *>()) {
            const QCompleter *completer = c->isEditable() ? c->completer() : nullptr;
            if (completer &&
                (completer->completionMode() == QCompleter::InlineCompletion ||
                 completer->caseSensitivity() != Qt::CaseSensitive))
                faults << c->objectName() + QStringLiteral(": a drop-down that completes or re-spells typed text");
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // The form builder gives each input what the conventions ask.
    void formBuilderLabelsInputs()
    {
        QWidget w;
        auto *grid = new QGridLayout(&w);
        QLineEdit *serial = form::lineEdit(&w, QStringLiteral("serial"), {.readOnly = true, .red = true});
        QLabel *label = form::addRow(grid, 0, 0, QStringLiteral("Sorszám:"), serial);
        QCOMPARE(label->buddy(), serial);
        QCOMPARE(serial->accessibleName(), QStringLiteral("Sorszám"));
        QVERIFY(serial->isReadOnly());
        QCOMPARE(serial->palette().color(QPalette::Text), QColor(Qt::red));
        QCheckBox *box = form::checkBox(&w, QStringLiteral("Bérvágás"), QStringLiteral("contract"));
        QCOMPARE(box->accessibleName(), QStringLiteral("Bérvágás"));
        QComboBox *combo = form::comboBox(&w, QStringLiteral("plate"));
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
    }

    // Activation refreshes once per return from another window; returning from the screen's own
    // dialog is not an activation; a failing refresh is reported once, and typed text stays.
    void activationRefreshesButNeverLoopsOrWipes()
    {
        env->dialogs.clear();
        ActivationProbe probe(env->ctx);
        probe.show();
        probe.typed->setText(QStringLiteral("félig beírt"));
        const int before = probe.refreshes;
        activate(&probe);
        QCOMPARE(probe.refreshes, before + 1);

        // A modal dialog of the screen takes the focus and is closed: no refresh.
        {
            QDialog dialog(&probe);
            dialog.setModal(true);
            dialog.show();
            QCOMPARE(QApplication::activeModalWidget(), &dialog);
            deactivate(&probe);
            dialog.close();
        }
        activate(&probe);
        QCOMPARE(probe.refreshes, before + 1);

        // Another window took the focus: refresh.
        deactivate(&probe);
        activate(&probe);
        QCOMPARE(probe.refreshes, before + 2);

        // A failing refresh: one message, however often the window becomes active.
        probe.fail = true;
        for (int i = 0; i < 3; ++i) {
            deactivate(&probe);
            activate(&probe);
        }
        QCOMPARE(env->dialogs.errors.size(), 1);
        QVERIFY(env->dialogs.errors.first().contains(QStringLiteral("cimek.txt")));
        // Once it works again, a later failure is reported again.
        probe.fail = false;
        deactivate(&probe);
        activate(&probe);
        probe.fail = true;
        deactivate(&probe);
        activate(&probe);
        QCOMPARE(env->dialogs.errors.size(), 2);
        QCOMPARE(probe.typed->text(), QStringLiteral("félig beírt"));
    }

    // onEvent hands the signal's arguments to the handler and shows an error once; the grid signals
    // only rows of its model.
    void eventsForwardArgumentsAndGridSignalsValidRows()
    {
        env->dialogs.clear();
        ActivationProbe probe(env->ctx);
        ResultModel model;
        env->db.fill(model, QStringLiteral("SELECT 'a' AS betu UNION ALL SELECT 'b'"));
        DataGrid *grid = form::grid(&probe, QStringLiteral("letters"), &model);
        grid->resize(300, 200);
        probe.resize(400, 300);
        probe.show();
        QVERIFY(QTest::qWaitForWindowExposed(&probe));
        QList<int> rows;
        vz::onEvent(env->ctx, &probe, grid, &DataGrid::rowClicked, [&](int row) {
            rows << row;
            if (row == 1)
                throw Error(QStringLiteral("hibás sor"));
        });
        clickRow(grid, 0);
        clickRow(grid, 1);
        QCOMPARE(rows, (QList<int>{0, 1}));
        QCOMPARE(env->dialogs.errors, QStringList{QStringLiteral("hibás sor")});
        // A click below the last row is no row at all.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, grid->viewport()->height() - 3));
        QCOMPARE(rows.size(), 2);
        QSignalSpy changed(grid, &DataGrid::currentRowChanged);
        env->db.fill(model, QStringLiteral("SELECT 'c' AS betu LIMIT 0"));
        QVERIFY(changed.isEmpty() || changed.last().first().toInt() >= 0);
    }
};

QTEST_MAIN(ScreenConventionsTest)
#include "test_screen_conventions.moc"
