#pragma once
namespace vz {
// Sets up Qt (title, Hungarian translations, "." decimal separator), reads config.ini, opens the
// database and runs the control panel until it is closed.
int runApplication(int argc, char **argv);
} // namespace vz
