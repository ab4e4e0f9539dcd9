// The typed inputs of every screen driven with real key and mouse events. The date picker
// (ui/date_edit.h): a click into a section and typing replaces that section, a whole typed date is
// taken in each form the users type, and a text that is no date is refused with the message while
// the date stays. The editable drop-downs (ui/typed_combo.h): what is typed is what they hold.
#include "data/database.h"
#include "support/recording_dialogs.h"
#include "support/screen_fixture.h"
#include "ui/date_edit.h"
#include "ui/date_range.h"
#include "ui/form.h"
#include "ui/list_file.h"
#include "ui/screen.h"
#include "ui/typed_combo.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace vz;
using namespace vz::test;

class TypedInputsTest : public QObject {
    Q_OBJECT
    Database db{QStringLiteral("t_date_edit")}; // never opened: the screen needs one to be made
    RecordingDialogs dialogs;
    ScreenContext ctx{db, dialogs};
    Screen *screen = nullptr;
    QDateEdit *edit = nullptr; // as the form builder makes it
    QPushButton *next = nullptr; // somewhere to go with the mouse

    QLineEdit *text() { return edit->findChild<QLineEdit *>(); }

    void clickInto(int index) { clickIntoText(text(), index); }

private slots:
    void init()
    {
        dialogs.clear();
        screen = new Screen(ctx, QStringLiteral("Próba"));
        auto *lay = new QVBoxLayout(screen);
        edit = form::dateEdit(screen, QStringLiteral("day"));
        next = form::button(screen, QStringLiteral("Tovább"), QStringLiteral("next"));
        lay->addWidget(edit);
        lay->addWidget(next);
        edit->setDate(QDate(2027, 5, 1));
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen));
    }
    void cleanup() { delete screen; }

    // The fault as found: a click into the year and "2024" typed changed nothing.
    void clickIntoTheYearAndType()
    {
        QCOMPARE(text()->text(), QStringLiteral("2027. 05. 01."));
        clickInto(1);
        QCOMPARE(text()->selectedText(), QStringLiteral("2027"));
        QTest::keyClicks(edit, "2024");
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->date(), QDate(2024, 5, 1));
        // The month and the day the same way.
        clickInto(7);
        QCOMPARE(text()->selectedText(), QStringLiteral("05"));
        QTest::keyClicks(edit, "11");
        clickInto(11);
        QCOMPARE(text()->selectedText(), QStringLiteral("01"));
        QTest::keyClicks(edit, "23");
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->date(), QDate(2024, 11, 23));
        QCOMPARE(dialogs.messages, QStringList{});
    }

    // A whole date typed after a click into the year, or over the whole text, in every form.
    void wholeTypedDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("selectAll");
        QTest::addColumn<QDate>("date");
        for (const bool all : {false, true}) {
            const char *how = all ? "over all" : "after a click";
            QTest::addRow("dots %s", how) << "2024.05.01" << all << QDate(2024, 5, 1);
            QTest::addRow("dots and blanks %s", how) << "2024. 05. 01." << all << QDate(2024, 5, 1);
            QTest::addRow("hyphens %s", how) << "2024-05-01" << all << QDate(2024, 5, 1);
            QTest::addRow("one digit %s", how) << "2023.1.9" << all << QDate(2023, 1, 9);
        }
    }
    void wholeTypedDate()
    {
        QFETCH(QString, typed);
        QFETCH(bool, selectAll);
        QFETCH(QDate, date);
        edit->setDate(QDate(2027, 8, 20));
        clickInto(2);
        if (selectAll)
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        QTest::mouseClick(next, Qt::LeftButton); // leaves the field
        QCOMPARE(edit->date(), date);
        QCOMPARE(text()->text(), date.toString(QStringLiteral("yyyy. MM. dd.")));
        QCOMPARE(dialogs.messages, QStringList{});
        // Enter reads it too.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, "2022-12-31");
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->date(), QDate(2022, 12, 31));
    }

    // A text that is no date: refused with the message, the date as it was.
    void unreadableTextIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("letters") << "tegnap";
        QTest::newRow("no such month") << "2024.13.01";
        QTest::newRow("no such day") << "2024-02-30";
        QTest::newRow("half a date") << "2024.05";
        QTest::newRow("short year") << "24.05.01";
    }
    void unreadableTextIsRefused()
    {
        QFETCH(QString, typed);
        edit->setDate(QDate(2027, 8, 20));
        clickInto(1);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, typed);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->date(), QDate(2027, 8, 20));
        QCOMPARE(text()->text(), QStringLiteral("2027. 08. 20."));
        QCOMPARE(dialogs.messages, QStringList{typedDateTexts::unreadable.arg(typed)});
        // The field goes on working.
        clickInto(1);
        QTest::keyClicks(edit, "2025");
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->date(), QDate(2025, 8, 20));
    }

    // Typing over a date range's pickers; Escape lets go of a typed text.
    void dateRangeTakesTypedDates()
    {
        auto *range = new DateRangePicker(QStringLiteral("-tól:"), QStringLiteral("-ig:"), screen);
        screen->layout()->addWidget(range);
        range->show();
        QVERIFY(qobject_cast<DateEdit *>(range->fromEdit()) && qobject_cast<DateEdit *>(range->toEdit()));
        range->fromEdit()->setFocus();
        QTest::keyClick(range->fromEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(range->fromEdit(), "2024.05.01");
        QTest::keyClick(range->fromEdit(), Qt::Key_Tab); // on to the end date
        QTest::keyClick(range->toEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(range->toEdit(), "2024-05-31");
        QTest::keyClick(range->toEdit(), Qt::Key_Tab);
        QCOMPARE(range->fromText(), QStringLiteral("2024-05-01"));
        QCOMPARE(range->toText(), QStringLiteral("2024-05-31"));

        const QDate before = range->toEdit()->date();
        range->toEdit()->setFocus();
        QTest::keyClick(range->toEdit(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(range->toEdit(), "1999.0");
        QTest::keyClick(range->toEdit(), Qt::Key_Escape);
        QTest::keyClick(range->toEdit(), Qt::Key_Tab);
        QCOMPARE(range->toEdit()->date(), before);
        QCOMPARE(dialogs.messages, QStringList{});
    }

    // An editable drop-down of the form builder, and one filled from a list file: a typed prefix
    // of an item, a text that differs from an item only in case, and a text beside the items
    // stay as typed when the field is left with Tab.
    void comboKeepsTypedText_data()
    {
        QTest::addColumn<bool>("fromListFile");
        QTest::addColumn<QString>("typed");
        for (const bool file : {false, true}) {
            const char *from = file ? "list file" : "form builder";
            QTest::addRow("prefix of an item, %s", from) << file << "5";
            QTest::addRow("prefix of a name, %s", from) << file << "Kov";
            QTest::addRow("another case, %s", from) << file << "kovács béla";
            QTest::addRow("not listed, %s", from) << file << "Szabó";
        }
    }
    void comboKeepsTypedText()
    {
        QFETCH(bool, fromListFile);
        QFETCH(QString, typed);
        const QStringList items{"50", "Kovács Béla", "Kovácsné Kiss Ilona"};
        QComboBox *combo = form::comboBox(screen, QStringLiteral("names"));
        screen->layout()->addWidget(combo);
        combo->show();
        QTemporaryDir dir;
        if (fromListFile) {
            writeListFile(dir.filePath("nevek.txt"), items);
            loadComboFromListFile(combo, dir.filePath("nevek.txt"));
        } else {
            combo->addItems(items);
            combo->setEditText(QString());
        }
        combo->setFocus();
        typeText(combo, typed);
        QCOMPARE(combo->currentText(), typed); // nothing completed while typing
        QTest::keyClick(combo, Qt::Key_Tab);
        QVERIFY(!combo->hasFocus());
        QCOMPARE(combo->currentText(), typed);
        QCOMPARE(combo->lineEdit()->text(), typed);
        // The suggestion is taken only when chosen.
        combo->setFocus();
        combo->lineEdit()->selectAll();
        typeText(combo, "Kovácsn");
        QCOMPARE(combo->currentText(), QStringLiteral("Kovácsn"));
    }

    // The rule the field reads a whole typed date by.
    void readTypedDateRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        const QDate none;
        QTest::newRow("dots") << "2024.05.01" << QDate(2024, 5, 1);
        QTest::newRow("short date form") << "2024. 05. 01." << QDate(2024, 5, 1);
        QTest::newRow("stored form") << "2024-05-01" << QDate(2024, 5, 1);
        QTest::newRow("closing dot") << "2024.05.01." << QDate(2024, 5, 1);
        QTest::newRow("one digit month and day") << "2024.5.1" << QDate(2024, 5, 1);
        QTest::newRow("blanks around") << "  2024 - 5 - 1 " << QDate(2024, 5, 1);
        QTest::newRow("leap day") << "2024.02.29" << QDate(2024, 2, 29);
        QTest::newRow("no leap day") << "2023.02.29" << none;
        QTest::newRow("month 13") << "2024.13.01" << none;
        QTest::newRow("day 0") << "2024.05.00" << none;
        QTest::newRow("mixed separators") << "2024.05-01" << none;
        QTest::newRow("two-digit year") << "24.05.01" << none;
        QTest::newRow("day first") << "01.05.2024" << none;
        QTest::newRow("three-digit day") << "2024.05.011" << none;
        QTest::newRow("no separators") << "20240501" << none;
        QTest::newRow("slashes") << "2024/05/01" << none;
        QTest::newRow("year and month") << "2024-05" << none;
        QTest::newRow("letters") << "május 1" << none;
        QTest::newRow("empty") << "" << none;
    }
    void readTypedDateRule()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(readTypedDate(text), date);
    }
};

QTEST_MAIN(TypedInputsTest)
#include "test_typed_inputs.moc"
