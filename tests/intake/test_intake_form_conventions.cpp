// Every control of the intake screens can be found and read out: an objectName, an accessible
// name, and for typed inputs a caption label set as buddy.
#include "intake/authority_report_screen.h"
#include "intake/daily_balance_screen.h"
#include "intake/delivery_browser_screen.h"
#include "intake/delivery_sheet_screen.h"
#include "intake/delivery_statistics_screen.h"
#include "intake/infected_areas_screen.h"
#include "intake/intake_screen.h"
#include "intake/shipment_weights_screen.h"
#include "intake/supplier_screen.h"
#include "intake/traceability_screen.h"
#include "intake/traces_mail_screen.h"
#include "intake/turnover_screen.h"
#include "support/test_db.h"
#include "ui/data_grid.h"
#include "ui/report_preview.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <functional>
#include <memory>

using namespace vz;
using namespace vz::intake;
using namespace vz::test;

using ScreenMaker = std::function<QWidget *(ScreenContext &)>;
// QTest::addColumn and QFETCH carry values through QVariant, so the std::function type has to be
// declared as a metatype before the first table uses it.
Q_DECLARE_METATYPE(ScreenMaker)

class IntakeFormConventionsTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;

    // Inputs the user types into or picks from.
    static bool isTypedInput(QWidget *w)
    {
        // Date and number fields need no entry of their own, since QDateEdit and QSpinBox both
        // derive from QAbstractSpinBox.
        return qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) ||
            qobject_cast<QPlainTextEdit *>(w);
    }
    // The line edit of a combo box, a grid's corner button, the page buttons of an embedded report
    // view and the like belong to that control.
    static bool isPartOfAControl(QWidget *w, QWidget *screen)
    {
        // The walk starts at the parent, so a combo box does not count as part of itself, and it
        // stops at the screen, so nothing above the screen matters. The line edit inside an
        // editable combo box meets that combo box on the way up and gives true; a grid lying in a
        // plain frame reaches the screen and gives false.
        for (QWidget *p = w->parentWidget(); p && p != screen; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView *>(p) || qobject_cast<QComboBox *>(p) || qobject_cast<ReportView *>(p) ||
                qobject_cast<QAbstractSpinBox *>(p) || qobject_cast<QPlainTextEdit *>(p))
                return true;
        return false;
    }

private slots:
    void initTestCase() { env = new TestEnv(QStringLiteral("t_intake_form_conventions")); }
    void cleanupTestCase() { delete env; }

    // Each row holds a maker rather than a finished screen, so the widget is built inside the test
    // function and lives for that row alone.
    void everyControlIsNamedAndCaptioned_data()
    {
        QTest::addColumn<ScreenMaker>("make");
        QTest::addColumn<QStringList>("uncaptioned"); // typed inputs without a caption of their own
        QTest::newRow("registration") << ScreenMaker([](ScreenContext &c) { return new IntakeScreen(c); })
                                      << QStringList();
        QTest::newRow("delivery sheet") << ScreenMaker([](ScreenContext &c) { return new DeliverySheetScreen(c); })
                                        << QStringList();
        QTest::newRow("delivery browser")
            << ScreenMaker([](ScreenContext &c) { return new DeliveryBrowserScreen(c, "2021"); }) << QStringList();
        QTest::newRow("suppliers") << ScreenMaker([](ScreenContext &c) { return new SupplierScreen(c); })
                                   << QStringList();
        QTest::newRow("shipment weights")
            << ScreenMaker([](ScreenContext &c) { return new ShipmentWeightsScreen(c); }) << QStringList();
        // The name listed here is an exemption that has to stay true: the row also fails once
        // messageBody does get a caption.
        QTest::newRow("traces mail") << ScreenMaker([](ScreenContext &c) { return new TracesMailScreen(c); })
                                     << QStringList{"messageBody"};
        QTest::newRow("delivery statistics")
            << ScreenMaker([](ScreenContext &c) { return new DeliveryStatisticsScreen(c); }) << QStringList{"search"};
        QTest::newRow("turnover") << ScreenMaker([](ScreenContext &c) { return new TurnoverScreen(c); })
                                  << QStringList();
        QTest::newRow("infected areas") << ScreenMaker([](ScreenContext &c) { return new InfectedAreasScreen(c); })
                                        << QStringList();
        QTest::newRow("authority report")
            << ScreenMaker([](ScreenContext &c) { return new AuthorityReportScreen(c); }) << QStringList();
        QTest::newRow("slaughter traceability") << ScreenMaker([](ScreenContext &c) {
            return new TraceabilityScreen(c, TraceabilityScreen::Kind::Slaughter);
        }) << QStringList();
        QTest::newRow("daily balance") << ScreenMaker([](ScreenContext &c) { return new DailyBalanceScreen(c); })
                                       << QStringList();
    }
    void everyControlIsNamedAndCaptioned()
    {
        QFETCH(ScreenMaker, make);
        QFETCH(QStringList, uncaptioned);
        // The unique_ptr deletes the screen on an early return too, which is how a failed QVERIFY2
        // leaves the function. The screen is not shown, as findChildren also finds the children of
        // a hidden widget.
        std::unique_ptr<QWidget> screen(make(env->ctx));
        // Keyed by the captioned control; labels without a buddy are left out. Later checks ask
        // just whether a control is a key here.
        QHash<QWidget *, QLabel *> captions;
        for (QLabel *l : screen->findChildren<QLabel *>())
            if (l->buddy())
                captions.insert(l->buddy(), l);

        int controls = 0;
        for (QWidget *w : screen->findChildren<QWidget *>()) {
            const bool typed = isTypedInput(w);
            // Labels, frames and other containers are passed over. Buttons and grids go on to the
            // name checks but, not being typed inputs, skip the caption check.
            if (!typed && !qobject_cast<QAbstractButton *>(w) && !qobject_cast<DataGrid *>(w))
                continue;
            // Has to come before the name checks, because inner widgets that Qt creates itself
            // would otherwise be held to the rules for the screen's own controls.
            if (isPartOfAControl(w, screen.get()))
                continue;
            const QString what = QString("%1 '%2'").arg(w->metaObject()->className(), w->objectName());
            QVERIFY2(!w->objectName().isEmpty(), qPrintable(what + " has no objectName"));
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(what + " has no accessible name"));
            ++controls;
            if (typed) {
                // Comparing two bools with != demands that exactly one holds: captioned, or listed
                // as uncaptioned. For messageBody without a caption this is false != true and
                // passes; with a caption it is true != true and fails.
                QVERIFY2(captions.contains(w) != uncaptioned.contains(w->objectName()),
                         qPrintable(what + (captions.contains(w) ? " has a caption" : " has no caption")));
            }
        }
        // Without this count a screen on which the loop finds no controls would pass without a
        // single check.
        QVERIFY(controls > 0);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(IntakeFormConventionsTest)
#include "test_intake_form_conventions.moc"
