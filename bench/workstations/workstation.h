#pragma once
// One simulated workstation: its own connection, the program's own stores and rules, no windows.
// It works through a mix of what the plant's staff do all day and writes one report line per
// operation (reports.h) to its report file.
#include <QString>

namespace vz::bench {

struct WorkstationOptions {
    int index = 1; // 1-based; names the workstation's deliveries and tokens ("WS07-...")
    int operations = 1000; // stops after this many operations...
    int seconds = 0; // ...or, when > 0, after this long
    quint32 seed = 1;
    QString database;
    QString reportPath;
    int thinkMs = 0; // pause between two operations
    // With a marker file: before operation `holdAt` the workstation waits until the file exists
    // (the driver creates it once it has killed the server), so no workstation finishes its
    // share before the server goes away.
    int holdAt = 0;
    QString holdMarker;
};

// The delivery key prefix of a workstation: its deliveries are recorded and posted by it alone,
// as one slaughter line records one delivery (the serial ranges of a line run on while its
// recording screen stays open, so two lines would both start at 1).
QString workstationPrefix(int index);
QString workstationChatName(int index);

// Returns the process exit code.
int runWorkstation(const WorkstationOptions &options);

} // namespace vz::bench
