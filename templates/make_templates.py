#!/usr/bin/env python3
"""Writes the default list templates (*.lrf) of this folder.

Each default template is a plain A4 list: a page header with the plant's name, the title and the
screen's variables, a column header, one data row per record, a summary and a page footer with the
print date and the page number. A site may replace any file by its own; run this script again
(python3 make_templates.py) only to regenerate the defaults after changing the table below.
"""
import os
from xml.sax.saxutils import escape, quoteattr

HERE = os.path.dirname(os.path.abspath(__file__))
PORTRAIT_WIDTH = 794 - 2 * 38   # content width in 1/96-inch units
LANDSCAPE_WIDTH = 1123 - 2 * 38
COMPANY = "Kovarét-ZB Kft."

# Column headers, by column name.
H = {
    "datum": "Dátum", "ora": "Óra", "kod": "Kód", "sorsz_intra": "Sorszám / INTRA",
    "tenyeszet": "Tenyésztő", "cim": "Cím", "rendszam": "Rendszám", "pot": "Pótkocsi",
    "db": "Db", "bervagas": "Bérvágás", "szallas": "Szállás", "integrator": "Integrátor",
    "bdatum": "Beérkezés", "sorszam": "Sorszám", "SUM(db)": "Levágott db", "honap": "Hónap",
    "vdatum": "Vágás dátuma", "vsorsz_intra": "Vágás sorsz./INTRA", "vdb": "Vágott db",
    "vszallas": "Vágott szállás", "vsorszam": "Vágási sorszám",
    "hkod": "Kód", "htenyeszto": "Tenyésztő", "hcim": "Cím", "hdb": "Db", "hbervagas": "Bérvágás",
    "nev": "Név", "erkezes": "Érkezés", "tavozas": "Távozás", "helyseg": "Helység", "ceg": "Cég",
    "frekvencia": "Frekvencia (Hz)", "feszultseg": "Feszültség (V)", "aramer": "Áramerősség (A)",
    "fenyhang": "Fény- és hangjelzés", "kabmertek": "Kábítás mértéke",
    "kdb": "Db", "ktenyeszto": "Tenyésztő", "kcim": "Cím",
    "szamlaszam": "Számlaszám", "megnev": "Megnevezés", "mennyiseg": "Mennyiség (db)", "kg": "Súly (kg)",
    "kdatum": "Kezdés dátuma", "tartalom": "Tartalom", "tarolo": "Tároló", "lezarva": "Lezárva",
    "fogyaszthato": "Fogyasztható", "cimzett": "Vevő", "kidatum": "Kiadás dátuma", "keszito": "Készítette",
    "meter": "Méter", "ID": "Azonosító", "hiba": "Hiba", "ldatum": "Lezárás dátuma", "eltelt": "Eltelt nap",
    "muvelet": "Elvégzett művelet",
    "beszallitas": "Beszállítás", "osszesen": "Összesen db", "beerkezes": "Beérkezés",
    "osszesdb": "Összes db", "beszallitottdb": "Beszállított db",
    "beerkezett": "Beérkezett", "levagott": "Levágott", "kiirt": "Kiírt", "hetvegere": "Hétvégére",
    "karamban": "Karámban", "szallitasonkent": "Szállításonként", "nyitott": "Nyitott szállítás",
    "kulonbozet": "Különbözet",
}
# Relative column widths; numbers and dates are narrow, names and texts wide.
W = {
    "datum": 9, "ora": 5, "kod": 8, "sorsz_intra": 12, "tenyeszet": 18, "cim": 14, "rendszam": 9,
    "pot": 9, "db": 5, "bervagas": 9, "szallas": 9, "integrator": 12, "bdatum": 9, "sorszam": 10,
    "SUM(db)": 10, "honap": 8, "vdatum": 9, "vsorsz_intra": 12, "vdb": 6, "vszallas": 9, "vsorszam": 10,
    "hkod": 8, "htenyeszto": 20, "hcim": 16, "hdb": 6, "hbervagas": 9, "nev": 24, "erkezes": 8,
    "tavozas": 8, "helyseg": 18, "ceg": 22, "frekvencia": 10, "feszultseg": 10, "aramer": 11,
    "fenyhang": 12, "kabmertek": 13, "kdb": 6, "ktenyeszto": 18, "kcim": 14, "szamlaszam": 12,
    "megnev": 20, "mennyiseg": 10, "kg": 8, "kdatum": 9, "tartalom": 14, "tarolo": 10, "lezarva": 9,
    "fogyaszthato": 9, "cimzett": 14, "kidatum": 9, "keszito": 14, "meter": 7, "ID": 6, "hiba": 18,
    "ldatum": 9, "eltelt": 6, "muvelet": 26, "beszallitas": 10, "osszesen": 10, "beerkezes": 10,
    "osszesdb": 10, "beszallitottdb": 12,
    "beerkezett": 9, "levagott": 9, "kiirt": 8, "hetvegere": 9, "karamban": 9, "szallitasonkent": 11,
    "nyitott": 11, "kulonbozet": 10,
}
RIGHT = {"db", "SUM(db)", "vdb", "hdb", "kdb", "mennyiseg", "kg", "meter", "ID", "eltelt", "honap",
         "beszallitas", "osszesen", "beerkezes", "osszesdb", "beszallitottdb", "ora",
         "beerkezett", "levagott", "kiirt", "hetvegere", "karamban", "szallitasonkent", "nyitott", "kulonbozet"}
WRAP = {"hiba", "muvelet"}
# Daily head-count balance: what is left of an open delivery.
W.update(marad=7)
H.update(marad="Marad")
RIGHT.add("marad")
# Shop order sheet.
W.update(tetel=14, egyseg=6, suly=8, extrak=16, megjegyzes=22)
H.update(tetel="Tétel", egyseg="Egység", suly="Súly (kg.)", extrak="Extrák", megjegyzes="Megjegyzés")
RIGHT.add("suly")

SLAUGHTER_VARS_NOTE = "Összesen: [osszesen] db"
DELIVERY_BASE = ["datum", "ora", "sorsz_intra", "tenyeszet", "cim", "rendszam", "pot", "db", "bervagas"]
BREEDER_SUMMARY = ["tenyeszet", "cim", "beerkezes", "osszesdb", "bervagas"]
BATCH = ["sorszam", "kdatum", "tartalom", "tarolo", "lezarva", "fogyaszthato", "cimzett", "kidatum", "keszito"]
TICKET = ["ID", "kod", "megnev", "hiba", "bdatum", "ldatum", "lezarva", "eltelt", "muvelet"]
PACKAGING = ["datum", "szamlaszam", "megnev", "mennyiseg", "kg", "kod"]
POSTING = ["sorszam", "kdb", "ktenyeszto", "kcim", "bervagas", "sorsz_intra", "kod"]
DELIVERY_TOTALS = ["Szállítmányok: [COUNT()]", "Összesen: [SUM(db)] db"]


def delivery_query(title, filter_line, columns, summary_columns, summary_title="Összesítés"):
    return dict(title=title, lines=[filter_line], columns=columns, totals=DELIVERY_TOTALS,
                second=dict(title=summary_title, columns=summary_columns))


TEMPLATES = {
    # Slaughter lists: variables osszesen, datum, vdatum, honap, ev, evnap.
    "napivagas": dict(title="Napi vágás", lines=["Vágás napja: [datum]"],
                      columns=["bdatum", "kod", "sorsz_intra", "tenyeszet", "cim", "db", "szallas", "sorszam", "bervagas"],
                      totals=[SLAUGHTER_VARS_NOTE]),
    "orvosinapivagas": dict(title="Napi vágás - orvosi ellenőrzésre", lines=["Vágás napja: [datum]"],
                            columns=["sorszam", "sorsz_intra", "tenyeszet", "cim", "db", "szallas", "bdatum", "kod"],
                            totals=[SLAUGHTER_VARS_NOTE],
                            signature="Hatósági állatorvos aláírása"),
    "havitetelesvagas": dict(title="Havi vágás - tételes lista", lines=["Hónap: [honap]"],
                             columns=["datum", "kod", "sorsz_intra", "tenyeszet", "cim", "db"],
                             totals=[SLAUGHTER_VARS_NOTE]),
    "haviosszvagas": dict(title="Havi vágás - napi összesítés", lines=["Hónap: [honap]"],
                          columns=["datum", "SUM(db)"], totals=[SLAUGHTER_VARS_NOTE]),
    "evesteteles": dict(title="Éves vágás - tételes lista", lines=["Év: [ev]"],
                        columns=["datum", "bdatum", "kod", "sorsz_intra", "tenyeszet", "cim", "db", "szallas"],
                        totals=[SLAUGHTER_VARS_NOTE]),
    "evesosszvagas": dict(title="Éves vágás - havi összesítés", lines=["Év: [ev]"],
                          columns=["honap", "SUM(db)"], totals=[SLAUGHTER_VARS_NOTE]),
    "evesnaponta": dict(title="Éves vágás - napi összesítés", lines=["Év: [evnap]"],
                        columns=["datum", "SUM(db)"], totals=[SLAUGHTER_VARS_NOTE]),
    # Slaughter tracking of one delivery: osszesen, bdatum, szallas, bedb.
    "vagas": dict(title="Vágásra adás nyomonkövetés",
                  lines=["Beérkezés dátuma: [bdatum]     Szállás: [szallas]     Beérkezett: [bedb] db"],
                  columns=["datum", "kod", "sorsz_intra", "tenyeszet", "cim", "db", "bdatum", "szallas", "sorszam", "bervagas"],
                  headers={"datum": "Vágás dátuma"},
                  totals=["Levágott összesen: [osszesen] db"]),
    # Weekend carry-over: no variables.
    "hetvege": dict(title="Hétvégére maradó tételek", lines=[],
                    columns=["hkod", "htenyeszto", "hcim", "hdb", "hbervagas"],
                    totals=["Tételek: [COUNT()]", "Összesen: [SUM(hdb)] db"]),
    # Traceability views: idoszak.
    "nyom_besz": dict(title="Nyomonkövetés - élőállat átvétel", lines=["Időszak: [idoszak]"],
                      columns=["datum", "ora", "sorsz_intra", "tenyeszet", "cim", "rendszam", "pot", "db",
                               "bervagas", "kod", "szallas", "integrator"],
                      totals=DELIVERY_TOTALS, landscape=True),
    "nyom_vagas": dict(title="Nyomonkövetés - vágásra adás", lines=["Időszak: [idoszak]"],
                       columns=["datum", "ora", "sorsz_intra", "tenyeszet", "cim", "rendszam", "db", "bervagas",
                                "kod", "vdatum", "vdb", "vszallas", "vsorszam"],
                       headers={"datum": "Érkezés", "db": "Érk. db"},
                       totals=["Levágva összesen: [SUM(vdb)] db"], landscape=True),
    # Delivery queries: datum (year or the whole period), idoszak, integrator; second data set = summary.
    "beszall_datum": dict(title="Beszállítások dátum szerint", lines=["Időszak: [idoszak]"],
                          columns=["datum", "ora", "kod", "sorsz_intra", "tenyeszet", "cim", "rendszam", "pot",
                                   "db", "bervagas", "szallas", "integrator"],
                          totals=DELIVERY_TOTALS, landscape=True,
                          second=dict(title="Összesítés", columns=["beszallitas", "osszesen"])),
    "beszall_tenyeszto": delivery_query("Beszállítások tenyésztő szerint",
                                        "Év: [datum]     Tenyésztő: [idoszak]", DELIVERY_BASE, BREEDER_SUMMARY,
                                        "Összesítés tenyésztőnként"),
    "beszall_rendszam": delivery_query("Beszállítások rendszám szerint", "Év: [datum]     Rendszám: [idoszak]",
                                       ["datum", "ora", "rendszam", "pot", "tenyeszet", "cim", "db", "bervagas"],
                                       ["rendszam", "pot", "beszallitas", "beszallitottdb"], "Összesítés rendszámonként"),
    "sor-int_beszall": delivery_query("Beszállítások sorszám / INTRA szerint",
                                      "Év: [datum]     Sorszám / INTRA: [idoszak]", DELIVERY_BASE, BREEDER_SUMMARY,
                                      "Összesítés tenyésztőnként"),
    "integrator": dict(delivery_query("Beszállítások integrátor szerint", "Év: [datum]     Integrátor: [integrator]",
                                      DELIVERY_BASE + ["kod", "szallas", "integrator"], BREEDER_SUMMARY,
                                      "Összesítés tenyésztőnként"), landscape=True),
    "beszall_cim": delivery_query("Beszállítások helység szerint", "Év: [datum]     Helység: [idoszak]",
                                  DELIVERY_BASE, ["cim", "beerkezes", "osszesdb", "bervagas"], "Összesítés helységenként"),
    # "Bérvágás" and "Háztáji" share it: lista names the list ("Háztáji beszállítások", ...).
    "beszall_ber": delivery_query("[lista]", "Év: [datum]     Keresés: [idoszak]",
                                  DELIVERY_BASE, ["bervagas", "beerkezes", "osszesdb"], "Összesítés"),
    # Daily head-count balance: idoszak; second data set: the deliveries open at the period's end
    # and the carcass serial faults.
    "napiegyenleg": dict(title="Napi egyenleg", lines=["Időszak: [idoszak]"],
                         columns=["datum", "beerkezett", "levagott", "kiirt", "hetvegere", "karamban",
                                  "szallitasonkent", "nyitott", "kulonbozet"],
                         totals=["Beérkezett: [SUM(beerkezett)] db     Levágott: [SUM(levagott)] db"],
                         landscape=True,
                         second=dict(title="Nyitott szállítások az időszak végén és sorszám eltérések",
                                     columns=["tetel", "bdatum", "sorsz_intra", "tenyeszet", "db", "levagott",
                                              "marad", "vdatum", "sorszam", "hiba"])),
    # Gate logs: idoszak is the title of the log.
    "szemelykapu": dict(title="Személyi bejáraton érkezés", lines=["[idoszak]"],
                        columns=["datum", "nev", "erkezes", "tavozas"], totals=["Belépések: [COUNT()]"]),
    "szennyeskb": dict(title="[idoszak]", lines=["Szennyes övezeti kapu - járművek"],
                       columns=["datum", "helyseg", "rendszam", "erkezes", "tavozas"], totals=["Belépések: [COUNT()]"]),
    "tisztaovezeti": dict(title="[idoszak]", lines=["Tiszta övezeti kapu - hússzállítás"],
                          columns=["datum", "ceg", "rendszam", "erkezes", "tavozas"], totals=["Belépések: [COUNT()]"]),
    # Food safety.
    "kabito": dict(title="Kábítóeszköz ellenőrzés", lines=["Időszak: [kdatum] - [vdatum]"],
                   columns=["datum", "frekvencia", "feszultseg", "aramer", "fenyhang", "kabmertek"],
                   totals=["Ellenőrzések: [COUNT()]"], signature="Ellenőrizte"),
    "csomagoloteljes": dict(title="Csomagolóanyagok - teljes lista", lines=[], columns=PACKAGING,
                            headers={"datum": "Vásárlás", "kod": "Egyedi kód"},
                            totals=["Összesen: [SUM(mennyiseg)] db, [SUM(kg)] kg"]),
    "csomagolomegnev": dict(title="Csomagolóanyag nyomonkövetés", lines=["Csomagolóanyag: [megnev]"],
                            columns=PACKAGING, headers={"datum": "Vásárlás", "kod": "Egyedi kód"},
                            totals=["Összesen: [osszesm] db, [osszeskg] kg"]),
    # Daily slaughter posting: bdatum, osszesen.
    "kobzas": dict(title="Napi vágás kiírás", lines=["Vágás napja: [bdatum]"], columns=POSTING,
                   headers={"sorszam": "Hasított sorszám"}, totals=["Összesen: [osszesen] db"]),
    "ukobzas": dict(title="Napi vágás kiírás", lines=["Vágás napja: [bdatum]"], columns=POSTING,
                    headers={"sorszam": "Hasított sorszám"}, totals=["Összesen: [SUM(kdb)] db"]),
    # Gut processing.
    "belvevo": dict(title="Kiadott bélhordók vevőnként", lines=["Vevő: [vevo]"], columns=BATCH,
                    totals=["Hordók: [COUNT()]"], landscape=True),
    "belvevodatumkozott": dict(title="Kiadott bélhordók", lines=["Kiadás időszaka: [adatum] - [adatum1]"],
                               columns=BATCH, totals=["Hordók: [COUNT()]"], landscape=True),
    "belvevodatumkozottvevovel": dict(title="Kiadott bélhordók vevőnek",
                                      lines=["Vevő: [bvevo]     Kiadás időszaka: [bdatum] - [bdatum1]"],
                                      columns=BATCH + ["db", "meter"],
                                      totals=["Lezárások: [min] - [max]",
                                              "Összesen: [ossz] köteg, [SUM(meter)] méter"], landscape=True),
    "batchlist": dict(title="Tételjegyzék (Batch list)",
                      lines=["Vevő (Customer): [bvevo]", "Időszak (Period): [bdatum] - [bdatum1]"],
                      columns=["sorszam", "tartalom", "tarolo", "lezarva", "fogyaszthato", "kidatum", "db", "meter"],
                      headers={"sorszam": "Sorszám (Batch)", "tartalom": "Tartalom (Content)",
                               "tarolo": "Tároló (Container)", "lezarva": "Gyártás (Production)",
                               "fogyaszthato": "Fogyasztható (Best before)", "kidatum": "Kiadva (Delivered)",
                               "db": "Db (Pcs)", "meter": "Méter (m)"},
                      totals=["Összesen (Total): [ossz] db, [SUM(meter)] m"], landscape=True),
    "declaration": dict(title="Nyilatkozat (Declaration)",
                        lines=[COMPANY + " nyilatkozik, hogy az alábbi tételeket [bvevo] részére adta ki "
                               "[bdatum] és [bdatum1] között."],
                        columns=["sorszam", "tartalom", "tarolo", "lezarva", "fogyaszthato", "db"],
                        totals=["Összesen: [ossz] db     Gyártás: [min] - [max]"],
                        signature="Aláírás, bélyegző (Signature, stamp)"),
    "beleslista": dict(title="Lezárt bélhordók", lines=[],
                       columns=["ID", "sorszam", "kdatum", "tartalom", "tarolo", "lezarva", "fogyaszthato", "keszito", "db"],
                       totals=["Hordók: [COUNT()]", "Összesen: [SUM(db)] db"]),
    # Maintenance.
    "karbantartohibalista": dict(title="Nyitott hibajegyek", lines=[], columns=TICKET,
                                 headers={"kod": "Eszközkód", "megnev": "Eszköz", "bdatum": "Bejelentve",
                                          "lezarva": "Lezárta"},
                                 totals=["Nyitott hibajegyek: [COUNT()]"], landscape=True),
    "karbantartoelvegzett": dict(title="Elvégzett javítások", lines=["Időszak: [kezdo] - [veg]"], columns=TICKET,
                                 headers={"kod": "Eszközkód", "megnev": "Eszköz", "bdatum": "Bejelentve",
                                          "lezarva": "Lezárta"},
                                 totals=["Javítások: [COUNT()]"], landscape=True),
    "eszkozhibalista": dict(title="Eszköz hibaelőzményei", lines=[], columns=TICKET,
                            headers={"kod": "Eszközkód", "megnev": "Eszköz", "bdatum": "Bejelentve",
                                     "lezarva": "Lezárta"},
                            totals=["Hibajegyek: [COUNT()]"], landscape=True),
    # Shop order sheet: the order's rows; datum (delivery date), bolt, azonosito (order number).
    "rendeles": dict(title="Rendelés", lines=["Szállítás napja: [datum]", "Bolt: [bolt]",
                                              "Rendelésszám: [azonosito]"],
                     columns=["tetel", "mennyiseg", "egyseg", "suly", "extrak", "megjegyzes"],
                     headers={"mennyiseg": "Mennyiség"},
                     totals=["Tételek: [COUNT()]", "Becsült súly összesen: [SUM(suly)] kg."]),
}


def fmt(v):
    return ("%.1f" % v).rstrip("0").rstrip(".")


def text(x, y, w, h, content, size=9, bold=False, italic=False, align="left", wrap=False, valign=None):
    attrs = 'x="%s" y="%s" width="%s" height="%s"' % (fmt(x), fmt(y), fmt(w), fmt(h))
    if size != 9:
        attrs += ' size="%s"' % fmt(size)
    if bold:
        attrs += ' bold="true"'
    if italic:
        attrs += ' italic="true"'
    if align != "left":
        attrs += ' align="%s"' % align
    if valign:
        attrs += ' valign="%s"' % valign
    if wrap:
        attrs += ' wrap="true"'
    return "    <text %s>%s</text>" % (attrs, escape(content))


def layout(columns, width):
    total = sum(W[c] for c in columns)
    xs, x = [], 0.0
    for c in columns:
        w = width * W[c] / total
        xs.append((c, x, w))
        x += w
    return xs


def table_bands(columns, headers, width, source):
    src = '' if source == "main" else ' source="second"'
    wrap_rows = any(c in WRAP for c in columns)
    row_h = 32 if wrap_rows else 18
    out = ['  <band type="columnHeader" height="24"%s>' % src,
           '    <fill x="0" y="2" width="%s" height="20" color="#d9d9d9"/>' % fmt(width)]
    cells = layout(columns, width)
    for c, x, w in cells:
        out.append(text(x + 2, 2, w - 4, 20, headers.get(c, H[c]), size=8, bold=True,
                        align="right" if c in RIGHT else "left"))
    out.append('  </band>')
    out.append('  <band type="data" height="%d"%s>' % (row_h, src))
    for c, x, w in cells:
        out.append(text(x + 2, 0, w - 4, row_h, "[%s]" % c, size=8,
                        align="right" if c in RIGHT else "left", wrap=c in WRAP,
                        valign="top" if wrap_rows else None))
    out.append('    <rule x1="0" y1="%d" x2="%s" y2="%d" line-width="0.5" color="#b0b0b0"/>'
               % (row_h, fmt(width), row_h))
    out.append('  </band>')
    return out


def template(name, desc):
    landscape = desc.get("landscape", False)
    width = LANDSCAPE_WIDTH if landscape else PORTRAIT_WIDTH
    headers = desc.get("headers", {})
    lines = desc["lines"]
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!-- Default template "%s.lrf" (written by make_templates.py; a site may replace it). -->' % name,
           '<report title=%s>' % quoteattr(desc["title"] if "[" not in desc["title"] else name),
           '  <page size="A4" orientation="%s" margin="38"/>' % ("landscape" if landscape else "portrait"),
           '  <font family="Arial" size="9"/>']
    head_h = 62 + 18 * len(lines)
    out.append('  <band type="pageHeader" height="%d">' % head_h)
    out.append(text(0, 0, width / 2, 16, COMPANY, size=8, italic=True))
    out.append(text(width / 2, 0, width / 2, 16, "Nyomtatva: [DATE]", size=8, align="right"))
    out.append(text(0, 18, width, 30, desc["title"], size=15, bold=True, align="center"))
    y = 50
    for line in lines:
        out.append(text(0, y, width, 18, line, size=10, align="center", wrap=len(line) > 90))
        y += 18
    out.append('    <rule x1="0" y1="%d" x2="%s" y2="%d" line-width="1.5"/>' % (head_h - 6, fmt(width), head_h - 6))
    out.append('  </band>')
    out += table_bands(desc["columns"], headers, width, "main")
    totals = desc.get("totals", [])
    sig = desc.get("signature")
    if totals or sig:
        h = 10 + 20 * len(totals) + (70 if sig else 0)
        out.append('  <band type="summary" height="%d">' % h)
        out.append('    <rule x1="0" y1="2" x2="%s" y2="2" line-width="1"/>' % fmt(width))
        y = 8
        for t in totals:
            out.append(text(0, y, width, 20, t, size=10, bold=True, align="right"))
            y += 20
        if sig:
            out.append('    <rule x1="%s" y1="%d" x2="%s" y2="%d" line-width="0.5"/>'
                       % (fmt(width - 260), y + 40, fmt(width), y + 40))
            out.append(text(width - 260, y + 42, 260, 18, sig, size=8, align="center"))
        out.append('  </band>')
    second = desc.get("second")
    if second:
        out.append('  <band type="title" height="40">')
        out.append(text(0, 12, width, 24, second["title"], size=11, bold=True))
        out.append('  </band>')
        out += table_bands(second["columns"], headers, width, "second")
    out.append('  <band type="pageFooter" height="24">')
    out.append('    <rule x1="0" y1="4" x2="%s" y2="4" line-width="0.5"/>' % fmt(width))
    out.append(text(0, 6, width / 2, 18, COMPANY + " - Vezérlőpult", size=8))
    out.append(text(width / 2, 6, width / 2, 18, "[PAGE]. oldal / [PAGES]", size=8, align="right"))
    out.append('  </band>')
    out.append('</report>')
    return "\n".join(out) + "\n"


def main():
    for name, desc in TEMPLATES.items():
        with open(os.path.join(HERE, name + ".lrf"), "w", encoding="utf-8") as f:
            f.write(template(name, desc))
    print("%d templates written" % len(TEMPLATES))


if __name__ == "__main__":
    main()
