#pragma once
// The statements of the delivery reports: the delivery questions ("Statisztikák"), the monthly
// goods-turnover statement (1099), the infected-area and authority notification reports, the two
// traceability views and the daily head-count balance. Values are always bound; the texts are fixed.
#include "data/database.h"
#include "intake/head_count_balance.h"

#include <QString>
#include <QStringList>

namespace vz {

class FillTarget;
class ResultModel;

} // namespace vz

namespace vz::intake {

// The questions of the delivery statistics, in the order the screen offers them.
enum class DeliveryQuestion {
    Date,
    Breeder,
    Plate,
    SerialOrIntra,
    Integrator,
    Locality,
    ContractSlaughter,
    Household
};

class DeliveryReportsStore {
public:
    explicit DeliveryReportsStore(Database &db) : m_db(db) {}

    // Delivery questions -----------------------------------------------------------------------
    // "Dátum", "Tenyésztő", ... in DeliveryQuestion order.
    static QStringList questionCaptions();
    // The report template of a question ("beszall_datum.lrf", ...).
    static QString questionTemplate(DeliveryQuestion question);
    // Whether the question filters by the year choice too ("Dátum" does not).
    static bool usesYear(DeliveryQuestion question);
    // The deliveries and the grouped summary of a question. text: the search text (a "%" is
    // added; its own "%" and "_" are wildcards, a backslash matches itself); yearPrefix: "20" for
    // every year or a year such as "2023" (a "%" is added).
    void questionDeliveries(FillTarget model, DeliveryQuestion question, const QString &text, const QString &yearPrefix,
                            bool ascending);
    void questionSummary(FillTarget model, DeliveryQuestion question, const QString &text, const QString &yearPrefix,
                         bool ascending);
    // The statement texts, for the benchmarks.
    static QString questionDeliveriesSql(DeliveryQuestion question, bool ascending);
    static QString questionSummarySql(DeliveryQuestion question, bool ascending);
    static Params questionParams(DeliveryQuestion question, const QString &text, const QString &yearPrefix);

    // Monthly goods turnover (1099) ------------------------------------------------------------
    // Own purchases directly from producers in a period, by county and then date.
    void turnover(FillTarget model, const QString &period);

    // Infected areas and the authority notification --------------------------------------------
    // Every delivery from an infected area with a certificate, newest first; within a range of
    // "YYYY-MM-DD" dates when both are given.
    void infectedAreaDeliveries(FillTarget model);
    void infectedAreaDeliveries(FillTarget model, const QString &from, const QString &to);
    // Their head count: null (shown empty) when there is none.
    QVariant infectedAreaTotal();
    QVariant infectedAreaTotal(const QString &from, const QString &to);
    // The deliveries of a range reshaped for the authority's delivery notification: the newest day
    // first, a day's deliveries in the order they were recorded.
    void authorityNotification(FillTarget model, const QString &from, const QString &to);
    // Its statement as it runs on this database (the date index is named where the schema has it).
    QString authorityNotificationSql();

    // Traceability -----------------------------------------------------------------------------
    // The deliveries that arrived in a period, newest first.
    void intakeTrace(ResultModel &model, const QString &period);
    // One row per slaughter record of a delivery that arrived in the period: the delivery's
    // columns and the record's. A record belongs to the delivery of its key and arrival date.
    void slaughterTrace(ResultModel &model, const QString &period);
    static QString intakeTraceSql();
    static QString slaughterTraceSql();

    // Daily head-count balance -----------------------------------------------------------------
    // Reads what the balance of the days from..to ("YYYY-MM-DD", both included) needs.
    BalanceInput balanceInput(const QString &from, const QString &to);

private:
    Database &m_db;
};

} // namespace vz::intake
