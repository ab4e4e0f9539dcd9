/*
 * Builds the update dialog and leaves every decision to its owner. The constructor lays out the
 * widgets, fill() puts in the values and notes, and offer() brings the window up without blocking.
 * A click on the button only emits installRequested(), so the window neither starts the installer
 * nor closes itself.
 */
#include "app/update_window.h"

#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vz {

UpdateWindow::UpdateWindow(QWidget *parent) :
    QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("updateWindow"));
    setWindowTitle(QStringLiteral("Frissítés..."));
    // Every widget gets this window or a child of it as parent, so Qt deletes them together and
    // the member pointers own nothing.
    auto *layout = new QVBoxLayout(this);
    auto *values = new QGridLayout;
    // The object name lets a label be found from outside; the text can be selected with the mouse
    // for copying.
    auto value = [this](const QString &name, const QString &initial) {
        auto *l = new QLabel(initial, this);
        l->setObjectName(name);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    m_installed = value(QStringLiteral("installedVersion"), QStringLiteral("0"));
    m_offered = value(QStringLiteral("offeredVersion"), QStringLiteral("0"));
    m_build = value(QStringLiteral("buildLabel"), QStringLiteral("1"));
    auto *installedCaption = new QLabel(QStringLiteral("Telepített verzió: "), this);
    installedCaption->setBuddy(m_installed);
    auto *offeredCaption = new QLabel(QStringLiteral("Új verzió: "), this);
    offeredCaption->setBuddy(m_offered);
    values->addWidget(installedCaption, 0, 0);
    values->addWidget(m_installed, 0, 1);
    values->addWidget(m_build, 0, 2);
    values->addWidget(offeredCaption, 1, 0);
    values->addWidget(m_offered, 1, 1);
    // The build label's column takes the spare width, which keeps the captions and versions
    // together on the left.
    values->setColumnStretch(2, 1);
    layout->addLayout(values);

    auto *news = new QGroupBox(QStringLiteral("Újdonságok "), this);
    news->setObjectName(QStringLiteral("releaseNotesGroup"));
    auto *newsLayout = new QVBoxLayout(news);
    m_notes = new QPlainTextEdit(news);
    m_notes->setObjectName(QStringLiteral("releaseNotes"));
    m_notes->setAccessibleName(QStringLiteral("Újdonságok "));
    m_notes->setReadOnly(true);
    m_notes->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_notes->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_notes->setLineWrapMode(QPlainTextEdit::NoWrap);
    newsLayout->addWidget(m_notes);
    layout->addWidget(news, 1);

    m_install = new QPushButton(QStringLiteral("Telepítés indítása"), this);
    m_install->setObjectName(QStringLiteral("installButton"));
    layout->addWidget(m_install, 0, Qt::AlignRight);
    connect(m_install, &QPushButton::clicked, this, &UpdateWindow::installRequested);
    resize(480, 360);
}

void UpdateWindow::fill(const QString &installed, const QString &offered, const QString &buildLabel,
                        const QString &notesFile)
{
    m_installed->setText(installed);
    m_offered->setText(offered);
    m_build->setText(buildLabel);
    QFile notes(notesFile);
    if (notes.open(QIODevice::ReadOnly))
        m_notes->setPlainText(QString::fromUtf8(notes.readAll()));
    else
        m_notes->clear();
}

void UpdateWindow::offer()
{
    // Without a primary screen the window is shown wherever the system places it.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // The available area leaves out task bars. For a 480 by 360 frame in an area of 1920 by
        // 1040 starting at 0,0, the top-left corner comes to 720,340.
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
    // show() alone may leave an already open window behind others, so it is also raised and asked
    // to take the focus.
    raise();
    activateWindow();
}

} // namespace vz
