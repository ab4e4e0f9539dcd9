#pragma once
// Every statement of the food-safety screens: stunning equipment checks (`kabito`),
// confiscations (`kobzas`) and packaging material purchases (`csomagolo`).
#include <QString>
#include <QVariant>

namespace vz {

class Database;
class FillTarget;
class ResultModel;

} // namespace vz

namespace vz::foodsafety {

struct StunningCheck {
    QString datum; // "YYYY-MM-DD"
    QString frekvencia;
    QString feszultseg;
    QString aramer;
    QString fenyhang;
    QString kabmertek;
};

struct Confiscation {
    QString datum; // "YYYY-MM-DD"
    QString okod;
    QString sorintra;
    QString leiras;
    QString db;
};

struct PackagingPurchase {
    QString datum; // "YYYY-MM-DD"
    QString szamlaszam;
    QString megnev;
    QString mennyiseg;
    QString kg;
    QString kod;
};

struct PackagingTotals {
    QVariant pieces; // SUM(mennyiseg): null when nothing was bought
    QVariant kg; // SUM(kg)
};

class FoodSafetyStore {
public:
    explicit FoodSafetyStore(Database &db) : m_db(db) {}

    static constexpr auto stunningTable = "kabito";
    static constexpr auto packagingTable = "csomagolo";

    void recordStunningCheck(const StunningCheck &c);
    // The checks from `from` to `to` as typed (compared as text, both ends included), newest first.
    void stunningChecksBetween(ResultModel &model, const QString &from, const QString &to);

    void recordConfiscation(const Confiscation &c);
    void confiscations(FillTarget model);
    void confiscationsBetween(ResultModel &model, const QString &from, const QString &to);

    // Stores a purchase; a lot code another purchase already has is refused (duplicateLotCodeText)
    // and nothing is stored. Two workstations storing one code at once store it once: the other
    // is refused.
    void recordPackaging(const PackagingPurchase &p);
    // Inside the caller's transaction: throws Error(duplicateLotCodeText) when a purchase other
    // than `exceptId` (null: none) has the lot code, compared as the column compares (case and
    // trailing blanks aside). The rows of that code are locked until the transaction ends. An empty
    // code is no code and is not checked. Purchases stored before this rule may share a code;
    // they stay as they are.
    void requireFreeLotCode(const QString &kod, const QVariant &exceptId);
    static QString duplicateLotCodeText(const QString &kod);
    // Purchases of one material in a period (both ends included), newest first, and their totals.
    void packagingOfMaterial(ResultModel &model, const QString &material, const QString &from, const QString &to);
    PackagingTotals packagingTotals(const QString &material, const QString &from, const QString &to);
    // Every purchase by lot code, descending.
    void allPackaging(ResultModel &model);

private:
    Database &m_db;
};

} // namespace vz::foodsafety
