/*
 * Runs one window in two modes: the typed period goes to the store as text, the query fills
 * m_rows, and the embedded report view shows them with the template of the mode. The mode is set
 * at construction and picks the caption, object name, query and template, which must stay matched.
 * Printing hands over to the view and starts no new query.
 */
#include "intake/traceability_screen.h"
#include "data/convert.h"
#include "ui/form.h"
#include "ui/report_preview.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vz::intake {

namespace {
QString captionOf(TraceabilityScreen::Kind kind)
{
    return kind == TraceabilityScreen::Kind::Intake ? QStringLiteral("Nyomonkövetés - élőállat átvétel")
                                                    : QStringLiteral("Nyomonkövetés - vágásra adás");
}
} // namespace

TraceabilityScreen::TraceabilityScreen(ScreenContext &context, Kind kind, QWidget *parent) :
    Screen(context, captionOf(kind), parent), m_kind(kind), m_store(context.db)
{
    setObjectName(kind == Kind::Intake ? QStringLiteral("intakeTraceScreen") : QStringLiteral("slaughterTraceScreen"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(1077, 568);

    auto *root = new QVBoxLayout(this);
    root->addWidget(kind == Kind::Intake ? makeTitleBand() : makeTitleBand(windowTitle()));
    auto *body = new QHBoxLayout;
    root->addLayout(body, 1);
    m_view = new ReportView(ctx, this);
    m_view->setObjectName(QStringLiteral("reportView"));
    body->addWidget(m_view, 1);

    auto *side = new QGridLayout;
    m_period = form::lineEdit(this, QStringLiteral("period"));
    form::addRow(side, 0, 0, QStringLiteral("Időszak:"), m_period);
    for (const QString &line : {hints::periodFormatFirst, hints::periodFormatSecond}) {
        auto *hint = new QLabel(line, this);
        form::applyStyle(hint, {.red = true, .pointSizeIncrease = -2});
        // rowCount() grows with each widget added, so each one gets a fresh row: with the period
        // in row 0, the hints take rows 1 and 2 and the buttons rows 3 and 4.
        side->addWidget(hint, side->rowCount(), 1);
    }
    auto *searchButton = form::button(this, QStringLiteral("Keres"), QStringLiteral("searchButton"));
    auto *printButton = form::button(this, QStringLiteral("Nyomtat"), QStringLiteral("printButton"));
    side->addWidget(searchButton, side->rowCount(), 1);
    side->addWidget(printButton, side->rowCount(), 1);
    // The empty row after the last button takes the spare height and keeps the fields at the top.
    side->setRowStretch(side->rowCount(), 1);
    body->addLayout(side);

    onEvent(searchButton, &QPushButton::clicked, [this] { search(); });
    onEvent(m_period, &QLineEdit::returnPressed, [this] { search(); });
    onEvent(printButton, &QPushButton::clicked, [this] { print(); });
}

QString TraceabilityScreen::templateName(Kind kind)
{
    return kind == Kind::Intake ? QStringLiteral("nyom_besz.lrf") : QStringLiteral("nyom_vagas.lrf");
}

void TraceabilityScreen::showEvent(QShowEvent *event)
{
    Screen::showEvent(event);
    m_period->setFocus();
}

void TraceabilityScreen::onActivated()
{
    m_period->setFocus();
}

void TraceabilityScreen::closeEvent(QCloseEvent *event)
{
    // The report was built from m_rows, so the view is emptied before them.
    m_view->clear();
    m_rows.clear();
    m_period->clear();
    Screen::closeEvent(event);
}

void TraceabilityScreen::search()
{
    // The lambda below captures this copy by value, so the report keeps the period of its own
    // query even if the field is edited or cleared afterwards.
    const QString period = m_period->text();
    if (m_kind == Kind::Intake)
        m_store.intakeTrace(m_rows, period);
    else
        m_store.slaughterTrace(m_rows, period);
    m_view->showReport(templateName(m_kind), m_rows, [period](const QString &name) -> std::optional<QString> {
        if (name == QLatin1String("idoszak"))
            return period;
        // No value for other names, which differs from an empty period: that one is returned as an
        // empty string.
        return std::nullopt;
    });
}

void TraceabilityScreen::print()
{
    m_view->print();
}

} // namespace vz::intake
