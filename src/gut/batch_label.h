#pragma once
// The batch label: one A4 page with the batch's data, its slaughter days and its QR code.
#include "gut/gut_rules.h"
#include "print/page_layout.h"

#include <QImage>

namespace vz {
struct ScreenContext;
}

namespace vz::gut {

// The QR code of a text (UTF-8, error-correction level H) as a black-on-white picture with a
// quiet zone of four modules, `moduleSize` pixels per module. Level H where the text fits it, else
// the highest level that holds it. Throws vz::Error when the text is too long for a QR code.
QImage qrCodeImage(const QString &text, int moduleSize = 4);

// The label page of a batch with its QR picture. Every slaughter day is printed: a long days text
// makes the label taller (the cells under it move down), up to the whole page.
Page batchLabelPage(const BatchLabelData &label, const QImage &qr);

// Writes the QR picture as "QRcode.bmp" in the program folder when that folder is writable (a
// copy for other programs of the site); the label itself is drawn from memory. True when written.
bool saveQrBitmap(const ScreenContext &ctx, const QImage &qr);

} // namespace vz::gut
