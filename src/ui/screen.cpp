#include "ui/screen.h"

namespace vz {

Screen::Screen(AppContext &context, QWidget *parent) : QWidget(parent), ctx(context)
{}

void Screen::setTitleBand(const QString &text)
{
    if (m_titleBand)
        m_titleBand->setText(text);
}

QString Screen::titleBandText() const
{
    return m_titleBand ? m_titleBand->text() : QString();
}

QLabel *Screen::makeTitleBand(const QString &initialText)
{
    m_titleBand = new QLabel(initialText, this);
    m_titleBand->setObjectName(QStringLiteral("titleBand"));
    m_titleBand->setAlignment(Qt::AlignCenter);
    QFont f = m_titleBand->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    m_titleBand->setFont(f);
    m_titleBand->setAutoFillBackground(true);
    QPalette p = m_titleBand->palette();
    p.setColor(QPalette::Window, QColor(0x2b, 0x57, 0x97));
    p.setColor(QPalette::WindowText, Qt::white);
    m_titleBand->setPalette(p);
    m_titleBand->setMargin(6);
    return m_titleBand;
}

} // namespace vz
