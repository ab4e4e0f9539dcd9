#pragma once
// Pieces the gate log screens share: the hour and minute lists, the "Itt töltött idő: " choice,
// and the bar under a log grid that deletes the selected row by its key and re-reads the log.
#include "gates/gates_store.h"
#include "ui/screen_context.h"

#include <QGroupBox>
#include <QWidget>
#include <functional>

class QButtonGroup;
class QComboBox;

namespace vz {

class DataGrid;
class ResultModel;

namespace gatetexts {
inline const QString deleteQuestion = QStringLiteral("Törli a kijelölt sort?");
inline const QString departureButton = QStringLiteral("Távozás rögzítése");
inline const QString pickLogRow = QStringLiteral("Válassz sort a rögzített adatok közül!");
} // namespace gatetexts

// A drop-down of the given items on its first one. withEmpty puts an empty item first (a
// departure not known yet) and starts on it.
QComboBox *timeList(QWidget *parent, const QString &objectName, const QStringList &items, bool editable,
                    bool withEmpty = false);

// "Itt töltött idő: " with the items "+1 óra" to "+4 óra" (objectNames stay1 to stay4). Choosing
// item n emits chosen(n).
class StayChoice : public QGroupBox {
    Q_OBJECT
public:
    explicit StayChoice(QWidget *parent = nullptr);
    // The chosen item (1 to 4), or 0.
    int current() const;
    // Clears the mark, so the same item can be chosen again.
    void clear();

signals:
    void chosen(int hours);

private:
    QButtonGroup *m_group = nullptr;
};

// The navigator bar of a gate log grid: delete the selected row (after a Yes to "Törli a kijelölt
// sort?") by its key, and refresh. objectNames navDelete and navRefresh.
class LogRowBar : public QWidget {
    Q_OBJECT
public:
    LogRowBar(ScreenContext &ctx, DataGrid *grid, const ResultModel &model, GatesStore &store, GateLog log,
              std::function<void()> reload, QWidget *parent = nullptr);

    void deleteCurrent();
    void refresh();

private:
    ScreenContext &m_ctx;
    DataGrid *m_grid;
    const ResultModel &m_model;
    GatesStore &m_store;
    GateLog m_log;
    std::function<void()> m_reload;
};

// The key of the selected log row, or -1 when no row is selected.
qint64 selectedLogRowId(DataGrid *grid, const ResultModel &model);

} // namespace vz
