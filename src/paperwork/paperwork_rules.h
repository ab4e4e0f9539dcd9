#pragma once
// The rules of the export paperwork, without windows: what the acceptance declaration and the
// washing certificate print, the declaration's PDF file name, and the mail that carries the PDFs.
#include <QDate>
#include <QString>
#include <QStringList>

namespace vz::paperwork {

// A customer of the acceptance declaration, as its ribbon command names it.
struct Customer {
    QString name;
    QString vatNumber;
    QString country;
};

// What the user typed on the customer data sheet.
struct Declaration {
    Customer customer;
    QString invoiceNumber;
    QDate invoiceDate;
    QString amount;
    QString tractorPlate;
    QString trailerPlate;
    QString address;
    QString cmrNumber;
};

// The declaration's fields as they are printed.
struct DeclarationFields {
    QString customerName, vatNumber, country;
    QString invoiceNumber, invoiceDate, amount;
    QString plates, address;
    QString year, month, day; // "2024.", "3.", "5."
    QString cmrNumber;
};

// The workstation's short date ("2024. 03. 05."); the empty text for an invalid date.
QString shortDate(const QDate &date);

// The typed texts are printed as one line each (oneLineText), the same text the PDF file name is
// made of: a pasted line break cannot push a field over the neighbouring rows.
DeclarationFields declarationFields(const Declaration &d);

// A text made fit to be part of a file name: the characters a file name cannot hold
// (\ / : * ? " < > | and control characters) become "_", and leading dots are dropped, so the
// text can neither leave its folder nor hide the file.
QString fileNamePart(const QString &text);

// The declaration's PDF file name: address + " - " + invoice date + " - " + CMR number + ".pdf",
// each typed part as printed (oneLineText) and made fit by fileNamePart().
QString declarationPdfName(const Declaration &d);

// The full path of a file name inside a folder. Throws FileError when the folder does not exist,
// or when the name would put the file anywhere but directly inside the folder.
QString pathInFolder(const QString &folder, const QString &fileName);

// The mail that sends the declarations of one invoice date: its subject and its text lines.
// addressee and signer are the first names of the greeting and the signature.
QString declarationMailSubject(const QDate &invoiceDate);
QStringList declarationMailLines(const QDate &invoiceDate, const QString &addressee, const QString &signer);

// The vehicle washing certificate.
struct WashingCertificate {
    QString plates; // tractor + " / " + trailer
    QString licenceNumber;
    QString date; // the short date, or sixteen blanks to be written by hand
};

WashingCertificate washingCertificate(const QString &tractorPlate, const QString &trailerPlate,
                                      const QString &licenceNumber, const QDate &date, bool withoutDate);

// The EKÁER overprint's defaults and its position as typed ("Top: ", "Left: "): whole numbers, or
// ConversionError naming the text.
inline constexpr int kEkaerDefaultTop = 980;
inline constexpr int kEkaerDefaultLeft = 150;
struct OverprintPosition {
    int top = kEkaerDefaultTop;
    int left = kEkaerDefaultLeft;
};
OverprintPosition overprintPosition(const QString &top, const QString &left);

} // namespace vz::paperwork
