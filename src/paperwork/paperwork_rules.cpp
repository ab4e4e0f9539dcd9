/*
 * Turns what the user typed into the texts that are printed, mailed or used as a file name. The
 * functions keep no state and open no window. The printed fields and the PDF name both start from
 * oneLineText(), so paper and file name agree; the name then passes through fileNamePart(), and
 * pathInFolder() checks where a finished name would put the file.
 */
#include "paperwork/paperwork_rules.h"
#include "data/convert.h"
#include "data/errors.h"

#include <QDir>
#include <QFileInfo>

namespace vz::paperwork {

QString shortDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy. MM. dd.")) : QString();
}

DeclarationFields declarationFields(const Declaration &d)
{
    // The customer's three texts are copied as they are; the typed ones go through oneLineText().
    // The plates are joined by a comma without a blank: "ABC-123" and "XYZ-987" give
    // "ABC-123,XYZ-987".
    DeclarationFields f;
    f.customerName = d.customer.name;
    f.vatNumber = d.customer.vatNumber;
    f.country = d.customer.country;
    f.invoiceNumber = oneLineText(d.invoiceNumber);
    f.invoiceDate = shortDate(d.invoiceDate);
    f.amount = oneLineText(d.amount) + QStringLiteral(" EUR");
    f.plates = oneLineText(d.tractorPlate) + QLatin1Char(',') + oneLineText(d.trailerPlate);
    f.address = oneLineText(d.address);
    // An invalid date leaves the three parts empty, as shortDate() leaves invoiceDate. Month and
    // day have no leading zero here, unlike in the short date.
    if (d.invoiceDate.isValid()) {
        f.year = QString::number(d.invoiceDate.year()) + QLatin1Char('.');
        f.month = QString::number(d.invoiceDate.month()) + QLatin1Char('.');
        f.day = QString::number(d.invoiceDate.day()) + QLatin1Char('.');
    }
    f.cmrNumber = oneLineText(d.cmrNumber);
    return f;
}

QString fileNamePart(const QString &text)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Replaces one character by one, so "12/3" becomes "12_3". The category test also catches
        // the control characters above 0x7f.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c) || c.category() == QChar::Other_Control)
            out += QLatin1Char('_');
        else
            out += c;
    }
    // Counted after the replacement: "..\x" is ".._x" by now and ends as "_x". Dots further inside
    // stay, and a text of dots only becomes empty.
    qsizetype dots = 0;
    while (dots < out.size() && out.at(dots) == QLatin1Char('.'))
        ++dots;
    return out.mid(dots);
}

QString declarationPdfName(const Declaration &d)
{
    // The whole name may not start with a dot either (an address typed as dots only).
    return fileNamePart(fileNamePart(oneLineText(d.address)) + QStringLiteral(" - ") + shortDate(d.invoiceDate) +
                        QStringLiteral(" - ") + fileNamePart(oneLineText(d.cmrNumber)) + QStringLiteral(".pdf"));
}

QString pathInFolder(const QString &folder, const QString &fileName)
{
    const QFileInfo dirInfo(folder);
    if (!dirInfo.isDir())
        throw FileError(
            QStringLiteral("A(z) „%1” mappa nem létezik, a PDF nem menthető.").arg(QDir::toNativeSeparators(folder)));
    const QDir dir(dirInfo.absoluteFilePath());
    const QString path = QDir::cleanPath(dir.filePath(fileName));
    // cleanPath() has resolved any "..", so "../x.pdf" shows up with the wrong folder.
    // "sub/../x.pdf" does land in the folder, but its last part differs from the name given, so it
    // is refused too.
    if (fileName.isEmpty() || QFileInfo(path).absolutePath() != QDir::cleanPath(dir.absolutePath()) ||
        QFileInfo(path).fileName() != fileName)
        throw FileError(QStringLiteral("A(z) „%1” név nem használható fájlnévként.").arg(fileName));
    return path;
}

QString declarationMailSubject(const QDate &invoiceDate)
{
    return QStringLiteral("Kovarét-ZB Kft. átvételi nyilatkozatok ") + shortDate(invoiceDate);
}

QStringList declarationMailLines(const QDate &invoiceDate, const QString &addressee, const QString &signer)
{
    return {QStringLiteral("Kedves ") + addressee + QLatin1Char('!'),
            QStringLiteral(" "),
            QStringLiteral(" "),
            QStringLiteral("Mellékelten küldöm a ") + shortDate(invoiceDate) +
                QStringLiteral("-i átvételi nyilatkozatot!"),
            QStringLiteral(" "),
            QStringLiteral("Üdvözlettel, "),
            QStringLiteral(" "),
            QStringLiteral("   ") + signer,
            QStringLiteral("Kovarét-ZB Kft.")};
}

WashingCertificate washingCertificate(const QString &tractorPlate, const QString &trailerPlate,
                                      const QString &licenceNumber, const QDate &date, bool withoutDate)
{
    WashingCertificate c;
    c.plates = tractorPlate + QStringLiteral(" / ") + trailerPlate;
    c.licenceNumber = licenceNumber;
    // With withoutDate set, the date passed in is ignored, valid or not.
    c.date = withoutDate ? QString(16, QLatin1Char(' ')) : shortDate(date);
    return c;
}

OverprintPosition overprintPosition(const QString &top, const QString &left)
{
    // The order follows the members of OverprintPosition, top before left. Both are int, so
    // swapped values would compile unnoticed.
    return {toInt(top), toInt(left)};
}

} // namespace vz::paperwork
