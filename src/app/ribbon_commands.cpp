/*
 * Builds the table behind the ribbon: which buttons exist, in what order, and with which caption,
 * title band, lifetime, mode and arguments each one opens its screen. Small helpers turn literals
 * into ScreenOpening values, buildCommands() puts them in one vector and slips the delivery year
 * panes in, and ribbonCommands() keeps that vector for the whole run. The lookups walk the same
 * vector and return pointers into it. The remaining functions give fixed answers: hidden tabs and
 * panes, the first tab, openings outside the ribbon and the start-up order.
 */
#include "app/ribbon_commands.h"
#include "intake/delivery_browser_screen.h"
#include "ui/screen.h"

#include <QDate>
#include <algorithm>

namespace vz {

namespace {

using namespace screen_keys;

// Takes UTF-8, because the captions contain Hungarian letters such as "ő" and "ű" that a Latin-1
// conversion would garble.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// A window caption and a title band.
ScreenOpening open(const char *key, std::optional<QString> caption, std::optional<QString> band,
                   ScreenLifetime lifetime = ScreenLifetime::Fresh, ScreenMode mode = ScreenMode::Modal,
                   QVariantMap args = {})
{
    // A caption or band left as nullopt is not applied by openScreen(), so the screen keeps its
    // own text; an empty string would instead be set and blank it.
    return ScreenOpening{s(key), std::move(caption), std::move(band), lifetime, mode, std::move(args)};
}

// The usual form: caption "X" and band " -= X =- ".
ScreenOpening banded(const char *key, const char *caption, ScreenLifetime lifetime = ScreenLifetime::Fresh,
                     ScreenMode mode = ScreenMode::Modal)
{
    return open(key, s(caption), Screen::bandText(s(caption)), lifetime, mode);
}

// The three texts are also the arguments for the screen, under the keys customerName, vatNumber
// and country. The four customer buttons share the DataSheet key and differ in these arguments and
// in the caption.
ScreenOpening dataSheet(const char *customer, const char *vat, const char *country)
{
    const QString caption = s(customer) + QStringLiteral(" adatlap kitöltő");
    // StartUp makes the customer buttons share the one kept window, and Modeless leaves the main
    // window usable while it is open.
    return open(DataSheet, caption, Screen::bandText(caption), ScreenLifetime::StartUp, ScreenMode::Modeless,
                {{QStringLiteral("customerName"), s(customer)},
                 {QStringLiteral("vatNumber"), s(vat)},
                 {QStringLiteral("country"), s(country)}});
}

// The delivery browser gets only its scope's title band; its caption stays its own. Its scope
// argument is the year, or empty for every delivery.
ScreenOpening deliveries(const QString &year)
{
    // The band and the scope argument come from the same year, so the title cannot name another
    // range than the one handed to the browser.
    return open(Deliveries, std::nullopt, intake::DeliveryBrowserScreen::scopeText(year), ScreenLifetime::Fresh,
                ScreenMode::Modal, {{QStringLiteral("scope"), year}});
}

// The browser's year panes: one for each year from 2018 to the current one.
std::vector<RibbonCommand> deliveryYearCommands()
{
    std::vector<RibbonCommand> years;
    // The upper bound is at least 2018, so a clock set to an earlier year still yields the 2018
    // pane. In 2021 the loop gives four panes: 2018, 2019, 2020 and 2021.
    for (int y = 2018; y <= std::max(2018, QDate::currentDate().year()); ++y) {
        const QString year = QString::number(y);
        // The year is the pane caption, while the button is "Betölt" on each of these panes; only
        // the pane tells the commands apart in findRibbonCommand().
        years.push_back({s("Beszállítások"), year, s("Betölt"), QStringLiteral("load"), deliveries(year)});
    }
    return years;
}

std::vector<RibbonCommand> buildCommands()
{
    // Short names keep the rows below readable. Fresh and Modal are the defaults of open() and
    // banded(), so a row spells out Fresh only where a mode has to follow it.
    const auto none = std::nullopt;
    const auto Fresh = ScreenLifetime::Fresh;
    const auto StartUp = ScreenLifetime::StartUp;
    const auto Replaces = ScreenLifetime::ReplacesStartUp;
    const auto Modal = ScreenMode::Modal;
    const auto Modeless = ScreenMode::Modeless;
    // Customer data sheets: the DRV-OKS caption is not the customer's name.
    ScreenOpening drv = dataSheet("DRV-OKS s.r.o.", "SK4081926357", "SZLOVÁKIA");
    // Only the caption changes here; the customerName argument stays "DRV-OKS s.r.o.". The band
    // has to be rebuilt as well, because dataSheet() already made it from the longer caption.
    drv.caption = QStringLiteral("DRV-OKS adatlap kitöltő");
    drv.titleBand = Screen::bandText(*drv.caption);

    // Row order is ribbon order, and the fields are tab, pane, button, icon and opening. banded()
    // derives the band from the caption; open() with none leaves the screen's band alone, and
    // open() with a plain text shows it without the " -= =- " frame. The "Magyar" row has an empty
    // opening, whose empty key openScreen() refuses with an Error.
    std::vector<RibbonCommand> commands{
        {s("Adatlap kitöltő"), s("DRV kitöltő"), s("Rögzít"), "datasheet", drv},
        {s("Adatlap kitöltő"), s("Mirel kitöltő"), s("Rögzít"), "datasheet",
         dataSheet("Mirel s.r.o", "SK4096385521", "SZLOVÁKIA")},
        {s("Adatlap kitöltő"), s("Kolvena kitöltő"), s("Rögzít"), "datasheet",
         dataSheet("Kolvena spol s.r.o", "SK4070219846", "SZLOVÁKIA")},
        {s("Adatlap kitöltő"), s("WEILER-Darm kitöltő"), s("Rögzít"), "datasheet",
         dataSheet("Weiler Darm GMBH", "DE308471592", "NÉMETORSZÁG")},

        {s("ATEV kitöltő"), s("ATEV kitöltő"), s("Rögzít"), "byproduct",
         banded(ByproductDocument, "ATEV adatlap kitöltő")},
        {s("ATEV kitöltő"), s("Statisztika"), s("Statisztika"), "chart",
         open(ByproductStatistics, s("ATEV statisztika"), none)},

        {s("Kapuk-Bejárat"), s("Személyi bejárat"), s("Személyi belépések"), "person",
         banded(PersonnelEntrance, "Személyi bejáraton érkezés")},
        {s("Kapuk-Bejárat"), s("Tiszta övezeti kapu"), s("Tiszta övezeti kapu"), "gate",
         open(CleanZoneGate, s("Tiszta övezeti kapu"), Screen::bandText(s("Tiszta övezeti kapu forgalma")))},
        {s("Kapuk-Bejárat"), s("Szennyes belföld"), s("Szennyes Belföld"), "truck",
         banded(DirtyZoneDomestic, "Szennyes Övezet - Belföldi belépések")},
        {s("Kapuk-Bejárat"), s("Szennyes külföld"), s("Szennyes Külföld"), "truck",
         banded(DirtyZoneForeign, "Szennyes Övezet - Külföldi belépések")},
        {s("Kapuk-Bejárat"), s("Nyomtat"), s("Nyomtat"), "printer", banded(GatePrinting, "Kapun belépések nyomtatása")},

        {s("Egyéb adatlapok"), s("Ellenőrzés"), s("Kábító"), "check",
         open(StunningCheck, s("Kábítóeszköz ellenőrzés"), none)},
        {s("Egyéb adatlapok"), s("Nyomonkövetés"), s("Csomagolóanyag"), "box",
         open(Packaging, s("Csomagolóanyag nyomonkövetés"), none, Replaces)},
        {s("Egyéb adatlapok"), s("Változásnapló"), s("Változásnapló"), "search", banded(EditHistory, "Változásnapló")},

        {s("Beszállítások"), s("Összes"), s("Betölt"), "load", deliveries(QString())},
        // then one pane per year (deliveryYearCommands)
        {s("Beszállítások"), s("Statisztikák"), s("Megnyit"), "chart", banded(DeliveryStatistics, "Statisztikák")},

        {s("Szállítólevél - Bárca"), s("Bárca"), s("Rögzít"), "tag", banded(Registration, "Bárca rögzítés")},
        {s("Szállítólevél - Bárca"), s("Súlyok rögzítése"), s("Felvitel"), "scale",
         banded(Weights, "Szállítmány súlyok felvitele", Fresh, Modeless)},
        {s("Szállítólevél - Bárca"), s("Karbantartás"), s("Karbantartás"), "wrench",
         banded(Suppliers, "Karbantartás", StartUp, Modal)},

        {s("Statisztika"), s("1099 Áruforgalmi mérleg"), s("Havi statisztika"), "chart",
         banded(Turnover, "1099 Áruforgalmi statisztika lekérdezés", Fresh, Modeless)},
        {s("Statisztika"), s("Vágás"), s("Vágási satisztika"), "chart",
         banded(SlaughterStatistics, "Vágási statisztikák", Fresh, Modeless)},
        {s("Statisztika"), s("Beszállítás"), s("Fertőzött területek"), "map", open(InfectedAreas, none, none)},
        {s("Statisztika"), s("NebiH"), s("Beszállítás adatok"), "list",
         open(AuthorityReport, s("NéBiH beszállítás feladás"), s("NéBiH beszállítás feladás"))},
        {s("Statisztika"), s("Egyenleg"), s("Napi egyenleg"), "chart", banded(DailyBalance, "Napi egyenleg")},

        {s("Vágási adatok"), s("Rögzít"), s("Rögzítés"), "pig", banded(SlaughterRecording, "Vágás rögzítése")},
        {s("Vágási adatok"), s("Kobzás"), s("Felvitel"), "confiscate",
         open(Confiscation, s("Kobzás rögzítése"), s("Kobzás rögzítése"), Replaces)},
        {s("Vágási adatok"), s("Keres"), s("Nyomonkövetés"), "search",
         banded(SlaughterTracking, "Vágásra adás nyomonkövetés")},
        {s("Vágási adatok"), s("Listák"), s("Listázás"), "list",
         open(SlaughterLists, s("Listák"), Screen::bandText(s("VágásListák")))},
        {s("Vágási adatok"), s("Hétvégére"), s("Hétvégére marad"), "calendar",
         banded(SlaughterWeekend, "Hétvégére maradó tételek")},

        {s("Napi Vágás kiírás"), s("Napi kiírás"), s("Rögzít"), "posting",
         banded(SlaughterPosting, "Napi vágás kiírás")},

        {s("Nyomonkövetés"), s("Élőállat átvétel"), s("Megnyit"), "search",
         banded(IntakeTrace, "Nyomonkövetés - élőállat átvétel")},
        {s("Nyomonkövetés"), s("Vágásra adás"), s("Megnyit"), "search",
         open(SlaughterTrace, s("Nyomonkövetés - vágásra adás"), s("Nyomonkövetés - vágásra adás"))},

        {s("Karbantartási napló"), s("Alaprajz"), s("Hibajegyzék"), "plan",
         open(FloorPlan, s("Karbantartási napló"), none)},

        {s("Bélfeldolgozás"), s("Új sorszám"), s("Sorszám kiadás"), "number",
         open(GutIssue, s("Bélfeldolgozás   => sorszám kiadás"), none)},
        {s("Bélfeldolgozás"), s("Napi rögzítés"), s("Napi rögzítés"), "calendar",
         open(GutDaily, s("Bélfeldolgozás   => napi adatfeltöltés"), none)},
        {s("Bélfeldolgozás"), s("Lezárás, nyomtatás"), s("Lezárás, nyomtatás"), "lock",
         open(GutClosing, s("Bélfeldolgozás   => lezárás és nyomtatás"), none)},
        {s("Bélfeldolgozás"), s("Nyomtatás"), s("Listák nyomtatása"), "printer",
         open(GutLists, s("Listák nyomtatása"), none)},

        {s("Mosási igazolás"), s("Nemzetközi - Belföldi"), s("Új igazolás nyomtatása"), "wash",
         banded(Washing, "Nemzetközi - Belföldi mosási igazolás", StartUp, Modeless)},
        {s("Mosási igazolás"), s("Magyar"), s("Rögzít"), "wash", ScreenOpening{}},

        {s("Üzenetküldő"), s("Üzenetek"), s("Belépés"), "chat",
         open(Messenger, s("Egy rém egyszerű Üzenetküldő"), none, Fresh, Modal)},
    };
    // The position is found by caption, so this test must change together with the "Összes" row.
    // The row has to exist, since the insertion below goes one place past it.
    const auto all = std::find_if(commands.begin(), commands.end(), [](const RibbonCommand &c) {
        return c.tab == QStringLiteral("Beszállítások") && c.pane == QStringLiteral("Összes");
    });
    const std::vector<RibbonCommand> years = deliveryYearCommands();
    // The year panes land between "Összes" and "Statisztikák": in 2019 the tab reads Összes, 2018,
    // 2019, Statisztikák. The insertion may move the vector's storage, so the iterator must not be
    // used after it.
    commands.insert(all + 1, years.begin(), years.end());
    return commands;
}

} // namespace

// The table is built on the first call and not changed afterwards, which keeps the pointers
// returned by the lookups valid for the run. The list of years is therefore the one of that first
// call.
const std::vector<RibbonCommand> &ribbonCommands()
{
    static const std::vector<RibbonCommand> commands = buildCommands();
    return commands;
}

// All three captions must match exactly, including case: the pane "Szennyes belföld" holds the
// button "Szennyes Belföld". The pointer belongs to the table and must not be deleted.
const RibbonCommand *findRibbonCommand(const QString &tab, const QString &pane, const QString &button)
{
    for (const RibbonCommand &c : ribbonCommands())
        if (c.tab == tab && c.pane == pane && c.button == button)
            return &c;
    return nullptr;
}

// Where several buttons share a key, the first row wins together with its arguments: the DataSheet
// key gives the DRV-OKS command, and the Deliveries key gives "Összes" with its empty scope. An
// empty key matches the "Magyar" row, so nullptr does not cover that case.
const RibbonCommand *findRibbonCommandByKey(const QString &key)
{
    for (const RibbonCommand &c : ribbonCommands())
        if (c.opening.key == key)
            return &c;
    return nullptr;
}

// Hiding does not remove rows: the lookups still find the commands of these tabs. Only the tab
// caption counts, so the panes called "Nyomonkövetés" on other tabs are not affected.
bool tabHiddenByDesign(const QString &tab)
{
    return tab == QStringLiteral("Adatlap kitöltő") || tab == QStringLiteral("Nyomonkövetés");
}

// This is the pane whose button has an empty opening. Both captions are compared, so a pane
// "Magyar" on another tab would stay visible.
bool paneHiddenByDesign(const QString &tab, const QString &pane)
{
    return tab == QStringLiteral("Mosási igazolás") && pane == QStringLiteral("Magyar");
}

// The text must equal a tab caption in the table and name a tab that is not hidden. The table's
// first tab, "Adatlap kitöltő", is hidden by design, so this names the second.
QString initialRibbonTab()
{
    return QStringLiteral("ATEV kitöltő");
}

// Sets the window caption only and leaves the band to the screen; lifetime and mode are the
// defaults, a fresh modal window.
ScreenOpening ordersOpening()
{
    return open(Orders, QStringLiteral("Rendelések"), std::nullopt);
}

// Opens the kept window with its own caption and band; its key is therefore also in
// startupScreenKeys().
ScreenOpening byproductWeightsOpening()
{
    return open(ByproductWeights, std::nullopt, std::nullopt, ScreenLifetime::StartUp, ScreenMode::Modal);
}

// Position matters, because the screens are created in this order. Keys that this table opens as
// StartUp or ReplacesStartUp are listed here, next to screens without a ribbon button such as
// SettingsLists. One entry is the login marker and not a registry key, so code walking the list
// must treat it separately.
const QStringList &startupScreenKeys()
{
    static const QStringList keys{
        s(DataSheet),      s(SettingsLists), s(Mailer),       s(EkaerNumber),   s(Washing),          s(Suppliers),
        loginWindowSlot(), s(Traces),        s(GutTrace),     s(DeliverySheet), s(ByproductWeights), s(FaultReport),
        s(FaultActions),   s(Update),        s(GutNewWorker), s(Packaging),     s(Confiscation)};
    return keys;
}

// The list above calls this function instead of repeating the text, so comparing an entry with its
// result finds the login position reliably.
QString loginWindowSlot()
{
    return QStringLiteral("app.login");
}

} // namespace vz
