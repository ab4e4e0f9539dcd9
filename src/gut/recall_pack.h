#pragma once
// The recall chain of one batch and its pack for the authority: the batch's slaughter days, the
// deliveries slaughtered on those days, and every batch (this one and those sharing a day) with
// its buyer and delivery date, saved as one PDF report and one .xlsx workbook with a sheet per level.
#include "data/result_model.h"
#include "gut/gut_store.h"

#include <QString>
#include <QStringList>

namespace vz {
struct ScreenContext;
}

namespace vz::gut {

struct RecallChain {
    Batch batch; // the batch traced
    QStringList days; // its slaughter days, oldest first
    ResultModel dayTable; // the same days as a table (tdatum), for the workbook
    ResultModel deliveries; // datum,sorsz_intra,kod,tenyeszet,cim,kitkod,db
    ResultModel batches; // sorszam,tartalom,tarolo,lezarva,cimzett,kidatum
};

// Reads the chain of the batch with this serial; throws vz::Error when no batch has it.
void readRecallChain(GutStore &store, const QString &serial, RecallChain &chain);

// The report template of the pack's PDF.
inline const QString recallTemplate = QStringLiteral("visszahivas.lrf");

// Writes `<base>.pdf` (through the report template) and `<base>.xlsx` (sheets "Vágási napok",
// "Beszállítások", "Tárolók és vevők"); base is a path without extension. Returns both paths.
QStringList saveRecallPack(const ScreenContext &ctx, const RecallChain &chain, const QString &base);

} // namespace vz::gut
