// Statements run again with other values give their own rows, also after the connection was
// replaced and when a model's signals run the same statement while it is being read.
#include "data/database.h"
#include "data/result_model.h"
#include "support/test_db.h"

#include <QtTest>

using namespace vz;
using namespace vz::test;

// Runs the same SQL text again and again with changing bound values and checks that the rows
// belong to the values of that run. The slots share one TestEnv and the three rows inserted by
// initTestCase; nothing resets them between slots, so a slot must not change kod or beszallito.
// The one UPDATE touches helyseg, which no SELECT here reads.
class StatementReuseTest : public QObject {
    Q_OBJECT
    TestEnv *env = nullptr;
    const QString byCode = QStringLiteral("SELECT beszallito FROM bervagas WHERE kod = :pkod");

private slots:
    void initTestCase()
    {
        env = new TestEnv(QStringLiteral("t_statement_reuse"));
        env->db.exec(
            QStringLiteral("INSERT INTO bervagas (kod, beszallito) VALUES ('1', 'Kiss János'), ('2', 'Nagy Éva'), "
                           "('2', 'Tóth Béla')"));
    }
    void cleanupTestCase() { delete env; }

    void sameStatementOtherValues()
    {
        // The later rounds repeat texts that have already run. Within a round the value goes from
        // 1 to 2 to 9, and 9 matches no row, so a value or row left from an earlier run would
        // show.
        for (int round = 0; round < 3; ++round) {
            QCOMPARE(env->db.scalar(byCode, {{QStringLiteral("pkod"), QStringLiteral("1")}}).toString(),
                     QStringLiteral("Kiss János"));
            ResultModel m;
            env->db.fill(m, byCode + QStringLiteral(" ORDER BY beszallito"),
                         {{QStringLiteral("pkod"), QStringLiteral("2")}});
            QCOMPARE(m.rowCount(), 2);
            QCOMPARE(m.text(1, 0), QStringLiteral("Tóth Béla"));
            QVERIFY(!env->db.scalar(byCode, {{QStringLiteral("pkod"), QStringLiteral("9")}}).isValid());
            // The count is of rows changed, not matched: round 0 sets helyseg on both rows with
            // kod 2, later rounds find Makó already there and get 0.
            QCOMPARE(env->db.exec(QStringLiteral("UPDATE bervagas SET helyseg = :phely WHERE kod = :pkod"),
                                  {{QStringLiteral("phely"), QStringLiteral("Makó")},
                                   {QStringLiteral("pkod"), QStringLiteral("2")}}),
                     round == 0 ? 2 : 0);
        }
    }

    void afterTheConnectionWasReplaced()
    {
        QCOMPARE(env->db.scalar(byCode, {{QStringLiteral("pkod"), QStringLiteral("1")}}).toString(),
                 QStringLiteral("Kiss János"));
        // The connection reports its own id and the admin call kills it, so the next query meets a
        // dead connection after the text has already run on it.
        TestServer::adminExec(
            QStringLiteral("KILL %1").arg(env->db.scalar(QStringLiteral("SELECT CONNECTION_ID()")).toString()));
        QCOMPARE(env->db.scalar(byCode, {{QStringLiteral("pkod"), QStringLiteral("1")}}).toString(),
                 QStringLiteral("Kiss János"));
    }

    void sameStatementWhileItIsRead()
    {
        // A view reacting to the reset runs the same statement with another value.
        ResultModel outer, inner;
        connect(&outer, &ResultModel::modelAboutToBeReset, this, [&] {
            // The guard keeps it to one inner fill, however often outer is reset.
            if (inner.rowCount() == 0)
                env->db.fill(inner, byCode, {{QStringLiteral("pkod"), QStringLiteral("1")}});
        });
        env->db.fill(outer, byCode, {{QStringLiteral("pkod"), QStringLiteral("2")}});
        QCOMPARE(outer.rowCount(), 2);
        QCOMPARE(inner.rowCount(), 1);
        QCOMPARE(inner.text(0, 0), QStringLiteral("Kiss János"));
    }

    void equalTextsDownAColumnStayIndependent()
    {
        ResultModel m;
        env->db.fill(m, QStringLiteral("SELECT kod, beszallito FROM bervagas WHERE kod <> :pkod ORDER BY ID"),
                     {{QStringLiteral("pkod"), QStringLiteral("1")}});
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.text(0, 0), QStringLiteral("2"));
        QCOMPARE(m.text(1, 0), QStringLiteral("2"));
        QCOMPARE(m.text(0, 1), QStringLiteral("Nagy Éva"));
        QCOMPARE(m.text(1, 1), QStringLiteral("Tóth Béla"));
    }
};

QTEST_GUILESS_MAIN(StatementReuseTest)
#include "test_statement_reuse.moc"
