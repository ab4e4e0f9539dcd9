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
class QLineEdit;

namespace vz {

class DataGrid;
class ResultModel;

} // namespace vz

namespace vz::gates {

namespace gatetexts {
inline const QString deleteQuestion = QStringLiteral("Törli a kijelölt sort?");
inline const QString departureButton = QStringLiteral("Távozás rögzítése");
inline const QString pickLogRow = QStringLiteral("Válassz sort a rögzített adatok közül!");
inline const QString arrivalHourMissing =
    QStringLiteral("Az érkezés percéhez az órát is meg kell adni! Semmi sem került rögzítésre.");
} // namespace gatetexts

// An hour or minute list of the given items on its first one. withEmpty puts an empty item first
// (a departure not known yet) and starts on it. The list also takes a typed text, kept as typed:
// nothing is completed from the items, and a one-digit number is zero-filled on leaving ("5"
// gives "05").
QComboBox *timeList(QWidget *parent, const QString &objectName, const QStringList &items, bool withEmpty = false);

// A time of day on a gate screen: its hour field (a time list, or the dirty zone's arrival hour
// copied from the delivery) and its minute list. The one way the gate screens read a time.
class ClockFields {
public:
    ClockFields() = default;
    ClockFields(QComboBox *hour, QComboBox *minute);
    // A typed one-digit hour is zero-filled on leaving, as in a time list.
    ClockFields(QLineEdit *hour, QComboBox *minute);

    QString hour() const;
    QString minute() const;
    // As the logs store it (clockText): "16" and "" give "16:00"; no hour gives the empty text.
    QString stored() const;
    // A minute without an hour: nothing can be stored from it (see gatetexts::arrivalHourMissing).
    bool minuteWithoutHour() const;

private:
    QComboBox *m_hourList = nullptr;
    QLineEdit *m_hourEdit = nullptr;
    QComboBox *m_minute = nullptr;
};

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

} // namespace vz::gates
