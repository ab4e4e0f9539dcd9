// Every slaughter screen, made as the ribbon makes it: each input and button has an English
// objectName and an accessible name, and each input its caption label as buddy, whose text names
// it; only inputs without a caption on the screen carry an accessible name alone.
#include "slaughter/slaughter_screens.h"
#include "support/test_db.h"
#include "ui/data_grid.h"
#include "ui/screen_keys.h"
#include "ui/screen_registry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

using namespace vz;
using namespace vz::test;

namespace {

// Qt's own parts of a control (the edit inside a combo box or a date picker, the calendar pop-up,
// a grid's corner button).
bool partOfAControl(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QCalendarWidget *>(p) || qobject_cast<const QAbstractItemView *>(p))
            return true;
    return false;
}

bool isInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QComboBox *>(w) ||
        qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QPlainTextEdit *>(w);
}

QString withoutColon(QString text)
{
    text = text.trimmed();
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

} // namespace

class SlaughterScreensTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    ScreenRegistry registry;

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_slaughter_screens"));
        registerSlaughterScreens(registry);
    }
    void cleanupTestCase() { delete env; }

    void inputsAreNamedAndCaptioned_data()
    {
        QTest::addColumn<QString>("key");
        // Inputs the screen shows without a caption of their own, by objectName.
        QTest::addColumn<QStringList>("uncaptioned");
        using namespace screen_keys;
        QTest::newRow("recording") << QString(SlaughterRecording) << QStringList{};
        QTest::newRow("posting") << QString(SlaughterPosting) << QStringList{"date"};
        QTest::newRow("tracking") << QString(SlaughterTracking) << QStringList{};
        QTest::newRow("lists") << QString(SlaughterLists) << QStringList{"day", "month", "year", "yearPerDay"};
        QTest::newRow("weekend") << QString(SlaughterWeekend) << QStringList{};
        QTest::newRow("statistics") << QString(SlaughterStatistics) << QStringList{"class"};
    }
    void inputsAreNamedAndCaptioned()
    {
        QFETCH(QString, key);
        QFETCH(QStringList, uncaptioned);
        QVERIFY(registry.has(key));
        std::unique_ptr<QWidget> screen(registry.create(key, env->ctx));
        QVERIFY(screen);

        QHash<const QWidget *, const QLabel *> captionOf;
        for (const QLabel *label : screen->findChildren<QLabel *>())
            if (label->buddy())
                captionOf.insert(label->buddy(), label);

        int inputs = 0;
        for (QWidget *w : screen->findChildren<QWidget *>()) {
            const bool input = isInput(w);
            if (partOfAControl(w) || !(input || qobject_cast<QAbstractButton *>(w) || qobject_cast<DataGrid *>(w)))
                continue;
            const QString what =
                QStringLiteral("%1 %2").arg(QString::fromUtf8(w->metaObject()->className()), w->objectName());
            QVERIFY2(!w->objectName().isEmpty(), qPrintable(what + " has no objectName"));
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(what + " has no accessible name"));
            if (!input)
                continue;
            ++inputs;
            const QLabel *caption = captionOf.value(w);
            if (uncaptioned.contains(w->objectName())) {
                QVERIFY2(!caption, qPrintable(what + " has a caption after all"));
                continue;
            }
            QVERIFY2(caption, qPrintable(what + " has no caption label"));
            QCOMPARE(w->accessibleName(), withoutColon(caption->text()));
        }
        QVERIFY(inputs > 0);
    }
};

QTEST_MAIN(SlaughterScreensTest)
#include "test_slaughter_screens.moc"
