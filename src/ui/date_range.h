#pragma once
// Two date pickers whose dates are bound as `pkezd` / `pveg` ("YYYY-MM-DD", both ends included).
#include "data/database.h"

#include <QDateEdit>
#include <QLabel>
#include <QWidget>

namespace vz {

// A date picker as the screens use it (a DateEdit, ui/date_edit.h: it takes a typed date):
// calendar pop-up, the workstation's short date form.
QDateEdit *makeDatePicker(QWidget *parent, const QDate &date = QDate::currentDate());

class DateRangePicker : public QWidget {
    Q_OBJECT
public:
    // Captions such as "-tól:" / "-ig:", "Dátumtól:" / "Dátumig:", "Kezdő dátum:" / "Vége dátum:".
    DateRangePicker(const QString &fromCaption, const QString &toCaption, QWidget *parent = nullptr);

    QDateEdit *fromEdit() const { return m_from; }
    QDateEdit *toEdit() const { return m_to; }
    QString fromText() const; // "YYYY-MM-DD"
    QString toText() const;
    // {pkezd, pveg}
    Params params() const;

private:
    QDateEdit *m_from;
    QDateEdit *m_to;
};

} // namespace vz
