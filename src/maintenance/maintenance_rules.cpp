/*
 * Holds the fixed data and the plain rules of the maintenance screens, with no widgets or database
 * access. The device table is the base: the board builds its controls from it, and deviceByCode()
 * and faultyDeviceCodes() check ticket codes against it. The other functions give list entries and
 * message texts, convert dates and the work log between their stored and shown forms, and step the
 * refresh countdown. Apart from BoardCountdown, which counts down in m_left, nothing here changes
 * after it has been built.
 */
#include "maintenance/maintenance_rules.h"

namespace vz::maintenance {

namespace {

// A station shows its code as its caption, so "1B" is both the key and the text on the button. The
// longer name is kept separately, for the tooltip and the report.
Device station(const char *code, const char *name, QRect control, QPoint led, QPoint icon, Arrow arrow)
{
    const QString c = QString::fromUtf8(code);
    return Device{c, DeviceControl::Station, c, QString::fromUtf8(name), control, led, icon, arrow};
}

// Panels and offices have a caption of their own besides the code, and all of them use the left
// arrow while their ticket is shown.
Device room(DeviceControl kind, const char *code, const char *caption, const char *name, QRect control, QPoint led,
            QPoint icon)
{
    return Device{QString::fromUtf8(code),
                  kind,
                  QString::fromUtf8(caption),
                  QString::fromUtf8(name),
                  control,
                  led,
                  icon,
                  Arrow::Left};
}

Device panel(const char *code, const char *caption, const char *name, QRect control, QPoint led, QPoint icon)
{
    return room(DeviceControl::Panel, code, caption, name, control, led, icon);
}

Device office(const char *code, const char *caption, const char *name, QRect control, QPoint led, QPoint icon)
{
    return room(DeviceControl::Office, code, caption, name, control, led, icon);
}

std::vector<Device> makeDevices()
{
    using A = Arrow;
    // An entry lists the control's rectangle, then the top left corners of the lamp and of the
    // icon, all in pixels of the 1040 by 712 plan. Codes must stay unique: deviceByCode() returns
    // the first match, and the board keeps one view per code, so a second entry would replace the
    // first there. Tickets refer to devices by these codes, so changing one cuts the device off
    // from tickets stored under the old code.
    return {
        station("1", "Lepucolás eszközfertőtlenítő", {424, 432, 32, 24}, {424, 456}, {448, 456}, A::Left),
        station("1B", "Lepucolás kézmosó", {392, 432, 31, 24}, {400, 456}, {376, 456}, A::Right),
        station("2", "Leszalonnázás eszközfertőtlenítő", {568, 432, 31, 24}, {570, 456}, {592, 456}, A::None),
        station("2B", "Leszalonnázás kézmosó", {536, 432, 31, 24}, {544, 456}, {520, 456}, A::None),
        station("3", "Húsvizsgálat eszközfertőtlenítő", {640, 368, 24, 24}, {664, 368}, {664, 392}, A::Up),
        station("3B", "Húsvizsgálat kézmosó", {640, 344, 24, 24}, {664, 344}, {664, 322}, A::Down),
        station("4", "Hasítófűrész eszközfertőtlenítő", {688, 280, 48, 22}, {688, 256}, {712, 256}, A::Left),
        station("5", "Kuláré kivágás eszközfertőtlenítő", {664, 184, 24, 24}, {664, 208}, {640, 209}, A::Right),
        station("5B", "Kuláré kivágás kézmosó", {696, 184, 24, 24}, {699, 209}, {720, 209}, A::Left),
        station("6", "Belsőség darabolás eszközfertőtlenítő", {816, 256, 24, 24}, {789, 256}, {789, 279}, A::Up),
        station("6B", "Belsőség darabolás kézmosó", {816, 232, 24, 24}, {789, 232}, {789, 209}, A::Down),
        station("7", "Véreztetés eszközfertőtlenítő", {504, 144, 24, 24}, {504, 120}, {480, 120}, A::Right),
        station("7B", "Véreztetés kézmosó", {544, 144, 24, 24}, {544, 120}, {568, 120}, A::Left),
        station("8", "Achilles, fülg. szem. eszközfertőtlenítő", {680, 144, 24, 24}, {680, 120}, {656, 120}, A::Right),
        station("8B", "Achilles, fülg. szem. kézmosó", {720, 144, 24, 24}, {720, 120}, {744, 120}, A::Left),
        station("9", "Csizsmamosó", {817, 64, 23, 40}, {792, 80}, {792, 56}, A::Down),
        station("9B", "Csizmamosó kézmosó", {817, 128, 23, 24}, {792, 144}, {792, 120}, A::Down),
        station("10", "Késköszörű tiszta eszközfertőtlenítő", {944, 336, 24, 24}, {920, 360}, {944, 360}, A::Left),
        station("10B", "Késköszörű tiszta kézmosó", {984, 336, 24, 24}, {1000, 360}, {976, 360}, A::Right),
        station("11", "Hasítófűrész", {663, 264, 23, 54}, {640, 294}, {637, 264}, A::Down),
        panel("XA", "Testhűtő \"2\"", "Testhűtő \"2\"", {48, 310, 116, 98}, {72, 374}, {104, 374}),
        panel("XB", "Testhűtő \"1\"", "Testhűtő \"1\"", {432, 192, 114, 98}, {462, 256}, {488, 256}),
        panel("XC", "Szalonnahűtő", "Szalonnahűtő", {374, 310, 90, 98}, {389, 376}, {414, 374}),
        panel("XD", "Belsőség hűtő", "Belsőség hűtő", {48, 544, 106, 74}, {64, 584}, {96, 584}),
        panel("XE", "Fej, lábvég h.", "Fej, lábvég hűtő", {172, 544, 85, 72}, {177, 584}, {212, 584}),
        panel("XF", "Ládamosó", "Ládamosó", {280, 584, 90, 91}, {292, 640}, {320, 639}),
        panel("XG", "Gyanúshús hűtő", "Gyanúshús hűtő", {728, 440, 106, 80}, {755, 488}, {784, 488}),
        panel("XH", "Vágócsarnok", "Vágócsarnok", {720, 320, 85, 94}, {734, 376}, {760, 376}),
        panel("XI", "Forrázó", "Forrázó", {635, 24, 122, 42}, {635, 24}, {659, 24}),
        panel("XJ", "Utókoppasztó", "Utókoppasztó", {624, 64, 146, 48}, {624, 68}, {648, 68}),
        office("IA", "Főnök", "Főnök iroda", {432, 576, 91, 25}, {445, 608}, {480, 608}),
        office("IB", "Iroda", "Iroda", {608, 576, 80, 25}, {612, 608}, {648, 608}),
        office("IC", "Minősítő", "Minősítő", {760, 593, 75, 25}, {766, 624}, {800, 624}),
        office("IX", "Orvosi", "Orvosi", {872, 593, 75, 25}, {880, 624}, {912, 624}),
        panel("XK", "Szúró", "Szúró", {512, 32, 82, 80}, {523, 68}, {552, 68}),
        panel("XL", "Bontó folyosó", "Bontó folyosó", {472, 480, 170, 40}, {567, 488}, {600, 488}),
        panel("XM", "Árukiadó", "Árukiadó", {56, 440, 96, 72}, {71, 472}, {104, 472}),
        panel("TA", "Bélfeldolgozás", "Bélfeldolgozás", {880, 32, 106, 80}, {905, 72}, {944, 71}),
        panel("TB", "Udvar, Kocsik", "Udvar, Kocsik", {48, 24, 170, 82}, {91, 57}, {136, 59}),
        panel("TC", "Egyéb->", "Egyéb->", {880, 184, 114, 72}, {904, 217}, {944, 217}),
        station("55", "Ládamosó kézmosó", {59, 656, 24, 24}, {44, 632}, {72, 632}, A::None),
    };
}

} // namespace

const std::vector<Device> &plantDevices()
{
    // Built on the first call and then kept for the whole run. The elements never move, so callers
    // may hold pointers to them, as the board and deviceByCode() do.
    static const std::vector<Device> devices = makeDevices();
    return devices;
}

// Compares the code exactly, including upper and lower case and any spaces, and gives a null
// pointer for a code that is not on the plan.
const Device *deviceByCode(const QString &code)
{
    for (const Device &d : plantDevices())
        if (d.code == code)
            return &d;
    return nullptr;
}

QString statusIconText(StatusIcon icon)
{
    switch (icon) {
    case StatusIcon::Ok:
        return QStringLiteral("rendben");
    case StatusIcon::Fault:
        return QStringLiteral("hibás");
    // The four arrows share one text: their direction only points at the device on the plan, while
    // the meaning is the same.
    default:
        return QStringLiteral("hibás, a hibajegy megnyitva");
    }
}

// These names also identify the icon a device shows now, through the board's deviceIcon(). There
// is no default label, so a compiler that checks switches over enums can report a newly added
// value; such a value would get an empty name.
QString iconFileName(StatusIcon icon)
{
    switch (icon) {
    case StatusIcon::Ok:
        return QStringLiteral("Apply.ico");
    case StatusIcon::Fault:
        return QStringLiteral("Settings.ico");
    case StatusIcon::Left:
        return QStringLiteral("Left.ico");
    case StatusIcon::Right:
        return QStringLiteral("Right.ico");
    case StatusIcon::Up:
        return QStringLiteral("Up.ico");
    case StatusIcon::Down:
        return QStringLiteral("Down.ico");
    }
    return {};
}

std::optional<StatusIcon> arrowIcon(Arrow arrow)
{
    switch (arrow) {
    case Arrow::Left:
        return StatusIcon::Left;
    case Arrow::Right:
        return StatusIcon::Right;
    case Arrow::Up:
        return StatusIcon::Up;
    case Arrow::Down:
        return StatusIcon::Down;
    // Without an arrow the result is empty, and the board then leaves the device's icon as it is.
    case Arrow::None:
        break;
    }
    return std::nullopt;
}

// Drops codes that are not on the plan and merges repeated ones, so several open tickets for one
// device mark it once. For example, "1B", "1B" and an unknown code give just "1B".
QSet<QString> faultyDeviceCodes(const QStringList &openTicketCodes)
{
    QSet<QString> out;
    for (const QString &code : openTicketCodes)
        if (deviceByCode(code))
            out.insert(code);
    return out;
}

// The order matters: the report screen selects the first entry, "Nem melegít", whenever it starts
// a new report.
const QStringList &faultDescriptions()
{
    static const QStringList list{
        QStringLiteral("Nem melegít"),
        QStringLiteral("Hiányzó rész"),
        QStringLiteral("Nem működő villásdugó"),
        QStringLiteral("Lefolyó törött"),
        QStringLiteral("Lefolyórács hiányzik"),
        QStringLiteral("Lefolyócső lyukas"),
        QStringLiteral("Lefolyócső nincs a helyén"),
        QStringLiteral("Szennyezett eszközfertőtlenítő belső"),
        QStringLiteral("Rozsdás"),
        QStringLiteral("Törött kijelző"),
        QStringLiteral("Törött csapágy"),
        QStringLiteral("Törött lapát"),
        QStringLiteral("Szakadt függöny"),
        QStringLiteral("Konnektor zárlatos"),
        QStringLiteral("Konnektor törött"),
        QStringLiteral("Kapcsoló törött"),
        QStringLiteral("Kapcsoló nem működik"),
        QStringLiteral("Világítás nem megfelelő"),
        QStringLiteral("Törött lámpa búra"),
        QStringLiteral("Vibráló neoncső"),
        QStringLiteral("Törött villásdugó"),
        QStringLiteral("Törött villanykapcsoló"),
        QStringLiteral("Rozsdás plafon vagy oldalfal"),
    };
    return list;
}

const QStringList &otherPlaces()
{
    static const QStringList list{
        QStringLiteral("Mázsa"),
        QStringLiteral("Öltözők"),
        QStringLiteral("Konyha"),
        QStringLiteral("Folyosó"),
        QStringLiteral("Raktárak"),
        QStringLiteral("Élőállat lehajtó"),
        QStringLiteral("Kutricák"),
        QStringLiteral("Szennyvíz aknák"),
        QStringLiteral("Esővíz csatorna"),
        QStringLiteral("Napelem"),
        QStringLiteral("Inverter"),
        QStringLiteral("Napkollektor"),
        QStringLiteral("Szivattyú"),
        QStringLiteral("Kazán"),
        QStringLiteral("Kompresszor"),
        QStringLiteral("Elektromos elosztószekrény"),
        QStringLiteral("Vízlágyító berendezés"),
    };
    return list;
}

// This text is not among the entries of otherPlaces(); the report screen puts it into the field as
// edit text.
QString otherPlacesDefault()
{
    return QStringLiteral("Hűtőautók");
}

// Must match the name of device "TC" in the table character for character. The report screen
// compares the two to decide whether to offer the place list, so changing only one of them would
// keep that list hidden.
QString otherDeviceName()
{
    return QStringLiteral("Egyéb->");
}

const QStringList &workLogOperations()
{
    static const QStringList list{QStringLiteral("alkatrész rendelés"), QStringLiteral("eszköz csere / új rendelés"),
                                  QStringLiteral("külsős szakember bevonása"), QStringLiteral("egyéb")};
    return list;
}

// No separator is added because the name that takes a place already ends in "->": "Egyéb->" and
// "Kazán" become "Egyéb->Kazán". When the place is not shown it is ignored, even if the field
// still holds text.
QString storedDeviceName(const QString &deviceName, bool placeShown, const QString &place)
{
    return placeShown ? deviceName + place : deviceName;
}

// Month and day are padded to two digits and a dot follows the day. An invalid date gives an empty
// string, which callers can show as it is.
QString shortDateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy. MM. dd.")) : QString();
}

// Accepts only year, month and day joined by hyphens, with spaces around them removed; text with a
// time after it is not parsed and gives no value. The same day counts as 0 and the day before as
// 1, while a report date later than the end date gives a negative number.
std::optional<qint64> elapsedDays(const QString &reportDate, const QDate &until)
{
    const QDate from = QDate::fromString(reportDate.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!from.isValid() || !until.isValid())
        return std::nullopt;
    return from.daysTo(until);
}

// Only the part after the arrow is trimmed, which removes the space behind the closing bracket.
// Operation "egyéb" with the text "szelep" gives the date followed by " -> egyéb (szelep)"; with
// an empty text the brackets remain.
QString workLogEntry(const QDate &date, const QString &operation, const QString &other)
{
    return shortDateText(date) + QStringLiteral(" -> ") +
        (operation + QStringLiteral(" (") + other + QStringLiteral(") ")).trimmed();
}

// Splits at both CR LF and plain LF. The terminator of the last line would give an extra empty
// entry, so one such entry is dropped: two terminated lines give two entries, and an empty log
// gives none. Blank lines before that are kept.
QStringList workLogLines(const QString &stored)
{
    QString text = stored;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Ends every line with CR LF, the last one too, so further entries can be appended directly.
// workLogLines() reads the result back to the same list, provided that no entry contains a line
// break itself.
QString storedWorkLog(const QStringList &lines)
{
    QString out;
    for (const QString &l : lines)
        out += l + QStringLiteral("\r\n");
    return out;
}

QString faultMailSubject(const QString &shownReportDate)
{
    return QStringLiteral("Új eszköz hibajegy kiállítva - ") + shownReportDate;
}

// Takes the stored name, so the chosen place is part of it, and the date as already formatted for
// the screen. The spacer lines hold a single space, and the last line has no line break after it.
QString faultMailBody(const QString &storedName, const QString &shownReportDate, const QString &description)
{
    const QStringList lines{QStringLiteral("Eszköz megnevezése: ") + storedName,
                            QStringLiteral(" "),
                            QStringLiteral("Bejelentés dátuma: ") + shownReportDate,
                            QStringLiteral(" "),
                            QStringLiteral("Hiba leírása: ") + description,
                            QStringLiteral(" "),
                            QStringLiteral(" "),
                            QStringLiteral(" "),
                            QStringLiteral("Küldte: Kovarét-ZB Kft. Vezérlőpult alkalmazás")};
    return lines.join(QStringLiteral("\r\n"));
}

QString faultMailSenderName()
{
    return QStringLiteral("Kovarét-ZB Kft. Vezérlőpult");
}

// Needed when the transaction fails after the mail has gone out: the mail cannot be taken back, so
// the user is asked to record the ticket again and tell the recipient.
QString mailSentTicketNotStoredMessage()
{
    return QStringLiteral("FIGYELEM! Az email már elküldve, de a hibajegyet nem sikerült rögzíteni: "
                          "a levélben bejelentett hibajegy nincs az adatbázisban. Rögzítse újra, "
                          "és értesítse a címzettet!");
}

// Blank or unreadable values still give a full sentence. A blank name is replaced by "egy másik
// munkaállomás", and a date that cannot be parsed is shown as it was stored, without the spaces
// around it.
QString alreadyClosedMessage(const QString &closedBy, const QString &closeDate, bool unsavedLines)
{
    const QDate date = QDate::fromString(closeDate, Qt::ISODate);
    // Both values go into a single arg() call, which fills the two places in one pass; with
    // chained calls, a "%2" inside the name would be taken for a place marker.
    QString text =
        QStringLiteral("Ezt a hibajegyet közben már lezárta %1 (%2), a lezárás nem módosult.")
            .arg(closedBy.trimmed().isEmpty() ? QStringLiteral("egy másik munkaállomás") : closedBy.trimmed(),
                 date.isValid() ? shortDateText(date) : closeDate.trimmed());
    // Starts with a space because it continues the sentence above.
    if (unsavedLines)
        text += QStringLiteral(" Az újonnan hozzáadott műveletek nincsenek elmentve; a „Mentés” gombbal menthetők.");
    return text;
}

QString ticketGoneMessage()
{
    return QStringLiteral("Ez a hibajegy már nincs az adatbázisban, nem zárható le.");
}

// Shows the value from before the decrement, so zero is displayed as well. With 1 left the text is
// "1 mp" and no refresh is due; the next tick shows "0 mp", takes the counter to -1 and asks for
// the refresh. The counter does not reset itself: the board calls restart() after reloading, and
// without that each further tick would ask for a refresh again.
BoardCountdown::Step BoardCountdown::tick()
{
    Step step;
    step.shown = QStringLiteral("%1 mp").arg(m_left);
    --m_left;
    step.refresh = m_left < 0;
    return step;
}

} // namespace vz::maintenance
