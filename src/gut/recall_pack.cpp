/*
 * Collects the recall data of one batch from GutStore into a RecallChain and writes that chain out
 * as a PDF and a workbook. readRecallChain has to fill the chain first: saveRecallPack runs no
 * query of its own, so both files are made from the same rows.
 */
#include "gut/recall_pack.h"
#include "data/database.h"
#include "data/errors.h"
#include "print/print_output.h"
#include "spreadsheet/xlsx_writer.h"
#include "ui/report_preview.h"
#include "ui/screen_context.h"

namespace vz::gut {

void readRecallChain(GutStore &store, const QString &serial, RecallChain &chain)
{
    const std::optional<Batch> batch = store.batch(serial);
    if (!batch)
        throw Error(QStringLiteral("Nincs „%1” sorszámú tároló.").arg(serial.trimmed()));
    chain.batch = *batch;
    // From here on the queries use the serial as the found batch stores it, not the text the
    // caller passed.
    chain.days = store.recallDays(batch->sorszam);
    std::vector<QVariant> cells;
    // The table has a single column, so each day is one cell and one row: three days give three
    // rows.
    for (const QString &d : chain.days)
        cells.emplace_back(d);
    chain.dayTable.setRows({QStringLiteral("tdatum")}, std::move(cells));
    store.recallDeliveries(chain.deliveries, batch->sorszam);
    store.recallBatches(chain.batches, batch->sorszam);
}

QStringList saveRecallPack(const ScreenContext &ctx, const RecallChain &chain, const QString &base)
{
    const QString pdf = base + QStringLiteral(".pdf");
    const QString xlsx = base + QStringLiteral(".xlsx");
    const Batch &b = chain.batch;
    const QString days = chain.days.join(QStringLiteral(", "));
    // The deliveries are the report's main rows and the batches go along as a second set. The
    // function answers the template's variables by name from its own copies of the batch and the
    // day list, and returns nullopt for a name it does not know.
    saveReportPdf(
        ctx, recallTemplate, chain.deliveries,
        [b, days](const QString &name) -> std::optional<QString> {
            if (name == QLatin1String("sorszam"))
                return b.sorszam;
            if (name == QLatin1String("tartalom"))
                return b.tartalom;
            if (name == QLatin1String("tarolo"))
                return b.tarolo;
            if (name == QLatin1String("kdatum"))
                return b.kdatum;
            if (name == QLatin1String("lezarva"))
                return b.lezarva;
            if (name == QLatin1String("napok"))
                return days;
            return std::nullopt;
        },
        pdf, &chain.batches);
    writeXlsx(xlsx,
              {XlsxSheet{&chain.dayTable, QStringLiteral("Vágási napok")},
               XlsxSheet{&chain.deliveries, QStringLiteral("Beszállítások")},
               XlsxSheet{&chain.batches, QStringLiteral("Tárolók és vevők")}});
    return {pdf, xlsx};
}

} // namespace vz::gut
