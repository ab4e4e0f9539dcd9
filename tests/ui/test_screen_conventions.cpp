// Every registered screen follows the screen conventions: each input can be found by its English
// objectName, has a caption label as its buddy and an accessible name (screen readers and the
// black-box tests rely on them); and the Screen base's rules for activation and events.
#include "app/all_screens.h"
#include "data/result_model.h"
#include "support/screen_fixture.h"
#include "support/test_db.h"
#include "ui/date_edit.h"
#include "ui/form.h"
#include "ui/screen.h"
#include "ui/screen_registry.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QtTest>

using namespace vz;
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
