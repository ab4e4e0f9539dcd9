#pragma once
// Printing and export of the gate logs: four groups (personnel entrance, dirty zone domestic and
// foreign, clean-zone goods gate), each searching its log for a period into one shared grid and
// printing it through its template with its own title; "XLS mentés" writes whichever log was
// searched last. Beside them the list of who is on site now, re-read whenever the window becomes
// active, printable on one page.
#include "data/result_model.h"
#include "gates/gates_store.h"
#include "ui/screen.h"

#include <array>

class QLineEdit;
class QPushButton;

namespace vz {

class DataGrid;

} // namespace vz

namespace vz::gates {

// What each group of the printing screen searches and prints.
struct GateLogGroup {
    GateLog log;
    QString caption; // the group box
    QString name; // objectName prefix: "<name>Period", "<name>Search", "<name>Print"
    QString templateName;
    QString title; // the report variable `idoszak`
};
const std::array<GateLogGroup, 4> &gateLogGroups();

class GatePrintingScreen : public Screen {
    Q_OBJECT
public:
    explicit GatePrintingScreen(ScreenContext &ctx, QWidget *parent = nullptr);

protected:
    void onActivated() override;

private:
    struct GroupControls {
        QLineEdit *period = nullptr;
        QPushButton *search = nullptr;
        QPushButton *print = nullptr;
    };

    void buildUi();
    void search(int group);
    void print(int group);
    void exportXls();
    void refreshOnSite();
    void printOnSite();

    GatesStore m_store;
    ResultModel m_list;
    ResultModel m_onSite;
    std::array<GroupControls, 4> m_groups;
    DataGrid *m_grid = nullptr;
    DataGrid *m_onSiteGrid = nullptr;
};

} // namespace vz::gates
