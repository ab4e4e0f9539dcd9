#pragma once
// The EKÁER number dialog: prints the EKÁER number of a transport onto a pre-printed document, at
// a position the user can move ("Top: ", "Left: " in page units).
#include "ui/screen.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;

namespace vz::paperwork {

class EkaerNumberDialog : public Screen {
    Q_OBJECT
public:
    explicit EkaerNumberDialog(ScreenContext &ctx, QWidget *parent = nullptr);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void print();
    void reset();

    QLineEdit *m_number;
    QSpinBox *m_copies;
    QCheckBox *m_choosePrinter;
    QLineEdit *m_top;
    QLineEdit *m_left;
};

} // namespace vz::paperwork
