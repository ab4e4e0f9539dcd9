#pragma once
// The vehicle washing certificate: the certificate of disinfection a driver receives after his
// animal transport vehicle was washed, printed in Hungarian, English, Italian and Polish with the
// number of copies asked. Nothing is stored. One window for the run.
#include "ui/screen.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QSpinBox;

namespace vz::paperwork {

class WashingCertificateScreen : public Screen {
    Q_OBJECT
public:
    explicit WashingCertificateScreen(ScreenContext &ctx, QWidget *parent = nullptr);

private:
    void print();

    QDateEdit *m_date;
    QCheckBox *m_withoutDate;
    QLineEdit *m_tractorPlate;
    QLineEdit *m_trailerPlate;
    QLineEdit *m_licence;
    QSpinBox *m_copies;
};

} // namespace vz::paperwork
