// Realistic, reproducible demo data for every table: the same seed and the same `until` date
// give the same rows (a seeded std::mt19937, no clock, no other source of chance). Only the
// password hashes of `login` differ between runs, since every hash carries a fresh salt.
#include "demo_data.h"
#include "bulk_insert.h"
#include "data/convert.h"
#include "data/database.h"
#include "data/errors.h"
#include "data/passwords.h"
#include "data/schema.h"
#include "intake/delivery_rules.h"

#include <QElapsedTimer>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTime>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <map>
#include <random>
#include <vector>

namespace vz {
// The sign-in names, passwords and levels that writeLogins() stores. writeEditHistory() repeats
// three of these names as its own literals, so a name changed here must be changed there too, or
// the history will name users who have no login.
const DemoUser demoUsers[6] = {
    {"Admin Anna", "anna0", "0"},     {"Iroda Ilona", "ilona1", "1"},         {"Állatfelvét Ádám", "adam2", "2"},
    {"Minőség Mária", "maria3", "3"}, {"Karbantartó Károly", "karoly4", "4"}, {"Bél Béla", "bela5", "5"},
};

namespace {

// Turns the UTF-8 literals of the base lists into QString. Accented names need this; reading them
// as Latin-1 would turn each accented letter into two or more characters.
QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
// Numbers become text because BulkInsert takes each row as a QStringList.
QString num(qint64 n)
{
    return QString::number(n);
}
QString two(int n)
{
    // Pads to at least two digits with zeros: 7 gives "07", 12 stays "12".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
QString hhmm(int hour, int minute)
{
    return two(hour) + QLatin1Char(':') + two(minute);
}
// The workstation's short date form, as the work log and the messenger write it.
QString shortDate(const QDate &d)
{
    // 5 March 2024 gives "2024. 03. 05.", with a space after the first two dots and a dot at the
    // end.
    return d.toString(QStringLiteral("yyyy. MM. dd."));
}

// Chance from a seeded generator, mapped without the library's distributions so that the same
// seed gives the same numbers with every standard library.
class Random {
public:
    // The standard fixes the output sequence of std::mt19937 for a given seed but leaves the
    // algorithms of its distributions open, which is why the helpers below work on the raw
    // numbers.
    explicit Random(quint32 seed) : m_gen(seed) {}
    // Takes one number from the generator and reduces it modulo the size of the range: between(5,
    // 14) computes m_gen() % 10, which is 0 to 9, and adds 5. hi must not be below lo; hi = lo - 1
    // would make the divisor zero.
    int between(int lo, int hi) // both ends included
    {
        return lo + static_cast<int>(m_gen() % static_cast<quint32>(hi - lo + 1));
    }
    // True for p of the 100 values 0 to 99: percent(40) accepts 0 to 39. A p of 0 is never true
    // and 100 is always true, but a number is drawn in either case.
    bool percent(int p) { return between(0, 99) < p; }
    bool perMille(int p) { return between(0, 999) < p; }
    // Returns a reference into the list, so the list must outlive the use of the result. The list
    // must not be empty, because between(0, -1) has no values to choose from.
    template <typename List> const auto &pick(const List &list)
    {
        return list[between(0, static_cast<int>(std::size(list)) - 1)];
    }
    // An index chosen with the given relative weights.
    int weighted(std::initializer_list<int> weights)
    {
        // The weights are laid end to end and one draw falls into one of them. For {35, 40, 25}
        // the total is 100; a draw of 50 is not below 35, so 15 remains and i becomes 1; 15 is
        // below 40, so the result is 1. The weights need not add up to 100, but their sum must be
        // positive.
        int total = 0;
        for (int w : weights)
            total += w;
        int r = between(0, total - 1), i = 0;
        for (int w : weights) {
            if (r < w)
                return i;
            r -= w;
            ++i;
        }
        return i - 1;
    }
    // One of the 26 letters A to Z.
    QChar letter() { return QChar(u'A' + between(0, 25)); }

private:
    // The one source of chance for the whole run. Each draw moves it on, so adding, removing or
    // reordering a draw anywhere changes all the data drawn after that point for the same seed.
    std::mt19937 m_gen;
};

// ---- Base lists ----------------------------------------------------------------------------

const char *const familyNames[] = {
    "Nagy",     "Kovács",  "Tóth",    "Szabó",  "Horváth", "Varga",    "Kiss",   "Molnár",  "Németh", "Farkas",
    "Balogh",   "Papp",    "Takács",  "Juhász", "Lakatos", "Mészáros", "Oláh",   "Simon",   "Rácz",   "Fekete",
    "Szilágyi", "Török",   "Fehér",   "Balázs", "Gál",     "Szűcs",    "Kocsis", "Pintér",  "Fodor",  "Szalai",
    "Sipos",    "Magyar",  "Lukács",  "Gulyás", "Bíró",    "Király",   "Katona", "László",  "Jakab",  "Sándor",
    "Boros",    "Fazekas", "Kelemen", "Antal",  "Orosz",   "Somogyi",  "Fülöp",  "Veres",   "Vincze", "Hegedűs",
    "Deák",     "Bálint",  "Illés",   "Vass",   "Szőke",   "Fábián",   "Vörös",  "Lengyel", "Bognár", "Csizmadia",
    "Halász",   "Erdős",   "Pásztor", "Győri",  "Borsos"};
const char *const maleNames[] = {"János",  "István", "László", "József", "Zoltán", "Sándor", "Gábor",  "Ferenc",
                                 "Attila", "Péter",  "Tamás",  "Zsolt",  "Tibor",  "András", "Csaba",  "Imre",
                                 "Lajos",  "György", "Béla",   "Miklós", "Mihály", "Károly", "Róbert", "Balázs"};
const char *const femaleNames[] = {"Mária",     "Erzsébet", "Katalin", "Éva",    "Ilona", "Anna",      "Zsuzsanna",
                                   "Margit",    "Judit",    "Ágnes",   "Andrea", "Erika", "Krisztina", "Edit",
                                   "Gabriella", "Szilvia",  "Mónika",  "Anita",  "Tímea", "Eszter"};

// The locality and its county are picked together, so a supplier never gets a county that does not
// belong to its locality.
struct Place {
    const char *locality;
    const char *county;
};
const Place places[] = {{"Kecskemét", "Bács-Kiskun"},
                        {"Kiskunfélegyháza", "Bács-Kiskun"},
                        {"Kiskőrös", "Bács-Kiskun"},
                        {"Bugac", "Bács-Kiskun"},
                        {"Tiszakécske", "Bács-Kiskun"},
                        {"Mohács", "Baranya"},
                        {"Szigetvár", "Baranya"},
                        {"Sellye", "Baranya"},
                        {"Békéscsaba", "Békés"},
                        {"Orosháza", "Békés"},
                        {"Szarvas", "Békés"},
                        {"Mezőberény", "Békés"},
                        {"Mezőkövesd", "Borsod-Abaúj-Zemplén"},
                        {"Szerencs", "Borsod-Abaúj-Zemplén"},
                        {"Encs", "Borsod-Abaúj-Zemplén"},
                        {"Hódmezővásárhely", "Csongrád-Csanád"},
                        {"Makó", "Csongrád-Csanád"},
                        {"Szentes", "Csongrád-Csanád"},
                        {"Mindszent", "Csongrád-Csanád"},
                        {"Sárbogárd", "Fejér"},
                        {"Mór", "Fejér"},
                        {"Enying", "Fejér"},
                        {"Kapuvár", "Győr-Moson-Sopron"},
                        {"Csorna", "Győr-Moson-Sopron"},
                        {"Hajdúböszörmény", "Hajdú-Bihar"},
                        {"Berettyóújfalu", "Hajdú-Bihar"},
                        {"Hajdúszoboszló", "Hajdú-Bihar"},
                        {"Püspökladány", "Hajdú-Bihar"},
                        {"Heves", "Heves"},
                        {"Füzesabony", "Heves"},
                        {"Jászberény", "Jász-Nagykun-Szolnok"},
                        {"Karcag", "Jász-Nagykun-Szolnok"},
                        {"Törökszentmiklós", "Jász-Nagykun-Szolnok"},
                        {"Kunhegyes", "Jász-Nagykun-Szolnok"},
                        {"Kisbér", "Komárom-Esztergom"},
                        {"Tata", "Komárom-Esztergom"},
                        {"Balassagyarmat", "Nógrád"},
                        {"Szécsény", "Nógrád"},
                        {"Cegléd", "Pest"},
                        {"Nagykőrös", "Pest"},
                        {"Dabas", "Pest"},
                        {"Tápiószele", "Pest"},
                        {"Nagyatád", "Somogy"},
                        {"Marcali", "Somogy"},
                        {"Barcs", "Somogy"},
                        {"Mátészalka", "Szabolcs-Szatmár-Bereg"},
                        {"Kisvárda", "Szabolcs-Szatmár-Bereg"},
                        {"Nyírbátor", "Szabolcs-Szatmár-Bereg"},
                        {"Paks", "Tolna"},
                        {"Tamási", "Tolna"},
                        {"Bonyhád", "Tolna"},
                        {"Sárvár", "Vas"},
                        {"Körmend", "Vas"},
                        {"Pápa", "Veszprém"},
                        {"Tapolca", "Veszprém"},
                        {"Lenti", "Zala"},
                        {"Zalaszentgrót", "Zala"},
                        {"Letenye", "Zala"}};

const char *const regionWords[] = {"Alföldi",  "Dunamenti", "Tiszamenti", "Körösvölgyi", "Bakonyi",  "Mezőföldi",
                                   "Nyírségi", "Hajdúsági", "Kiskunsági", "Somogyi",     "Zalai",    "Rábaközi",
                                   "Jászsági", "Sárközi",   "Bácskai",    "Mátraaljai",  "Hegyháti", "Dráva-menti"};
const char *const companyKinds[] = {"Sertéstenyésztő Kft.", "Agrár Zrt.", "Mezőgazdasági Zrt.", "Sertéstelep Kft.",
                                    "Állattenyésztő Bt.",   "Agro Kft.",  "Mg. Szövetkezet",    "Hízlaló Kft.",
                                    "Sertéshizlalda Kft.",  "Farm Kft."};
// The first entry has a fixed role: buildSuppliers() gives integrators[0] to contract, household
// and foreign suppliers, and draws from the whole list just for own-slaughter ones. Keep it first.
const char *const integrators[] = {"Saját",
                                   "Alföld-Pork Integrátor Kft.",
                                   "Dunamenti Sertés Zrt.",
                                   "Tiszai Hízó Kft.",
                                   "Bakony-Agro Kft.",
                                   "Délalföldi Sertésértékesítő Kft."};

// The country code is used three ways in buildSuppliers(): it fills both the county and the
// country of the supplier, chooses the format of its plates, and starts its holding number.
struct ForeignSupplier {
    const char *name;
    const char *locality;
    const char *country; // the county field of a foreign supplier
};
const ForeignSupplier foreignSuppliers[] = {{"Agro Družstvo Nitra s.r.o.", "Nitra", "SK"},
                                            {"Farma Komárno a.s.", "Komárno", "SK"},
                                            {"PD Dunajská Streda", "Dunajská Streda", "SK"},
                                            {"Bravčová farma Nové Zámky s.r.o.", "Nové Zámky", "SK"},
                                            {"ZD Znojmo a.s.", "Znojmo", "CZ"},
                                            {"Agropodnik Břeclav s.r.o.", "Břeclav", "CZ"},
                                            {"Schweinehof Bauer GmbH", "Passau", "DE"},
                                            {"Ferkelhof Huber KG", "Straubing", "DE"},
                                            {"Ferma Trzody Kowalski Sp. z o.o.", "Rzeszów", "PL"},
                                            {"Agro-Wieprz Sp. z o.o.", "Tarnów", "PL"},
                                            {"Farma svinja Osijek d.o.o.", "Osijek", "HR"},
                                            {"PZ Vukovar d.o.o.", "Vukovar", "HR"}};

// The devices of the plant's floor plan, as fault tickets name them.
struct Device {
    // Both texts are copied into the ticket: the code into `kod`, the name into `megnev`.
    const char *code;
    const char *name;
};
const Device devices[] = {{"1", "Lepucolás eszközfertőtlenítő"},
                          {"1B", "Lepucolás kézmosó"},
                          {"2", "Leszalonnázás eszközfertőtlenítő"},
                          {"2B", "Leszalonnázás kézmosó"},
                          {"3", "Húsvizsgálat eszközfertőtlenítő"},
                          {"3B", "Húsvizsgálat kézmosó"},
                          {"4", "Hasítófűrész eszközfertőtlenítő"},
                          {"5", "Kuláré kivágás eszközfertőtlenítő"},
                          {"5B", "Kuláré kivágás kézmosó"},
                          {"6", "Belsőség darabolás eszközfertőtlenítő"},
                          {"6B", "Belsőség darabolás kézmosó"},
                          {"7", "Véreztetés eszközfertőtlenítő"},
                          {"7B", "Véreztetés kézmosó"},
                          {"8", "Achilles, fülg. szem. eszközfertőtlenítő"},
                          {"8B", "Achilles, fülg. szem. kézmosó"},
                          {"9", "Csizsmamosó"},
                          {"9B", "Csizmamosó kézmosó"},
                          {"10", "Késköszörű tiszta eszközfertőtlenítő"},
                          {"10B", "Késköszörű tiszta kézmosó"},
                          {"11", "Hasítófűrész"},
                          {"XA", "Testhűtő \"2\""},
                          {"XB", "Testhűtő \"1\""},
                          {"XC", "Szalonnahűtő"},
                          {"XD", "Belsőség hűtő"},
                          {"XE", "Fej, lábvég hűtő"},
                          {"XF", "Ládamosó"},
                          {"XG", "Gyanúshús hűtő"},
                          {"XH", "Vágócsarnok"},
                          {"XI", "Forrázó"},
                          {"XJ", "Utókoppasztó"},
                          {"IA", "Főnök iroda"},
                          {"IB", "Iroda"},
                          {"IC", "Minősítő"},
                          {"IX", "Orvosi"},
                          {"XK", "Szúró"},
                          {"XL", "Bontó folyosó"},
                          {"XM", "Árukiadó"},
                          {"TA", "Bélfeldolgozás"},
                          {"TB", "Udvar, Kocsik"},
                          {"TC", "Egyéb->"},
                          {"55", "Ládamosó kézmosó"}};
// Appended to the name of the device "Egyéb->", giving for example "Egyéb->Mázsa".
const char *const otherPlaces[] = {"Mázsa",
                                   "Öltözők",
                                   "Konyha",
                                   "Folyosó",
                                   "Raktárak",
                                   "Élőállat lehajtó",
                                   "Kutricák",
                                   "Szennyvíz aknák",
                                   "Kazán",
                                   "Kompresszor",
                                   "Szivattyú",
                                   "Elektromos elosztószekrény",
                                   "Vízlágyító berendezés",
                                   "Hűtőautók"};
const char *const faults[] = {"Nem melegít",
                              "Hiányzó rész",
                              "Nem működő villásdugó",
                              "Lefolyó törött",
                              "Lefolyórács hiányzik",
                              "Lefolyócső lyukas",
                              "Lefolyócső nincs a helyén",
                              "Szennyezett eszközfertőtlenítő belső",
                              "Rozsdás",
                              "Törött kijelző",
                              "Törött csapágy",
                              "Törött lapát",
                              "Szakadt függöny",
                              "Konnektor zárlatos",
                              "Konnektor törött",
                              "Kapcsoló törött",
                              "Kapcsoló nem működik",
                              "Világítás nem megfelelő",
                              "Törött lámpa búra",
                              "Vibráló neoncső",
                              "Törött villásdugó",
                              "Törött villanykapcsoló",
                              "Rozsdás plafon vagy oldalfal"};
const char *const workOperations[] = {"alkatrész rendelés", "eszköz csere / új rendelés", "külsős szakember bevonása",
                                      "egyéb"};
const char *const workNotes[] = {"fűtőbetét",          "tömítés csere",  "szelep",
                                 "csapágy rendelve",   "villanyszerelő", "vízvezeték-szerelő",
                                 "kijelző panel",      "kapcsoló csere", "neoncső csere",
                                 "lefolyórács",        "hegesztés",      "festés",
                                 "motor tekercselés",  "ajánlatkérés",   "szállító értesítve",
                                 "garanciális javítás"};
const char *const closingStaff[] = {"Gábor", "Zoltán", "Tibor"};

const char *const gutContents[] = {"bélháj", "bőrke",      "csont",          "fagyasztott máj", "forg. vékonybél",
                                   "gyomor", "húgyhólyag", "kuláré",         "nachenden",       "vékonybél",
                                   "vakbél", "vastagbél",  "vastagbél eleje"};
// The order belongs to the weights {50, 25, 15, 10} in writeGutProcessing(): "láda" comes up in
// half the draws, "kád" in a tenth. That method also compares with the texts "hordó" and "kád" to
// choose the larger quantities.
const char *const containers[] = {"láda", "rekesz", "hordó", "kád"};
const char *const gutWorkers[] = {"Balogh Erika", "Csizmadia Gábor", "Fekete Anita", "Halász Tímea",
                                  "Kocsis Ilona", "Lakatos Péter",   "Oláh Margit",  "Sipos Mónika"};
const char *const gutBuyers[] = {"Alföldi Natúrbél Kft.", "Bélfeldolgozó és Kereskedelmi Kft.",
                                 "Darm-Handel GmbH",      "Tölgyháti Hentesáru Bt.",
                                 "Kolbászda Kft.",        "Natur Casing s.r.o."};

const char *const visitors[] = {"Dr. Varga Péter", "Dr. Horváth Judit", "Bognár Zsolt",  "Erdős László",
                                "Győri Tamás",     "Katona Edit",       "Király Csaba",  "Mészáros Gábor",
                                "Pásztor Imre",    "Szalai Andrea",     "Takács Róbert", "Vass Krisztina",
                                "Borsos Attila",   "Deák Balázs"};
const char *const cleanGateCompanies[] = {"Frigo-Trans Kft.",    "Hús-Szállító Kft.",          "Tölgyháti Hentesbolt",
                                          "Kovarét Húsbolt",     "Délhús Nagykereskedés Kft.", "Alföld-Hűtő Kft.",
                                          "Darm-Handel GmbH",    "Hentes-Ellátó Bt.",          "Pannon Logisztika Kft.",
                                          "Fagyasztott Áru Kft."};
// Drawn with the weights {70, 20, 10}, so the order sets how frequent each reason is, and a fourth
// entry would never be chosen without a fourth weight.
const char *const confiscations[] = {"Teljes kobzás", "Teljes kobzás sárgásodás miatt", "Teljes kobzás egyéb"};
const char *const packaging[] = {"Vákuumtasak 30x40", "Vákuumtasak 40x60", "Karton doboz 60x40x20",
                                 "PE fólia tekercs",  "PE zsák 60x100",    "Címke tekercs",
                                 "Ládabélés",         "Nyúlófólia",        "Műbél 32/34",
                                 "Rekeszbetét"};
// writeMessagesAndShops() picks sender and receiver by index from 0 to 5 and wraps with % 6. The
// number of names and those constants must change together.
const char *const chatUsers[] = {"Iroda", "Állatfelvét", "Porta", "Karbantartás", "Bélüzem", "Minőségügy"};
const char *const chatTexts[] = {"Megérkezett a szlovák szállítmány.",
                                 "Mennyi van még a 3-as szálláson?",
                                 "A délutáni vágás 13 órakor kezdődik.",
                                 "Kérem a holnapi vágási sorrendet.",
                                 "A 2-es testhűtő ajtaja nem zár rendesen.",
                                 "Rendben, köszönöm!",
                                 "Holnap reggel 6-kor jön az állatorvos.",
                                 "A bélüzembe kellene még két láda.",
                                 "Elküldtem a TRACES értesítést.",
                                 "A mázsa újra működik.",
                                 "Hány darab maradt hétvégére?",
                                 "Megjött a csomagolóanyag, a raktárban van.",
                                 "Kérek egy hibajegyet a kézmosóra.",
                                 "A bérvágás papírjai az irodában vannak.",
                                 "Ma nincs több beszállítás.",
                                 "Késik a lengyel kamion, kb. 2 óra.",
                                 "Az ATEV szállító 10-re jön.",
                                 "Kész a heti lista."};
const char *const shops[] = {"Tölgyháti Hentesbolt",      "Kovarét Húsbolt - Piac tér",
                             "Kovarét Húsbolt - Fő utca", "Kavicsdűlői Hús és Hentesáru",
                             "Kovarét Mintabolt",         "Kovarét Húsbolt - Vásártér"};

const QString ownManufacturer = QStringLiteral("Kovarét-ZB Kft.");
const QString foreignManufacturer = QStringLiteral("Dalmora s.r.o.");
const QString plantHoldingCode = QStringLiteral("6038219");

// ---- The generated world --------------------------------------------------------------------

enum class SupplierKind {
    // The values 0 to 3 are used as indices: into m_byKind, and as the positions of the weights
    // {24, 16, 46, 14} in planDeliveries(). A new or moved enumerator needs both adjusted.
    Contract,
    Household,
    Own,
    Foreign
};

// One supplier as all its deliveries repeat it. plate2 equals plate when there is no second
// vehicle, and trailer is a null string when there is none; BulkInsert stores that as an empty
// text.
struct Supplier {
    SupplierKind kind;
    QString kod, name, locality, county;
    QString plate, plate2, trailer, integrator, holding, country;
};

// One arriving consignment, filled in by planDeliveries() and only read by the write steps. The
// day and the supplier are indices into m_days and m_suppliers, not copies, so those two lists
// must not be reordered once planning has begun.
struct Delivery {
    int day = 0; // index of the working day
    int hour = 0;
    int minute = 0;
    int supplier = 0;
    int head = 0;
    // The pens are consecutive, from firstPen to firstPen + pens - 1, and planning keeps the last
    // one at 8 or below.
    int firstPen = 1, pens = 1;
    // The sum of the parts that got a slaughter record. It reaches head when the delivery is
    // finished, and writeDeliveries() derives the "Y" or "N" mark from that comparison.
    int slaughtered = 0;
    bool secondPlate = false;
    bool weighed = true;
    bool infected = false;
    int notReported = 0;
    int documentType = 0; // index into the notification document types
    // Written to the delivery, its slaughter records and any confiscation, so it is what ties
    // these rows together.
    QString key;
};

// One part of a delivery handed over for slaughter. The day is not stored here: it is the position
// of the enclosing list in m_slaughter.
struct SlaughterRecord {
    int delivery;
    int head;
    int pen;
};

// Works in two phases. The build and plan methods first fill the calendar, the suppliers, the
// deliveries and the slaughter lists in memory; the write methods then turn these into rows, so
// that figures in different tables agree with each other. The write methods draw random numbers
// too, which makes their order part of what a seed reproduces.
class DemoGenerator {
public:
    DemoGenerator(Database &db, const DemoDataOptions &o) : m_db(db), m_o(o), m_rng(o.seed) {}
    QString run();

private:
    void requireEmptyTables();
    void buildCalendar();
    void buildSuppliers();
    void planDeliveries();
    QString uniqueName(const std::function<QString()> &make);
    QString personName();
    QString hungarianPlate();
    QString foreignPlate(const QString &country);
    QString supplierKey(const Supplier &s);

    void writeSuppliers();
    void writeDeliveries();
    void writeSlaughter();
    void writeGates();
    void writeGutProcessing();
    void writeMaintenance();
    void writeFoodSafety();
    void writeMessagesAndShops();
    void writeLogins();
    void writeEditHistory();
    // Each write step is one transaction, so BulkInsert objects must be finished inside the body.
    // If a later step throws, the tables of the earlier steps stay filled, and
    // requireEmptyTables() will refuse the next run until they are emptied.
    void inTransaction(const std::function<void()> &body) { m_db.transaction(body); }

    Database &m_db;
    DemoDataOptions m_o;
    Random m_rng;
    // Positions in this list serve as day numbers everywhere, so day + 1 is the next working day:
    // from a Friday it is usually the Monday.
    std::vector<QDate> m_days; // working days, oldest first
    std::vector<Supplier> m_suppliers;
    // Lets planDeliveries() choose the kind first and then a supplier of that kind. None of the
    // four lists may be empty at that point.
    std::vector<int> m_byKind[4]; // supplier indices of each kind
    std::vector<Delivery> m_deliveries; // in arrival order
    std::vector<std::vector<SlaughterRecord>> m_slaughter; // per working day, in recording order
    // What uniqueName() and supplierKey() have already handed out.
    QSet<QString> m_usedNames, m_usedKeys;
};

// Compares month and day only, so the same dates are free in every year. Movable feasts such as
// Easter Monday are treated as ordinary days.
bool isHoliday(const QDate &d)
{
    static const int fixed[][2] = {{1, 1}, {3, 15}, {5, 1}, {8, 20}, {10, 23}, {11, 1}, {12, 25}, {12, 26}};
    for (const auto &f : fixed)
        if (d.month() == f[0] && d.day() == f[1])
            return true;
    return false;
}

void DemoGenerator::requireEmptyTables()
{
    // Runs before anything is written, and walks the whole schema rather than just the tables this
    // generator fills, so a row in any of them stops the run.
    for (const QString &t : schemaTables()) {
        // `belsor` holds a counter row with ID 1, which writeGutProcessing() updates rather than
        // inserts. That row is expected to be there and is left out of the count.
        const QString sql = t == QLatin1String("belsor") ? QStringLiteral("SELECT COUNT(*) FROM `belsor` WHERE ID <> 1")
                                                         : QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t);
        if (m_db.scalar(sql).toLongLong() > 0)
            throw Error(
                QStringLiteral("A bemutató adatok csak üres táblákba tölthetők, de a(z) „%1” tábla nem üres.").arg(t));
    }
}

void DemoGenerator::buildCalendar()
{
    // The period includes both ends. For until = 2024-06-30 and one year, the first day is
    // 2023-06-30 plus one, 1 July 2023, so the same calendar day is not covered twice.
    const QDate first = m_o.until.addYears(-m_o.years).addDays(1);
    for (QDate d = first; d <= m_o.until; d = d.addDays(1))
        if (d.dayOfWeek() <= 5 && !isHoliday(d))
            m_days.push_back(d);
    // Later steps rely on a filled calendar: run() takes the first and the last day without
    // checking, and planning treats the last three and five days specially.
    if (m_days.size() < 5)
        throw Error(QStringLiteral("Túl rövid időszak a bemutató adatokhoz."));
}

// Repeats make() until it gives a name not handed out before. It has no limit on attempts, so
// make() must be able to produce clearly more names than are asked for. Each rejected attempt uses
// up random numbers as well.
QString DemoGenerator::uniqueName(const std::function<QString()> &make)
{
    for (;;) {
        const QString n = make();
        if (!m_usedNames.contains(n)) {
            m_usedNames.insert(n);
            return n;
        }
    }
}

QString DemoGenerator::personName()
{
    // The family name comes first, in the Hungarian order. A man's name follows in 70% of the
    // cases; of the other 30% half get a man's name with "né" and half a woman's name, about 15%
    // each.
    const QString family = u(m_rng.pick(familyNames));
    if (m_rng.percent(70))
        return family + QLatin1Char(' ') + u(m_rng.pick(maleNames));
    if (m_rng.percent(50))
        return family + QLatin1Char(' ') + u(m_rng.pick(maleNames)) + QStringLiteral("né");
    return family + QLatin1Char(' ') + u(m_rng.pick(femaleNames));
}

// Three letters, a dash and three digits padded with zeros, such as "ABC-007". Plates are not
// checked for repeats.
QString DemoGenerator::hungarianPlate()
{
    QString p;
    for (int i = 0; i < 3; ++i)
        p += m_rng.letter();
    return p + QLatin1Char('-') + QStringLiteral("%1").arg(m_rng.between(1, 999), 3, 10, QLatin1Char('0'));
}

QString DemoGenerator::foreignPlate(const QString &country)
{
    // Drawn before the country is looked at, so the formats that do not use it (CZ, DE and PL)
    // still consume this number. Moving it into the branches would change all later data for the
    // same seed.
    const QString n3 = QStringLiteral("%1").arg(m_rng.between(1, 999), 3, 10, QLatin1Char('0'));
    if (country == QLatin1String("SK"))
        return QStringLiteral("NR-") + n3 + m_rng.letter() + m_rng.letter();
    if (country == QLatin1String("CZ"))
        return QStringLiteral("2B%1 %2").arg(m_rng.between(1, 9)).arg(m_rng.between(1000, 9999));
    if (country == QLatin1String("DE"))
        return QStringLiteral("PA-") + m_rng.letter() + m_rng.letter() + QLatin1Char(' ') +
            num(m_rng.between(10, 9999));
    if (country == QLatin1String("PL"))
        return QStringLiteral("RZ %1").arg(m_rng.between(10000, 99999));
    // Reached for every country not named above; in the supplier list that is HR.
    return QStringLiteral("OS ") + n3 + QLatin1Char('-') + m_rng.letter() + m_rng.letter();
}

void DemoGenerator::buildSuppliers()
{
    // Codes: contract-slaughter suppliers 1-100, household suppliers above 100, own-slaughter
    // suppliers from 201, foreign ones from 501.
    auto distinctCodes = [this](int lo, int hi, int count) {
        // Gives count different codes from lo to hi in rising order: list them all, shuffle, keep
        // the first count, sort. A plain repeated draw could give the same code twice. count must
        // not exceed hi - lo + 1, or resize() would fill up with zeros.
        std::vector<int> all;
        for (int c = lo; c <= hi; ++c)
            all.push_back(c);
        // A Fisher-Yates shuffle from the back: each place swaps with one at or before it, itself
        // included. It is written out because the sequence std::shuffle produces is left to the
        // library.
        for (int i = static_cast<int>(all.size()) - 1; i > 0; --i)
            std::swap(all[static_cast<size_t>(i)], all[static_cast<size_t>(m_rng.between(0, i))]);
        all.resize(static_cast<size_t>(count));
        std::sort(all.begin(), all.end());
        return all;
    };
    // Adds one Hungarian supplier with a random place, plates and holding number. The caller
    // chooses the name and code; the order of the draws in here is part of what the seed fixes.
    auto domestic = [this](SupplierKind kind, int code, const QString &name) {
        const Place &p = m_rng.pick(places);
        Supplier s;
        s.kind = kind;
        s.kod = num(code);
        s.name = name;
        s.locality = u(p.locality);
        s.county = u(p.county);
        s.country = QStringLiteral("HU");
        s.plate = hungarianPlate();
        // 40% of the suppliers have a second vehicle. For the others a delivery marked secondPlate
        // simply shows the first plate again.
        s.plate2 = m_rng.percent(40) ? hungarianPlate() : s.plate;
        // Only household suppliers can be without a trailer, at 60%. For the other kinds the &&
        // stops before percent(60), so no number is drawn there.
        s.trailer = kind == SupplierKind::Household && m_rng.percent(60) ? QString() : hungarianPlate();
        s.integrator = kind == SupplierKind::Own ? u(m_rng.pick(integrators)) : u(integrators[0]);
        s.holding = QStringLiteral("%1").arg(m_rng.between(1000000, 9999999));
        // The size before push_back() is the index the supplier is about to get; the two lines
        // must stay in this order.
        m_byKind[static_cast<int>(kind)].push_back(static_cast<int>(m_suppliers.size()));
        m_suppliers.push_back(s);
    };
    auto company = [this] {
        // 30% of the names are a family name with " és Társa " and a company form, the rest a
        // region word with a kind of company. The check for repeats covers persons and companies
        // together, as both go through uniqueName().
        return uniqueName([this] {
            if (m_rng.percent(30))
                return u(m_rng.pick(familyNames)) + QStringLiteral(" és Társa ") +
                    (m_rng.percent(50) ? QStringLiteral("Kft.") : QStringLiteral("Bt."));
            return u(m_rng.pick(regionWords)) + QLatin1Char(' ') + u(m_rng.pick(companyKinds));
        });
    };

    // Periods of three years or more get 40 contract suppliers instead of 25. Six in ten are
    // companies, the others persons marked " e.v.".
    for (int code : distinctCodes(1, 100, m_o.years >= 3 ? 40 : 25))
        domestic(SupplierKind::Contract, code,
                 m_rng.percent(60) ? company() : uniqueName([this] { return personName() + QStringLiteral(" e.v."); }));
    for (int code : distinctCodes(101, 180, m_o.years >= 3 ? 30 : 18))
        domestic(SupplierKind::Household, code, uniqueName([this] { return personName(); }));
    // The three code ranges do not overlap, so a code identifies one supplier across all kinds.
    // Own-slaughter codes may run up to 400 and stay clear of the foreign ones.
    for (int code : distinctCodes(201, 400, m_o.years >= 3 ? 45 : 25))
        domestic(SupplierKind::Own, code, company());
    // Foreign suppliers are taken from the list as they stand, whatever the length of the period,
    // and numbered in its order: twelve entries get 501 to 512.
    int code = 501;
    for (const ForeignSupplier &f : foreignSuppliers) {
        Supplier s;
        s.kind = SupplierKind::Foreign;
        s.kod = num(code++);
        s.name = u(f.name);
        s.locality = u(f.locality);
        s.county = u(f.country);
        s.country = s.county;
        s.plate = foreignPlate(s.county);
        s.plate2 = m_rng.percent(50) ? foreignPlate(s.county) : s.plate;
        s.trailer = foreignPlate(s.county);
        s.integrator = u(integrators[0]);
        // A country code and six digits, for example "SK" and 123456, where domestic holdings are
        // seven digits alone.
        s.holding = s.county + QStringLiteral("%1").arg(m_rng.between(100000, 999999));
        m_byKind[static_cast<int>(SupplierKind::Foreign)].push_back(static_cast<int>(m_suppliers.size()));
        m_suppliers.push_back(s);
    }
}

QString DemoGenerator::supplierKey(const Supplier &s)
{
    // A domestic delivery carries the serial of its certificate; a foreign one "INTRA.EU." and its
    // consignment number. Keys never repeat, so every delivery's slaughter adds up on its own.
    const QString prefix = s.kind == SupplierKind::Foreign ? QStringLiteral("INTRA.EU.") : QString();
    // Nine million numbers are available, far more than a few years of deliveries need, so a
    // repeat is rare and the loop ends quickly. The check is on the whole key: the same number
    // with and without the prefix counts as two different keys.
    for (;;) {
        const QString k = prefix + num(m_rng.between(1000000, 9999999));
        if (!m_usedKeys.contains(k)) {
            m_usedKeys.insert(k);
            return k;
        }
    }
}

void DemoGenerator::planDeliveries()
{
    const int dayCount = static_cast<int>(m_days.size());
    // One list for each working day is made ahead of the loop, because a delivery may put records
    // into the next day's list before that day is planned.
    m_slaughter.assign(static_cast<size_t>(dayCount), {});
    for (int day = 0; day < dayCount; ++day) {
        // First all deliveries of the day are drawn, then they are sorted by arrival, and only
        // then divided into slaughter parts. The parts therefore enter the day's list in the order
        // of arrival.
        const int count = m_rng.between(48, 72);
        std::vector<Delivery> today;
        for (int i = 0; i < count; ++i) {
            Delivery d;
            d.day = day;
            // The four weights follow the order of SupplierKind and add up to 100: 24% contract,
            // 16% household, 46% own and 14% foreign.
            const int kind = m_rng.weighted({24, 16, 46, 14});
            const auto &pool = m_byKind[kind];
            d.supplier = pool[static_cast<size_t>(m_rng.between(0, static_cast<int>(pool.size()) - 1))];
            const Supplier &s = m_suppliers[static_cast<size_t>(d.supplier)];
            switch (s.kind) {
            case SupplierKind::Household:
                d.head = m_rng.between(4, 40);
                break;
            case SupplierKind::Contract:
                d.head = m_rng.between(30, 180);
                break;
            case SupplierKind::Own:
                d.head = m_rng.between(90, 260);
                break;
            case SupplierKind::Foreign:
                d.head = m_rng.between(160, 280);
                break;
            }
            // Foreign consignments arrive between 4 and 9 o'clock, domestic ones between 5 and 14.
            // Minutes come in tens, so the latest arrival is 14:50.
            d.hour = s.kind == SupplierKind::Foreign ? m_rng.between(4, 9) : m_rng.between(5, 14);
            d.minute = m_rng.between(0, 5) * 10;
            // About one pen for 70 animals, sometimes one more, from 1 to 4. A head of 200 gives
            // 200 / 70 = 2 and so 2 or 3 pens; 40 gives 0 or 1, raised to 1; 280 gives 4 or 5, cut
            // to 4.
            d.pens = std::clamp(d.head / 70 + m_rng.between(0, 1), 1, 4);
            // Leaves room for all the pens below 9: three pens can start at 1 to 6, and the last
            // one is then at most 8.
            d.firstPen = m_rng.between(1, 9 - d.pens);
            d.secondPlate = m_rng.percent(35);
            // Everything older than the last five working days has been weighed; in those five
            // about half has no weight yet. Because of the ||, a random number is drawn for the
            // recent days only.
            d.weighed = day < dayCount - 5 || m_rng.percent(50);
            d.infected = m_rng.perMille(15);
            // Two deliveries in a hundred have one to three animals not reported; the others have
            // 0.
            d.notReported = m_rng.perMille(20) ? m_rng.between(1, 3) : 0;
            // Out of 1000: 970 ordinary notifications, 25 changes and 5 cancellations, in the
            // order of documentTypes in writeDeliveries().
            d.documentType = m_rng.weighted({970, 25, 5});
            d.key = supplierKey(s);
            today.push_back(d);
        }
        // With arrivals in tens of minutes, equal times are common. A stable sort keeps them in
        // the order they were drawn; std::sort could place them differently from one standard
        // library to another.
        std::stable_sort(today.begin(), today.end(), [](const Delivery &a, const Delivery &b) {
            return a.hour != b.hour ? a.hour < b.hour : a.minute < b.minute;
        });

        for (Delivery &d : today) {
            // The index the delivery gets at the end of this loop body, where it is appended. The
            // slaughter records are made before that and need to refer to it.
            const int index = static_cast<int>(m_deliveries.size());
            // Handing-overs: one to three, on the day of arrival or on the next working day.
            int parts = std::min(d.head, 1 + m_rng.weighted({35, 40, 25}));
            // Divides the head at random points. For 100 animals in 3 parts the cuts might be 30
            // and 75; with the head itself added as the last cut, the differences are 30, 45 and
            // 25. Repeated cuts are rejected, so no part is empty, and the parts always add up to
            // the head.
            std::vector<int> cuts;
            while (static_cast<int>(cuts.size()) < parts - 1) {
                const int c = m_rng.between(1, d.head - 1);
                if (std::find(cuts.begin(), cuts.end(), c) == cuts.end())
                    cuts.push_back(c);
            }
            std::sort(cuts.begin(), cuts.end());
            cuts.push_back(d.head);
            std::vector<int> sizes;
            int prev = 0;
            for (int c : cuts) {
                sizes.push_back(c - prev);
                prev = c;
            }
            const int mode = m_rng.weighted({70, 20, 10}); // same day, split over two days, next day
            // The last days' deliveries are still in the lairage: some untouched, some partly done.
            if (day >= dayCount - 3) {
                // Of these deliveries 20% have no slaughter at all, 25% have a piece missing and
                // 55% stay as planned. The missing piece is the last part, or, if there is just
                // one part, a third of it: 60 animals leave 40 slaughtered.
                const int r = m_rng.between(0, 99);
                if (r < 20)
                    sizes.clear();
                else if (r < 45) {
                    if (sizes.size() >= 2)
                        sizes.pop_back();
                    else if (d.head >= 2)
                        sizes[0] = d.head * 2 / 3;
                    else
                        sizes.clear();
                }
            }
            for (size_t p = 0; p < sizes.size(); ++p) {
                // mode 0 puts every part on the day of arrival and mode 2 every part on the next
                // working day. Mode 1 keeps the first part on the day of arrival and moves the
                // others, so with a single part it has the same effect as mode 0.
                const int on = mode == 0 ? day : mode == 2 ? day + 1 : (p == 0 ? day : day + 1);
                // Such a part gets no record and is not counted as slaughtered, so the delivery
                // stays open. This also keeps the index within m_slaughter.
                if (on >= dayCount)
                    continue; // after the last day of the demo period
                // The parts go round the pens of the delivery: with firstPen 3 and two pens, three
                // parts come from pens 3, 4 and 3.
                m_slaughter[static_cast<size_t>(on)].push_back(
                    {index, sizes[p], d.firstPen + static_cast<int>(p) % d.pens});
                d.slaughtered += sizes[p];
            }
            // Appends a copy, so the slaughtered count must be complete by now; a later change to
            // d would not reach the stored delivery.
            m_deliveries.push_back(d);
        }
    }
}

void DemoGenerator::writeSuppliers()
{
    // Suppliers go to one of two tables: contract and household ones to `bervagas`, own-slaughter
    // and foreign ones to `sajatvagas`. Both inserts are fed in turn from one loop, as each keeps
    // its own batch.
    inTransaction([this] {
        const QStringList cols = {QStringLiteral("kod"), QStringLiteral("beszallito"), QStringLiteral("helyseg"),
                                  QStringLiteral("megye")};
        BulkInsert contract(m_db, QStringLiteral("bervagas"), cols);
        BulkInsert own(m_db, QStringLiteral("sajatvagas"), cols);
        for (const Supplier &s : m_suppliers) {
            const bool isContract = s.kind == SupplierKind::Contract || s.kind == SupplierKind::Household;
            (isContract ? contract : own).row({s.kod, s.name, s.locality, s.county});
        }
        contract.finish();
        own.finish();
    });
}

void DemoGenerator::writeDeliveries()
{
    // Indexed by Delivery::documentType, so the order must match the weights used when the
    // deliveries were planned.
    static const char *const documentTypes[] = {"BEJELENTES", "MODOSITAS", "TORLES"};
    inTransaction([this] {
        // The same 26 columns, in the same order, as the intake registration writes.
        BulkInsert ins(m_db, QStringLiteral("beszallitasok"), intake::DeliveryRecord::columns());
        // Counts the foreign deliveries of the whole period and is not set back at a new year: if
        // the last one of 2023 is IMP-2023/01900, the next year starts with IMP-2024/01901.
        int importSerial = 0;
        for (const Delivery &d : m_deliveries) {
            const Supplier &s = m_suppliers[static_cast<size_t>(d.supplier)];
            const QDate date = m_days[static_cast<size_t>(d.day)];
            const bool foreign = s.kind == SupplierKind::Foreign;
            const bool contract = s.kind == SupplierKind::Contract || s.kind == SupplierKind::Household;
            QStringList pens;
            for (int p = 0; p < d.pens; ++p)
                pens << num(d.firstPen + p);
            // Average kilograms for one animal, higher in the household range. It is drawn even
            // when the delivery is not weighed, so the weighed flag does not shift the numbers
            // that follow. A head of 100 at 115 kg is written as 11500.
            const int liveWeight = s.kind == SupplierKind::Household ? m_rng.between(110, 160) : m_rng.between(98, 128);
            // The values must follow the order of DeliveryRecord::columns(). BulkInsert::row()
            // throws when their number differs, but two values swapped would go unnoticed. Yes and
            // no are written in two forms here: "Y"/"N" for fully slaughtered, "I"/"N" for
            // household and infected. The delivery's key appears twice, as the tenth value and as
            // the last.
            ins.row({dateText(date),
                     num(d.hour),
                     s.name,
                     s.locality,
                     d.secondPlate ? s.plate2 : s.plate,
                     s.trailer,
                     num(d.head),
                     contract ? u("Bérvágás") : QString(),
                     s.kod,
                     d.key,
                     pens.join(QLatin1Char(' ')),
                     s.integrator,
                     d.slaughtered == d.head ? QStringLiteral("Y") : QStringLiteral("N"),
                     foreign ? QStringLiteral("K") : QStringLiteral("B"),
                     s.kind == SupplierKind::Household ? QStringLiteral("I") : QStringLiteral("N"),
                     d.weighed ? num(static_cast<qint64>(d.head) * liveWeight) : QString(),
                     s.county,
                     d.infected ? QStringLiteral("I") : QStringLiteral("N"),
                     plantHoldingCode,
                     u(documentTypes[d.documentType]),
                     s.country,
                     s.holding,
                     dateText(foreign ? date.addDays(-1) : date),
                     foreign ? QStringLiteral("IMP-%1/%2").arg(date.year()).arg(++importSerial, 5, 10, QLatin1Char('0'))
                             : QString(),
                     num(d.notReported),
                     d.key});
        }
        ins.finish();
    });
}

void DemoGenerator::writeSlaughter()
{
    inTransaction([this] {
        BulkInsert ins(m_db, QStringLiteral("vagas"),
                       {QStringLiteral("datum"), QStringLiteral("kod"), QStringLiteral("sorsz_intra"),
                        QStringLiteral("tenyeszet"), QStringLiteral("cim"), QStringLiteral("db"),
                        QStringLiteral("bdatum"), QStringLiteral("szallas"), QStringLiteral("sorszam"),
                        QStringLiteral("bervagas")});
        // Goes by the day of slaughter, which may be later than the arrival; each row carries both
        // dates. The head counts written for a key add up to Delivery::slaughtered, as both come
        // from the same parts.
        for (size_t day = 0; day < m_slaughter.size(); ++day) {
            const QString date = dateText(m_days[day]);
            int next = 1; // carcass serials run from 1 each slaughter day
            for (const SlaughterRecord &r : m_slaughter[day]) {
                const Delivery &d = m_deliveries[static_cast<size_t>(r.delivery)];
                const Supplier &s = m_suppliers[static_cast<size_t>(d.supplier)];
                // The range includes both ends: 30 animals from serial 1 give "1 - 30", and the
                // next record starts at 31. This leaves no gap or overlap within a day.
                const int last = next + r.head - 1;
                const bool contract = s.kind == SupplierKind::Contract || s.kind == SupplierKind::Household;
                ins.row({date, s.kod, d.key, s.name, s.locality, num(r.head),
                         dateText(m_days[static_cast<size_t>(d.day)]), num(r.pen),
                         QStringLiteral("%1 - %2").arg(next).arg(last), contract ? u("Bérvágás") : QString()});
                next = last + 1;
            }
        }
        ins.finish();
    });
}

void DemoGenerator::writeGates()
{
    inTransaction([this] {
        // Every animal transport vehicle is logged in the dirty zone on the day of its delivery.
        const QStringList vehicleCols = {QStringLiteral("datum"), QStringLiteral("helyseg"), QStringLiteral("rendszam"),
                                         QStringLiteral("erkezes"), QStringLiteral("tavozas")};
        BulkInsert domestic(m_db, QStringLiteral("szennyesbelfold"), vehicleCols);
        BulkInsert foreign(m_db, QStringLiteral("szennyeskulfold"), vehicleCols);
        for (const Delivery &d : m_deliveries) {
            const Supplier &s = m_suppliers[static_cast<size_t>(d.supplier)];
            // Whole hours, so the departure has the same minutes as the arrival. With arrivals at
            // 14:50 at the latest, the vehicle leaves by 17:50 and the time never passes midnight.
            const int stay = m_rng.between(1, 3);
            (s.kind == SupplierKind::Foreign ? foreign : domestic)
                .row({dateText(m_days[static_cast<size_t>(d.day)]), s.locality, d.secondPlate ? s.plate2 : s.plate,
                      hhmm(d.hour, d.minute), hhmm(d.hour + stay, d.minute)});
        }
        domestic.finish();
        foreign.finish();

        BulkInsert names(m_db, QStringLiteral("tszemelyeknev"), {QStringLiteral("nev")});
        for (const char *v : visitors)
            names.row({u(v)});
        names.finish();
        BulkInsert companies(m_db, QStringLiteral("tceg"), {QStringLiteral("ceg")});
        for (const char *c : cleanGateCompanies)
            companies.row({u(c)});
        companies.finish();
        // Kept in memory as well as written to `trendszam`, since the clean-zone log below chooses
        // from the same 16 plates. Every plate in that log is therefore also in the list table, as
        // are the names and companies.
        std::vector<QString> plates;
        for (int i = 0; i < 16; ++i)
            plates.push_back(hungarianPlate());
        BulkInsert plateList(m_db, QStringLiteral("trendszam"), {QStringLiteral("rendszam")});
        for (const QString &p : plates)
            plateList.row({p});
        plateList.finish();

        BulkInsert persons(
            m_db, QStringLiteral("tszemelyek"),
            {QStringLiteral("datum"), QStringLiteral("nev"), QStringLiteral("erkezes"), QStringLiteral("tavozas")});
        BulkInsert clean(m_db, QStringLiteral("tisztaovezeti"),
                         {QStringLiteral("datum"), QStringLiteral("ceg"), QStringLiteral("rendszam"),
                          QStringLiteral("erkezes"), QStringLiteral("tavozas")});
        for (const QDate &day : m_days) {
            // The number of visits is drawn once, when the loop starts, and then counted down; a
            // draw of 0 leaves the day without visitors.
            for (int n = m_rng.between(0, 3); n > 0; --n) {
                const int h = m_rng.between(6, 13), m = m_rng.between(0, 5) * 10;
                // The stay is one to six hours with new minutes. The shortest case still leaves
                // after arriving: 09:50 with one hour added becomes 10:00 or later. The latest
                // possible departure is 19:50.
                persons.row({dateText(day), u(m_rng.pick(visitors)), hhmm(h, m),
                             hhmm(h + m_rng.between(1, 6), m_rng.between(0, 5) * 10)});
            }
            // Two to six vehicles a day. They keep the minutes of their arrival and leave one or
            // two hours later, by 18:50 at the latest.
            for (int n = m_rng.between(2, 6); n > 0; --n) {
                const int h = m_rng.between(5, 16), m = m_rng.between(0, 5) * 10;
                clean.row({dateText(day), u(m_rng.pick(cleanGateCompanies)), m_rng.pick(plates), hhmm(h, m),
                           hhmm(h + m_rng.between(1, 2), m)});
            }
        }
        persons.finish();
        clean.finish();
    });
}

void DemoGenerator::writeGutProcessing()
{
    inTransaction([this] {
        BulkInsert workers(m_db, QStringLiteral("bdolgozo"), {QStringLiteral("nev")});
        for (const char *w : gutWorkers)
            workers.row({u(w)});
        workers.finish();
        BulkInsert buyers(m_db, QStringLiteral("bvevo"), {QStringLiteral("vneve")});
        for (const char *b : gutBuyers)
            buyers.row({u(b)});
        buyers.finish();

        BulkInsert batches(m_db, QStringLiteral("belsorsz"),
                           {QStringLiteral("sorszam"), QStringLiteral("kdatum"), QStringLiteral("tartalom"),
                            QStringLiteral("tarolo"), QStringLiteral("lezarva"), QStringLiteral("fogyaszthato"),
                            QStringLiteral("cimzett"), QStringLiteral("kidatum"), QStringLiteral("keszito"),
                            QStringLiteral("db"), QStringLiteral("gyarto"), QStringLiteral("gyartazon")});
        BulkInsert items(m_db, QStringLiteral("beltetel"), {QStringLiteral("sorszam"), QStringLiteral("tdatum")});
        const int dayCount = static_cast<int>(m_days.size());
        const QDate until = m_o.until;
        auto plusOneYear = [](const QDate &d) {
            // 29 February becomes 28 February of the next year.
            return QDate(d.year() + 1, d.month(), std::min(d.day(), QDate(d.year() + 1, d.month(), 1).daysInMonth()));
        };
        // The number of the next container, starting from 1. It goes up only on days when a
        // container is begun, so the serials have no gaps, and its final value is saved for the
        // application at the end.
        int counter = 1;
        for (int day = 0; day < dayCount; ++day) {
            if (!m_rng.percent(60))
                continue;
            const QDate issued = m_days[static_cast<size_t>(day)];
            // The number, a slash and the third and fourth characters of the date text, which are
            // "24" when that starts with 2024: the seventh container gives "7/24". The number runs
            // on over the new year.
            const QString serial = num(counter++) + QLatin1Char('/') + dateText(issued).mid(2, 2);
            const QString content = u(m_rng.pick(gutContents));
            const QString container = u(containers[m_rng.weighted({50, 25, 15, 10})]);
            // Barrels and tubs get quantities of 80 to 200, the two smaller containers 20 to 60.
            const bool big = container == u("hordó") || container == u("kád");
            QStringList team;
            // One to three draws; a worker drawn twice is entered once, so the team can be smaller
            // than the number drawn but has at least one name.
            for (int n = m_rng.between(1, 3); n > 0; --n) {
                const QString w = u(m_rng.pick(gutWorkers));
                if (!team.contains(w))
                    team << w;
            }
            // What stays null here is stored as an empty text and stands for a step that has not
            // happened: an open container has no closing date, quantity or buyer. The maker fields
            // start as the plant's own and are replaced for a foreign container.
            QString closed, consumable, buyer, delivered, quantity, maker = ownManufacturer,
                                                                    makerId = QStringLiteral("K-ZB1");
            // 4% of the containers come from the foreign manufacturer. They get no rows in
            // `beltetel`, since the filling days there belong to own containers.
            if (m_rng.percent(4)) {
                // A container of the foreign manufacturer arrives closed, with its production day.
                const QDate produced = issued.addDays(-m_rng.between(1, 10));
                closed = dateText(produced);
                consumable = dateText(plusOneYear(produced));
                quantity = num(big ? m_rng.between(80, 200) : m_rng.between(20, 60));
                maker = foreignManufacturer;
                makerId = QStringLiteral("DAL%1").arg(m_rng.between(10000, 99999));
                // A delivery after the end of the period has not happened yet, so both the date
                // and the buyer stay empty; the two are set together or not at all.
                const QDate out = issued.addDays(m_rng.between(1, 10));
                if (out <= until) {
                    delivered = dateText(out);
                    buyer = u(m_rng.pick(gutBuyers));
                }
            } else {
                // An own container is filled over one to five working days and closed then.
                const int closeDay = day + m_rng.between(0, 4);
                std::vector<int> daysIn;
                // The upper bound keeps the index within m_slaughter. Days without slaughter are
                // left out, as there is nothing to fill in on them.
                for (int t = day; t <= std::min(closeDay, dayCount - 1); ++t)
                    if (!m_slaughter[static_cast<size_t>(t)].empty())
                        daysIn.push_back(t);
                for (int t : daysIn)
                    items.row({serial, dateText(m_days[static_cast<size_t>(t)])});
                if (closeDay < dayCount) {
                    const QDate closeDate = m_days[static_cast<size_t>(closeDay)];
                    closed = dateText(closeDate);
                    consumable = dateText(plusOneYear(closeDate));
                    quantity = num(big ? m_rng.between(80, 200) : m_rng.between(20, 60));
                    // One to twenty calendar days after closing, so this date can fall on a
                    // weekend.
                    const QDate out = closeDate.addDays(m_rng.between(1, 20));
                    // Recent containers may still be in stock; older ones have all been sold.
                    const bool inStock = closeDate.daysTo(until) < 60 && m_rng.percent(25);
                    // Two things keep a container in stock: a sale date past the end of the
                    // period, or the one-in-four chance given to those closed less than 60 days
                    // before it.
                    if (out <= until && !inStock) {
                        delivered = dateText(out);
                        buyer = u(m_rng.pick(gutBuyers));
                    }
                }
            }
            batches.row({serial, dateText(issued), content, container, closed, consumable, buyer, delivered,
                         team.join(QStringLiteral(", ")), quantity, maker, makerId});
        }
        batches.finish();
        items.finish();
        // The counter row holds the next serial to issue.
        m_db.exec(QStringLiteral("UPDATE belsor SET sor = :psor WHERE ID = :pid"),
                  {{QStringLiteral("psor"), num(counter)}, {QStringLiteral("pid"), QStringLiteral("1")}});
    });
}

void DemoGenerator::writeMaintenance()
{
    inTransaction([this] {
        BulkInsert tickets(m_db, QStringLiteral("karbantartas"),
                           {QStringLiteral("kod"), QStringLiteral("megnev"), QStringLiteral("hiba"),
                            QStringLiteral("bdatum"), QStringLiteral("ldatum"), QStringLiteral("lezarva"),
                            QStringLiteral("eltelt"), QStringLiteral("muvelet")},
                           200);
        // About every second working day brings one ticket. The report day is thus a working day,
        // which the dating of the work log below relies on.
        for (const QDate &day : m_days) {
            if (!m_rng.percent(50))
                continue;
            const Device &dev = m_rng.pick(devices);
            QString name = u(dev.name);
            if (name == u("Egyéb->"))
                name += u(m_rng.pick(otherPlaces));
            // Tickets are closed on a working day, in whole days from the report.
            QDate closeDate = day.addDays(m_rng.weighted({30, 30, 20, 12, 8}) * 5 + m_rng.between(0, 4));
            // First a number of weeks from 0 to 4, counted as 5 days each, plus 0 to 4 days: index
            // 3 and 2 days make 17. Then the date moves forward past weekends and holidays.
            while (closeDate.dayOfWeek() > 5 || isHoliday(closeDate))
                closeDate = closeDate.addDays(1);
            // Calendar days, counted after the move: reported on a Friday and closed on the Monday
            // gives 3. A ticket closed on the day of its report has 0.
            const qint64 elapsed = day.daysTo(closeDate);
            // Open if the closing would fall after the end of the period; besides these, 3 in 1000
            // stay open however old they are.
            const bool open = closeDate > m_o.until || m_rng.perMille(3);
            // The work log: one line per operation, each ending in CR LF.
            QString log;
            // A closed ticket has at least one operation in its log, an open one may have none.
            const int entries = open ? m_rng.between(0, 2) : m_rng.between(1, 3);
            // The log may not run past the end of the period, so an open ticket's entries are
            // spread only up to that day.
            const qint64 span = std::max<qint64>(0, day.daysTo(std::min(closeDate, m_o.until)));
            for (int e = 0; e < entries; ++e) {
                // Spreads the entries evenly from the report day: a span of 9 days and 3 entries
                // gives days 0, 3 and 6. Moving back from a weekend or holiday cannot pass the
                // report day, since that is a working day itself, and the entries stay in date
                // order.
                QDate at = day.addDays(span * e / std::max(1, entries));
                while (at.dayOfWeek() > 5 || isHoliday(at))
                    at = at.addDays(-1);
                log += shortDate(at) + QStringLiteral(" -> ") + u(m_rng.pick(workOperations)) + QStringLiteral(" (") +
                    u(m_rng.pick(workNotes)) + QStringLiteral(")\r\n");
            }
            // The closing date, the person and the elapsed days are filled in or left empty
            // together, following the one flag.
            tickets.row({u(dev.code), name, u(m_rng.pick(faults)), dateText(day),
                         open ? QString() : dateText(closeDate), open ? QString() : u(m_rng.pick(closingStaff)),
                         open ? QString() : num(elapsed), log});
        }
        tickets.finish();
    });
}

void DemoGenerator::writeFoodSafety()
{
    inTransaction([this] {
        BulkInsert confiscated(m_db, QStringLiteral("kobzas"),
                               {QStringLiteral("datum"), QStringLiteral("okod"), QStringLiteral("sorintra"),
                                QStringLiteral("leiras"), QStringLiteral("db")});
        BulkInsert stunning(m_db, QStringLiteral("kabito"),
                            {QStringLiteral("datum"), QStringLiteral("frekvencia"), QStringLiteral("feszultseg"),
                             QStringLiteral("aramer"), QStringLiteral("fenyhang"), QStringLiteral("kabmertek")});
        BulkInsert byProducts(m_db, QStringLiteral("atev"),
                              {QStringLiteral("datum"), QStringLiteral("kategoria"), QStringLiteral("suly")});
        BulkInsert packagingBuys(m_db, QStringLiteral("csomagolo"),
                                 {QStringLiteral("datum"), QStringLiteral("szamlaszam"), QStringLiteral("megnev"),
                                  QStringLiteral("mennyiseg"), QStringLiteral("kg"), QStringLiteral("kod")});
        int invoice = 0;
        for (size_t day = 0; day < m_days.size(); ++day) {
            const QString date = dateText(m_days[day]);
            const auto &records = m_slaughter[day];
            // On four in ten days with slaughter, one of that day's own records is chosen. The
            // confiscation therefore carries a key that is in `vagas` under the same date. The
            // check for an empty list must come first, because there would be nothing to choose
            // from.
            if (!records.empty() && m_rng.percent(40)) {
                const SlaughterRecord &r =
                    records[static_cast<size_t>(m_rng.between(0, static_cast<int>(records.size()) - 1))];
                const Delivery &d = m_deliveries[static_cast<size_t>(r.delivery)];
                confiscated.row({date, m_suppliers[static_cast<size_t>(d.supplier)].country, d.key,
                                 u(confiscations[m_rng.weighted({70, 20, 10})]), num(m_rng.between(1, 3))});
            }
            // Stunning readings and by-product weights exist just for days with slaughter: one
            // reading and one weight of category 3 each, and on about half of these days also one
            // of category 2.
            if (!records.empty()) {
                stunning.row({date, QStringLiteral("50"), num(m_rng.between(225, 234)),
                              QStringLiteral("1.%1").arg(m_rng.between(20, 39)),
                              m_rng.perMille(995) ? u("igen") : u("nem"),
                              m_rng.perMille(995) ? u("megfelelő") : u("nem megfelelő")});
                byProducts.row({date, QStringLiteral("3"), num(m_rng.between(2000, 9000))});
                if (m_rng.percent(50))
                    byProducts.row({date, QStringLiteral("2"), num(m_rng.between(300, 1500))});
            }
            if (m_rng.percent(12)) {
                const QDate d = m_days[day];
                // Raised once for the day, so all one to three rows below share the invoice
                // number. It is not set back at a new year.
                ++invoice;
                // n also ends the code of the row: three rows on 5 March 2024 get CS240305-3,
                // CS240305-2 and CS240305-1, in that order.
                for (int n = m_rng.between(1, 3); n > 0; --n)
                    packagingBuys.row(
                        {date, QStringLiteral("SZ%1/%2").arg(d.year()).arg(invoice, 5, 10, QLatin1Char('0')),
                         u(m_rng.pick(packaging)), num(m_rng.between(1, 40) * 50), num(m_rng.between(5, 400)),
                         QStringLiteral("CS%1-%2").arg(d.toString(QStringLiteral("yyMMdd"))).arg(n)});
            }
        }
        confiscated.finish();
        stunning.finish();
        byProducts.finish();
        packagingBuys.finish();
    });
}

void DemoGenerator::writeMessagesAndShops()
{
    inTransaction([this] {
        BulkInsert users(m_db, QStringLiteral("chatuser"), {QStringLiteral("user"), QStringLiteral("active")});
        for (const char *c : chatUsers)
            users.row({u(c), m_rng.percent(50) ? QStringLiteral("Y") : QStringLiteral("N")});
        users.finish();
        BulkInsert messages(m_db, QStringLiteral("chatdb"),
                            {QStringLiteral("time"), QStringLiteral("sender"), QStringLiteral("delim"),
                             QStringLiteral("receiver"), QStringLiteral("message")});
        for (const QDate &day : m_days) {
            if (!m_rng.percent(30))
                continue;
            const int from = m_rng.between(0, 5);
            // Adding 1 to 5 and wrapping at 6 reaches each of the other users and never the
            // sender: from 4, adding 3 gives 7 % 6 = 1, while returning to 4 would take 6.
            const int to = (from + m_rng.between(1, 5)) % 6;
            const QTime t(m_rng.between(6, 15), m_rng.between(0, 59), m_rng.between(0, 59));
            // The time is stored as text: the short date, a space, and the hour without a leading
            // zero, such as "2024. 03. 05. 8:07:30". The arrow and the "@  " before the text are
            // part of the stored format.
            messages.row({shortDate(day) + QLatin1Char(' ') + t.toString(QStringLiteral("H:mm:ss")), u(chatUsers[from]),
                          QStringLiteral("=>"), u(chatUsers[to]), QStringLiteral("@  ") + u(m_rng.pick(chatTexts))});
        }
        messages.finish();
        BulkInsert shopList(m_db, QStringLiteral("bolt"), {QStringLiteral("boltnev")});
        for (const char *s : shops)
            shopList.row({u(s)});
        shopList.finish();

        // The shops' orders of the last four weeks: one to three a working day, a few rows each.
        struct DemoItem {
            // The name, the unit and the weight of one unit; the unit of "fél" is an empty text.
            const char *tetel;
            const char *egyseg;
            int perUnitKg; // 0: no weight estimate
        };
        static const DemoItem items[] = {{"fél", "", 45},    {"comb", "db", 12}, {"lapocka", "db", 7},
                                         {"karaj", "kg", 0}, {"máj", "kg", 0},   {"oldalas", "kg", 0},
                                         {"tarja", "db", 4}, {"zsír", "l.", 0}};
        BulkInsert orders(
            m_db, QStringLiteral("rendeles"),
            {QStringLiteral("id"), QStringLiteral("datum"), QStringLiteral("boltnev"), QStringLiteral("rogzitve")});
        BulkInsert orderItems(m_db, QStringLiteral("rendeles_tetel"),
                              {QStringLiteral("rendeles_id"), QStringLiteral("sorrend"), QStringLiteral("tetel"),
                               QStringLiteral("mennyiseg"), QStringLiteral("egyseg"), QStringLiteral("suly")});
        // The order's id is assigned here rather than by the database, so the items can name their
        // order while both inserts still hold their rows in memory.
        qint64 orderId = 0;
        // The four weeks are counted back from the last working day, which may be earlier than the
        // end of the period. A day exactly 28 days before it still counts.
        const QDate last = m_days.empty() ? QDate() : m_days.back();
        for (const QDate &day : m_days) {
            if (day.daysTo(last) > 28 || day.dayOfWeek() > 5)
                continue;
            const int count = m_rng.between(1, 3);
            for (int o = 0; o < count; ++o) {
                // Taken the working day before, in the morning.
                const QDateTime taken(day.addDays(-1), QTime(m_rng.between(7, 11), m_rng.between(0, 59)));
                // Raises orderId for this order; the item rows below use the same value, so the
                // order must be added before its items.
                orders.row({num(++orderId), day.toString(Qt::ISODate), u(m_rng.pick(shops)),
                            taken.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))});
                const int rows = m_rng.between(2, 4);
                for (int r = 0; r < rows; ++r) {
                    // Items are drawn independently, so one order can list the same item twice.
                    // The row number r, from 0, tells such lines apart.
                    const DemoItem &item = items[m_rng.between(0, int(std::size(items)) - 1)];
                    const int quantity = m_rng.between(1, 20);
                    // Three pieces of "comb" at 12 kg give a weight of 36. Items with 0 get an
                    // empty text, which keeps "no estimate" apart from a weight of zero.
                    orderItems.row({num(orderId), num(r), u(item.tetel), num(quantity), u(item.egyseg),
                                    item.perUnitKg > 0 ? num(qint64(quantity) * item.perUnitKg) : QString()});
                }
            }
        }
        orders.finish();
        orderItems.finish();
    });
}

void DemoGenerator::writeLogins()
{
    inTransaction([this] {
        BulkInsert logins(m_db, QStringLiteral("login"),
                          {QStringLiteral("user"), QStringLiteral("password"), QStringLiteral("level")});
        // The password is stored only as the result of hashPassword(). The salts do not come from
        // m_rng, so this step leaves the seeded sequence untouched.
        for (const DemoUser &d : demoUsers)
            logins.row({u(d.name), hashPassword(u(d.password)), u(d.level)});
        logins.finish();
    });
}

// A few corrections as the edit history keeps them: by-product weights and a stunning reading
// corrected in their grids, a gate log row deleted, a shop added. Each names the record as it
// stands now (the deleted row: as it stood), on the day of the record.
void DemoGenerator::writeEditHistory()
{
    inTransaction([this] {
        // Each result is read whole before the next statement runs.
        auto rows = [this](const QString &sql) {
            // Copies the whole result into lists of texts, with the columns in the order of the
            // SELECT: for the weights below, index 0 is the id, 1 the date and 2 the value. An
            // empty result gives an empty list, and the loops over it then add nothing.
            std::vector<QStringList> out;
            QSqlQuery q = m_db.select(sql);
            while (q.next()) {
                QStringList values;
                for (int c = 0; c < q.record().count(); ++c)
                    values << q.value(c).toString();
                out.push_back(values);
            }
            return out;
        };
        // These queries read back rows written by the earlier steps, because the history needs the
        // ids the database gave them. This step must therefore come after the food safety, shop
        // and gate steps.
        const auto weights = rows(QStringLiteral("SELECT id, datum, suly FROM atev ORDER BY id DESC LIMIT 3"));
        const auto stunning = rows(QStringLiteral("SELECT id, datum, feszultseg FROM kabito ORDER BY id DESC LIMIT 1"));
        const auto shop = rows(QStringLiteral("SELECT id, boltnev FROM bolt ORDER BY id DESC LIMIT 1"));
        // Without any visitor rows MAX gives NULL, which becomes an empty text here; the deleted
        // visit is then left out altogether.
        const QString day = m_db.scalar(QStringLiteral("SELECT MAX(datum) FROM tszemelyek")).toString();

        const QString quality = u("Minőség Mária"), office = u("Iroda Ilona"), admin = u("Admin Anna");
        const QString edit = u("módosítás"), removal = u("törlés"), addition = u("felvétel");
        // A visitor logged twice by mistake; the duplicate was deleted (its key is used up).
        QString visitKey;
        // The fields of the deleted visit, used twice: indices 1 and 2 supply the name and the
        // arrival for the INSERT, and the whole array is written to the history. Reordering it
        // would bind the wrong values.
        const std::pair<const char *, QString> visit[] = {
            {"datum", day}, {"nev", u(visitors[0])}, {"erkezes", QStringLiteral("09:30")}, {"tavozas", QString()}};
        if (!day.isEmpty()) {
            m_db.exec(
                QStringLiteral("INSERT INTO tszemelyek (datum, nev, erkezes, tavozas) VALUES (:pd, :pn, :pe, '')"),
                {{QStringLiteral("pd"), day},
                 {QStringLiteral("pn"), visit[1].second},
                 {QStringLiteral("pe"), visit[2].second}});
            // Must be read straight after the INSERT, before another statement can change it. The
            // row is really inserted and deleted so that the history names a key the database did
            // give out and that no present row has.
            visitKey = QString::number(m_db.lastInsertId());
            m_db.exec(QStringLiteral("DELETE FROM tszemelyek WHERE id = :pid"), {{QStringLiteral("pid"), visitKey}});
        }

        BulkInsert history(m_db, QStringLiteral("valtozasnaplo"),
                           {QStringLiteral("idopont"), QStringLiteral("felhasznalo"), QStringLiteral("gep"),
                            QStringLiteral("tabla"), QStringLiteral("kulcs"), QStringLiteral("muvelet"),
                            QStringLiteral("mezo"), QStringLiteral("regi"), QStringLiteral("uj")});
        // The weight corrections are timed 7 minutes apart: 14:10, 14:17 and 14:24, each on the
        // date of its own record.
        int minute = 10;
        for (const QStringList &w : weights) {
            // The new value is what the table holds now and the old one is made up as 100 more: a
            // weight of 5000 is shown as corrected from 5100. This way the history agrees with the
            // record.
            history.row({w[1] + QStringLiteral(" 14:%1:00").arg(minute), quality, QStringLiteral("MINOSEG-PC"),
                         QStringLiteral("atev"), w[0], edit, QStringLiteral("suly"), num(w[2].toLongLong() + 100),
                         w[2]});
            minute += 7;
        }
        // The old reading is the first two digits of the present one, as if the last digit had
        // been left out: 228 is shown as corrected from 22.
        for (const QStringList &k : stunning)
            history.row({k[1] + QStringLiteral(" 07:05:00"), quality, QStringLiteral("MINOSEG-PC"),
                         QStringLiteral("kabito"), k[0], edit, QStringLiteral("feszultseg"), k[2].left(2), k[2]});
        // A deletion is recorded as one row for each of the four fields, all with the same time
        // and key, holding the old value and no new one.
        if (!visitKey.isEmpty())
            for (const auto &c : visit)
                history.row({day + QStringLiteral(" 09:41:00"), office, QStringLiteral("PORTA-PC"),
                             QStringLiteral("tszemelyek"), visitKey, removal, QString::fromLatin1(c.first), c.second,
                             QString()});
        // The shop has no date of its own, so its entry is placed on the last working day.
        if (!m_days.empty())
            for (const QStringList &b : shop)
                history.row({dateText(m_days.back()) + QStringLiteral(" 16:00:00"), admin, QStringLiteral("IRODA-1"),
                             QStringLiteral("bolt"), b[0], addition, QStringLiteral("boltnev"), QString(), b[1]});
        // Must come before the two UPDATEs, which only reach rows already in the table. They are
        // needed because BulkInsert turns null texts into empty ones, so a NULL cannot be written
        // through it.
        history.finish();
        // No value after a delete, none before an insert.
        m_db.exec(QStringLiteral("UPDATE valtozasnaplo SET uj = NULL WHERE muvelet = :pm"),
                  {{QStringLiteral("pm"), removal}});
        m_db.exec(QStringLiteral("UPDATE valtozasnaplo SET regi = NULL WHERE muvelet = :pm"),
                  {{QStringLiteral("pm"), addition}});
    });
}

QString DemoGenerator::run()
{
    QElapsedTimer t;
    t.start();
    // Runs one phase through a pointer to member. When VZ_DEMO_TIMING is set, to whatever value,
    // it also prints the time since the previous phase; restart() reads the timer and sets it back
    // in one go.
    auto step = [&](const char *name, void (DemoGenerator::*f)()) {
        (this->*f)();
        if (qEnvironmentVariableIsSet("VZ_DEMO_TIMING"))
            fprintf(stderr, "%-22s %7lld ms\n", name, static_cast<long long>(t.restart()));
    };
    // The order is fixed by what each phase reads. The check must see the tables before the first
    // write, the suppliers and the plan need the calendar, the slaughter and gate steps need the
    // planned deliveries, and the edit history reads rows back from the database. Even phases
    // without such a need share the random sequence, so swapping them changes the data.
    step("check", &DemoGenerator::requireEmptyTables);
    step("calendar", &DemoGenerator::buildCalendar);
    step("suppliers", &DemoGenerator::buildSuppliers);
    step("plan", &DemoGenerator::planDeliveries);
    step("write suppliers", &DemoGenerator::writeSuppliers);
    step("write deliveries", &DemoGenerator::writeDeliveries);
    step("write slaughter", &DemoGenerator::writeSlaughter);
    step("write gates", &DemoGenerator::writeGates);
    step("write gut", &DemoGenerator::writeGutProcessing);
    step("write maintenance", &DemoGenerator::writeMaintenance);
    step("write food safety", &DemoGenerator::writeFoodSafety);
    step("write messages", &DemoGenerator::writeMessagesAndShops);
    step("write logins", &DemoGenerator::writeLogins);
    step("write edit history", &DemoGenerator::writeEditHistory);

    QStringList counts;
    // Counts what is in the tables now rather than what was sent, and covers the whole schema, so
    // the summary also shows tables that stayed empty or had a counter row from the start.
    for (const QString &t : schemaTables())
        counts << QStringLiteral("%1 %2").arg(t).arg(
            m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(t)).toLongLong());
    // front() and back() are valid because buildCalendar() throws for fewer than five working
    // days. The dates shown are the first and last working day, which can lie inside the requested
    // period.
    return QStringLiteral("Bemutató adatok (%1 – %2, mag: %3): %4")
        .arg(dateText(m_days.front()), dateText(m_days.back()))
        .arg(m_o.seed)
        .arg(counts.join(QStringLiteral(", ")));
}

} // namespace

QString generateDemoData(Database &db, const DemoDataOptions &options)
{
    // Checked before the generator is built, so bad options leave the database untouched. Both
    // faults give the same message, the one about the number of years, even when it is the date
    // that is invalid.
    if (options.years < 1 || !options.until.isValid())
        throw Error(QStringLiteral("Az évek száma legalább 1 legyen."));
    // The generator lives for this one call. A second run needs a new object, since the lists and
    // the sets of used names would otherwise carry over.
    return DemoGenerator(db, options).run();
}

} // namespace vz
