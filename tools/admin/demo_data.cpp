#include "demo_data.h"
#include "data/database.h"

namespace vz {
const DemoUser demoUsers[6] = {
    {"Admin Anna", "anna0", "0"}, {"Iroda Ilona", "ilona1", "1"}, {"Állatfelvét Ádám", "adam2", "2"},
    {"Minőség Mária", "maria3", "3"}, {"Karbantartó Károly", "karoly4", "4"}, {"Bél Béla", "bela5", "5"},
};

QString generateDemoData(Database &, const DemoDataOptions &)
{
    return QStringLiteral("demo data: not yet written");
}
} // namespace vz
