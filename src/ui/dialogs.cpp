#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace vz {

void WidgetDialogs::message(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void WidgetDialogs::error(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok, parent);
    box.exec();
}

bool WidgetDialogs::ask(QWidget *parent, const QString &text, const QString &caption)
{
    QMessageBox box(QMessageBox::Question, caption.isEmpty() ? QApplication::applicationName() : caption, text,
                    QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(QStringLiteral("Igen"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Nem"), QMessageBox::NoRole);
    box.exec();
    return box.clickedButton() == yes;
}

QString WidgetDialogs::saveFileName(QWidget *parent, const QString &caption, const QString &directory,
                                    const QString &filter, const QString &defaultSuffix)
{
    // A dialog object is needed because the static getSaveFileName() takes no default suffix; with
    // "xls", a typed name "list" comes back as "list.xls".
    QFileDialog dlg(parent, caption, directory, filter);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(defaultSuffix);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

QString WidgetDialogs::openFileName(QWidget *parent, const QString &caption, const QString &directory,
                                    const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

} // namespace vz
