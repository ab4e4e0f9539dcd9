#include "gut/batch_label.h"
#include "data/errors.h"
#include "ui/screen_context.h"

#include <QFileInfo>
#include <QPainter>
#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace vz::gut {

QImage qrCodeImage(const QString &text, int moduleSize)
{
    const QByteArray bytes = text.toUtf8();
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(nullptr, &QRcode_free);
    // Error-correction level H. A text too long for H (the slaughter days of a batch filled over
    // many months) gets the highest level that still holds it, rather than no code and no close.
    for (const QRecLevel level : {QR_ECLEVEL_H, QR_ECLEVEL_Q, QR_ECLEVEL_M, QR_ECLEVEL_L}) {
        // The bytes are UTF-8 and the code says so (ECI 26): without the marker a reader guesses the
        // character set, and zbar and many phone scanners take the accented letters for Shift JIS.
        std::unique_ptr<QRinput, decltype(&QRinput_free)> input(QRinput_new2(0, level), &QRinput_free);
        constexpr unsigned int utf8Eci = 26;
        if (input && QRinput_appendECIheader(input.get(), utf8Eci) == 0 &&
            QRinput_append(input.get(), QR_MODE_8, int(bytes.size()),
                           reinterpret_cast<const unsigned char *>(bytes.constData())) == 0)
            code.reset(QRcode_encodeInput(input.get()));
        if (code)
            break;
    }
    if (!code)
        throw Error(QStringLiteral("A QR kód nem készíthető el: a szöveg túl hosszú (%1 bájt).").arg(bytes.size()));
    constexpr int quiet = 4;
    const int width = code->width;
    const int side = (width + 2 * quiet) * moduleSize;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int y = 0; y < width; ++y)
        for (int x = 0; x < width; ++x)
            if (code->data[y * width + x] & 1)
                p.fillRect((x + quiet) * moduleSize, (y + quiet) * moduleSize, moduleSize, moduleSize, Qt::black);
    return image;
}

Page batchLabelPage(const BatchLabelData &l, const QImage &qr)
{
    Page page;
    const double ox = 38, oy = 38; // the label box's top-left corner on the page
    auto at = [&](double x, double y, double w, double h) { return QRectF(ox + x, oy + y, w, h); };
    auto px = [](double size, bool bold = false, bool italic = false) {
        TextStyle s = TextStyle::ofHeight(size, bold);
        s.italic = italic;
        return s;
    };

    // Every slaughter day is printed. The days text grows downwards as far as it needs: the serial
    // cell, the quantity, the QR code, the footer and the label's bottom edge move down with it. A
    // text too long even for a label as tall as the page is set smaller until it fits.
    constexpr double daysWidth = 609, daysHeight = 110, boxHeight = 632;
    const double maxGrowth = page.sizeUnits().height() - 2 * oy - boxHeight;
    TextStyle daysStyle = px(13).wrapped();
    const auto growthFor = [&](const TextStyle &style) {
        if (l.napok.isEmpty())
            return 0.0;
        return std::max(0.0, wrappedTextHeight(l.napok, daysWidth, style) + 2 - daysHeight);
    };
    double grow = growthFor(daysStyle);
    while (grow > maxGrowth && daysStyle.pointSize > 1) {
        daysStyle.pointSize *= 0.95;
        grow = growthFor(daysStyle);
    }
    grow = std::min(grow, maxGrowth);
    page.addFrame(at(0, 0, 718, boxHeight + grow));
    // Header band.
    page.addBand(at(1, 1, 716, 80));
    page.addHorizontalRule(ox + 1, ox + 717, oy + 81);
    page.addText(at(1, 13, 716, 30), QStringLiteral("Kovarét-ZB Kft."), px(20, true).aligned(HAlign::Centre));
    page.addText(at(1, 48, 716, 24), QStringLiteral("Melléktermék feldolgozás"), px(16, true).aligned(HAlign::Centre));

    // The four cells under the header.
    struct Cell {
        double x, w;
        QString caption;
        double cx;
        QString value;
        double vx, vy, vsize;
        bool lineRight;
    };
    const Cell cells[] = {
        {1, 216, QStringLiteral("Tartalom"), 24, l.tartalom, 24, 45, 16, true},
        {217, 168, QStringLiteral("Kezdés dátuma"), 22, l.kdatum, 51, 48, 13, true},
        {385, 168, QStringLiteral("Lezárás dátuma"), 22, l.lezarva, 48, 50, 13, true},
        {553, 164, QStringLiteral("Eltartható"), 40, l.fogyaszthato, 48, 48, 13, false},
    };
    for (const Cell &c : cells) {
        if (c.lineRight)
            page.addVerticalRule(ox + c.x + c.w, oy + 81, oy + 161);
        page.addHorizontalRule(ox + c.x, ox + c.x + c.w, oy + 161);
        page.addText(at(c.x + c.cx, 81 + 16, c.w - c.cx, 22), c.caption, px(16, true));
        page.addText(at(c.x + c.vx, 81 + c.vy, c.w - c.vx, 24), c.value, px(c.vsize, false, true));
    }

    page.addText(at(169, 185, 540, 28), QStringLiteral("Tartalmazza a következő vágási napok "), px(20, true));
    page.addText(at(137, 227, 570, 28), QStringLiteral("'Tartalom' részben feltüntetett melléktermékeit!"),
                 px(20, true));
    page.addText(at(17, 301, 80, 28), QStringLiteral("Dátum:"), px(20, true));
    page.addText(at(97, 305, daysWidth, daysHeight + grow), l.napok, daysStyle);

    // Serial cell, quantity and QR code along the bottom, under the days.
    page.addHorizontalRule(ox + 1, ox + 161, oy + 423 + grow);
    page.addVerticalRule(ox + 161, oy + 423 + grow, oy + 631 + grow);
    page.addText(at(1 + 32, 423 + 25 + grow, 128, 28), QStringLiteral("Sorszám"), px(20, true));
    page.addText(at(1 + 8, 423 + 105 + grow, 152, 50), l.sorszam.isEmpty() ? QStringLiteral("0") : l.sorszam,
                 px(37, true));
    page.addText(at(297, 423 + grow, 250, 28), QStringLiteral("Mennyiség:"), px(20, true));
    page.addText(at(345, 481 + grow, 200, 44), l.db.isEmpty() ? QStringLiteral("-") : l.db, px(33));
    page.addText(at(305, 553 + grow, 240, 26), QStringLiteral("köteg/darab."), px(19));
    if (!qr.isNull())
        page.addPicture(at(553, 417 + grow, 161, 208), qr);
    page.addText(at(169, 601 + grow, 380, 20), QStringLiteral("Készült a Vezérlőpult programmal."), px(13));
    return page;
}

bool saveQrBitmap(const ScreenContext &ctx, const QImage &qr)
{
    // An empty programDir is checked as the current folder. closeAndPrint() ignores the result, so
    // a copy that cannot be written does not hold up the label.
    const QFileInfo dir(ctx.programDir.isEmpty() ? QStringLiteral(".") : ctx.programDir);
    if (!dir.isDir() || !dir.isWritable())
        return false;
    return qr.save(ctx.programFile(QStringLiteral("QRcode.bmp")), "BMP");
}

} // namespace vz::gut
