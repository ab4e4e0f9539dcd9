/*
 * Stores import lines one by one as suppliers and returns how many were stored.
 */
#include "data/errors.h"
#include "intake/intake_store.h"
#include "intake/supplier_import.h"

// Kept apart from the file reading in supplier_import.cpp, which needs no database.
namespace vz::intake {

int uploadSuppliers(IntakeStore &store, SupplierTable table, const QStringList &lines,
                    const std::function<bool(int done)> &progress)
{
    int done = 0;
    for (const QString &line : lines) {
        const QStringList fields = importFields(line);
        if (fields.size() < 4)
            throw Error(QStringLiteral("A(z) %1. sorban négynél kevesebb mező van (kód;név;helység;megye), "
                                       "a feltöltés ennél a sornál megállt. Az előző %2 sor rögzítve.")
                            .arg(done + 1)
                            .arg(done));
        store.addSupplier(table, SupplierRow{fields.at(0), fields.at(1), fields.at(2), fields.at(3)});
        ++done;
        // Asked after storing, so a stop still counts the current line.
        if (progress && !progress(done))
            break;
    }
    return done;
}

} // namespace vz::intake
