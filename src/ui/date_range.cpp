#include "ui/date_range.h"
#include "data/convert.h"
#include "ui/date_edit.h"
#include "ui/form.h"

#include <QHBoxLayout>

namespace vz {

QDateEdit *makeDatePicker(QWidget *parent, const QDate &date)
{
    auto *e = new DateEdit(date, parent);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy. MM. dd."));
    return e;
}

DateRangePicker::DateRangePicker(const QString &fromCaption, const QString &toCaption, QWidget *parent) :
    QWidget(parent), m_from(makeDatePicker(this)), m_to(makeDatePicker(this))
{
    m_from->setObjectName(QStringLiteral("dateFrom"));
    m_to->setObjectName(QStringLiteral("dateTo"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    QLabel *l1 = form::caption(fromCaption, m_from);
    QLabel *l2 = form::caption(toCaption, m_to);
    lay->addWidget(l1);
    lay->addWidget(m_from);
    lay->addWidget(l2);
    lay->addWidget(m_to);
}

QString DateRangePicker::fromText() const
{
    return dateText(m_from->date());
}
QString DateRangePicker::toText() const
{
    return dateText(m_to->date());
}

Params DateRangePicker::params() const
{
    return {{QStringLiteral("pkezd"), fromText()}, {QStringLiteral("pveg"), toText()}};
}

} // namespace vz
