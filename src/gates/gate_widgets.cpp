/*
 * Builds the shared input and row controls of the gate log screens. Typed hours and minutes are
 * zero-filled when their field is left; ClockFields reads the fields anew at each call and passes
 * their text to the rules, so it keeps no copy of the time. LogRowBar takes the selected row's key
 * from the model, deletes through the store after a confirmation and then calls the reload
 * function it was given, which has to bring the grid up to date.
 */
#include "gates/gate_widgets.h"
#include "data/result_model.h"
#include "gates/gate_rules.h"
#include "ui/change_author.h"
#include "ui/data_grid.h"
#include "ui/dialogs.h"
#include "ui/form.h"
#include "ui/grid_navigator.h"
#include "ui/guard.h"
#include "ui/typed_combo.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

namespace vz::gates {

namespace {

// Shows a typed one-digit hour or minute zero-filled once the field is left.
void zeroFillOnLeaving(QLineEdit *edit)
{
    // The edit is also the context object, so the connection ends with it. setText() does not emit
    // editingFinished, so the correction does not call this again.
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] {
        const QString shown = clockPart(edit->text());
        if (shown != edit->text())
            edit->setText(shown);
    });
}

} // namespace

QComboBox *timeList(QWidget *parent, const QString &objectName, const QStringList &items, bool withEmpty)
{
    QComboBox *c = form::comboBox(parent, objectName, true);
    keepTypedTextNoSuggestions(c);
    if (withEmpty)
        c->addItem(QString());
    c->addItems(items);
    c->setCurrentIndex(0);
    c->setMinimumContentsLength(3);
    zeroFillOnLeaving(c->lineEdit());
    return c;
}

ClockFields::ClockFields(QComboBox *hour, QComboBox *minute) : m_hourList(hour), m_minute(minute)
{}

ClockFields::ClockFields(QLineEdit *hour, QComboBox *minute) : m_hourEdit(hour), m_minute(minute)
{
    zeroFillOnLeaving(hour);
}

QString ClockFields::hour() const
{
    // The two constructors set one hour field or the other; a default-constructed object has
    // neither and must be assigned before it is read.
    return m_hourList ? m_hourList->currentText() : m_hourEdit->text();
}

QString ClockFields::minute() const
{
    return m_minute->currentText();
}

QString ClockFields::stored() const
{
    return clockText(hour(), minute());
}

bool ClockFields::minuteWithoutHour() const
{
    // The gates:: qualifier is needed: inside the class the bare name finds this member, which
    // takes no arguments.
    return gates::minuteWithoutHour(hour(), minute());
}

StayChoice::StayChoice(QWidget *parent) : QGroupBox(QStringLiteral("Itt töltött idő: "), parent)
{
    setObjectName(QStringLiteral("stayChoiceGroup"));
    m_group = new QButtonGroup(this);
    auto *lay = new QHBoxLayout(this);
    for (int n = 1; n <= 4; ++n) {
        QRadioButton *b = form::radioButton(this, QStringLiteral("+%1 óra").arg(n), QStringLiteral("stay%1").arg(n));
        m_group->addButton(b, n);
        lay->addWidget(b);
    }
    // idClicked follows a user's click and not setChecked(), so clear() emits no chosen().
    connect(m_group, &QButtonGroup::idClicked, this, &StayChoice::chosen);
}

int StayChoice::current() const
{
    // checkedId() is -1 while nothing is chosen, which max() turns into 0.
    return std::max(0, m_group->checkedId());
}

void StayChoice::clear()
{
    // An exclusive group keeps one button checked: let go of it for a moment.
    m_group->setExclusive(false);
    for (QAbstractButton *b : m_group->buttons())
        b->setChecked(false);
    m_group->setExclusive(true);
}

// The context, grid, model and store are held by reference or pointer and not owned, so they must
// outlive the bar.
LogRowBar::LogRowBar(ScreenContext &ctx, DataGrid *grid, const ResultModel &model, GatesStore &store, GateLog log,
                     std::function<void()> reload, QWidget *parent) :
    QWidget(parent), m_ctx(ctx), m_grid(grid), m_model(model), m_store(store), m_log(log), m_reload(std::move(reload))
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(navigatorButton(m_ctx, this, QStringLiteral("navDelete"), QStringLiteral("−"),
                                   QStringLiteral("Sor törlése"), [this] { deleteCurrent(); }));
    lay->addWidget(navigatorButton(m_ctx, this, QStringLiteral("navRefresh"), QStringLiteral("⟳"),
                                   QStringLiteral("Frissítés"), [this] { refresh(); }));
    lay->addStretch();
}

void LogRowBar::deleteCurrent()
{
    const int row = m_grid->currentRowIndex();
    if (!m_grid->isValidRow(row))
        return;
    // The key is taken before the question opens, so the row deleted is the one selected at that
    // time, even if the grid changes meanwhile.
    const qint64 id = m_model.value(row, QStringLiteral("id")).toLongLong();
    if (!m_ctx.dialogs.ask(this, gatetexts::deleteQuestion))
        return;
    m_store.deleteLogRow(m_log, id, changeAuthor(m_ctx));
    m_reload();
}

void LogRowBar::refresh()
{
    m_reload();
}

qint64 selectedLogRowId(DataGrid *grid, const ResultModel &model)
{
    // The grid's row index is used as the model's, so `model` has to be the one this grid shows,
    // in the same order.
    const int row = grid->currentRowIndex();
    if (!grid->isValidRow(row))
        return -1;
    return model.value(row, QStringLiteral("id")).toLongLong();
}

} // namespace vz::gates
