#pragma once
// The maintenance log's rules without windows: the devices of the floor plan, which of them are
// faulty, the work-log lines, elapsed days, the fault mail and the board's refresh countdown.
#include <QDate>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace vz::maintenance {

// What the plan shows for a device: a small numbered station button, a room panel (the whole
// panel is clickable) or an office button.
enum class DeviceControl {
    Station,
    Panel,
    Office
};

// The icon shown on the board while the device's ticket is on the ticket actions screen.
enum class Arrow {
    None,
    Left,
    Right,
    Up,
    Down
};

struct Device {
    QString code; // the ticket key `kod`
    DeviceControl control = DeviceControl::Station;
    QString caption; // what the plan shows on the control
    QString name; // what a new ticket stores in `megnev`
    QRect geometry; // of the control, within the floor-plan area
    QPoint led; // top-left corner of the 24 x 24 LED
    QPoint icon; // top-left corner of the 24 x 24 icon
    Arrow arrow = Arrow::None;
};

// The 41 devices of the plant, in the order of the plan's table.
const std::vector<Device> &plantDevices();
// The device with exactly this code (case-sensitive), or nullptr.
const Device *deviceByCode(const QString &code);

// The six status icons, by the file name read beside the program ("Apply.ico", ...).
enum class StatusIcon {
    Ok,
    Fault,
    Left,
    Right,
    Up,
    Down
};
QString iconFileName(StatusIcon icon);
// What a status icon shows, for a screen reader: "rendben", "hibás", or for an arrow that the
// device's ticket is open on the ticket actions screen.
QString statusIconText(StatusIcon icon);
// The icon of an arrow; nullopt for Arrow::None (the device keeps its icon).
std::optional<StatusIcon> arrowIcon(Arrow arrow);

// Codes of the devices that have an open ticket: a ticket counts when its code equals a device
// code exactly, case and blanks included. Codes that match no device are left out.
QSet<QString> faultyDeviceCodes(const QStringList &openTicketCodes);

// The texts the fault report offers.
const QStringList &faultDescriptions();
const QStringList &otherPlaces(); // for the device "Egyéb->"
QString otherPlacesDefault(); // "Hűtőautók"
QString otherDeviceName(); // "Egyéb->"
// The work-log operations of the ticket actions screen.
const QStringList &workLogOperations();

// The name a new ticket stores: the device name, followed directly by the place when the place
// list is shown ("Egyéb->Kazán").
QString storedDeviceName(const QString &deviceName, bool placeShown, const QString &place);

// The workstation's short date form ("2021. 03. 05.").
QString shortDateText(const QDate &date);

// Whole days from the report date ("YYYY-MM-DD") to `until`; nullopt when the report date is not
// such a date.
std::optional<qint64> elapsedDays(const QString &reportDate, const QDate &until);

// One work-log line: "<date> -> <operation> (<other>)" with blanks trimmed at both ends of the
// operation part.
QString workLogEntry(const QDate &date, const QString &operation, const QString &other);
// The stored work log shown as lines (line breaks CR LF or LF; no empty last line).
QStringList workLogLines(const QString &stored);
// Lines as stored: each followed by CR LF.
QString storedWorkLog(const QStringList &lines);

// The fault report mail.
QString faultMailSubject(const QString &shownReportDate);
QString faultMailBody(const QString &storedName, const QString &shownReportDate, const QString &description);
QString faultMailSenderName();
QString mailSentTicketNotStoredMessage();

// Closing refused because the ticket was closed meanwhile: who closed it and when (the stored
// "YYYY-MM-DD" shown in the short form), and whether the lines added here still wait for "Mentés".
QString alreadyClosedMessage(const QString &closedBy, const QString &closeDate, bool unsavedLines);
// Closing refused because the ticket is no longer in the table.
QString ticketGoneMessage();

// The board's refresh countdown: shows "%d mp" each second and refreshes when the count drops
// below zero, then starts again at 300. It starts at zero when the board opens, so the first
// refresh comes at the first tick.
class BoardCountdown {
public:
    static constexpr int startSeconds = 300;
    struct Step {
        QString shown;
        bool refresh = false;
    };
    Step tick();
    void restart() { m_left = startSeconds; }
    int left() const { return m_left; }

private:
    int m_left = 0;
};

} // namespace vz::maintenance
