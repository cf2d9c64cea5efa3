/*
 * Keeps the tables of panel buttons, module menus and menu items, and cuts them down to the lists
 * of one program edition. The Policy constructor filters the rows by edition, gives unnamed items
 * a name and ties items to their submenus. It appends to a single item list in a fixed order,
 * because some rows look up submenus that earlier rows created. Item names are keys under which
 * rights are stored, so the row order that decides derived names matters. The methods after the
 * constructor choose version texts, version columns and the window caption by edition and leave
 * the lists unchanged.
 */
#include "edition/EditionPolicy.h"

#include "platform/core/Version.h"

#include <QSet>

#include <algorithm>

namespace edition {

namespace {

// Edition filter of a table row, evaluated by included(). A command that differs between the
// editions is written as two rows, one PbOnly and one StdOnly, with the same component name and
// another caption, hidden flag or position. sqlupit1 is such a pair: hidden under PbOnly, shown
// under StdOnly. The two values exclude each other, so a Policy receives one row of the pair.
enum Where { Both, PbOnly, StdOnly };

// The filter lives only in the table. The constructor copies the button alone into buttons_, so a
// finished Policy carries no trace of the rows that were left out.
struct ButtonRow {
    Where where;
    ModuleButton button;
};

// A module that one edition lacks needs the same filter here, in its button row and in its item
// rows, since the constructor filters the tables separately and does not compare them.
// Stimulacija, for one, is PbOnly in each table that mentions it.
struct MenuRow {
    Where where;
    ModuleMenu menu;
};

// Holds a complete MenuItem, unlike the row types further down that hold plain C strings. An empty
// item.name is allowed and asks the constructor to derive one. item.parent is the component name,
// not the caption, of the enclosing item, and is empty for an item that sits directly on its menu.
struct ItemRow {
    Where where;
    MenuItem item;
};

// The panel, top to bottom. The standard edition has no plan, bonus and
// restitution buttons.
const std::vector<ButtonRow>& buttonTable()
{
    // Where the third value is filled in, it is one of the menu names of menuTable(), so renaming
    // a menu means changing both tables. The last value gives a button a rights caption that
    // differs from its own caption. Only the "Primanja fizickih lica" row uses it, with "Ugovori";
    // for the rest the constructor fills in the button's caption. The order of the rows is the
    // order of buttons_.
    static const std::vector<ButtonRow> rows = {
        {Both, {"BitBtn9", "Aproprijacije", "Aproprijacije", true, false, {}}},
        {Both, {"BitBtn11", "Kvote", "Kvote", true, false, {}}},
        {Both, {"BitBtn7", "Preuzimanje obaveza", "PreuzObaveza", true, false, {}}},
        {Both, {"BitBtn1", "Placanje", "Unos", true, false, {}}},
        {Both, {"BitBtn15", "Privremeni zahtevi", "PrivremeniZahtevi", true, true, {}}},
        {Both, {"BitBtn13", "Pomocna knjiga", "PomocnaKnjiga", false, false, {}}},
        {Both, {"BitBtn4", "Glavna knjiga", "GlavnaKnjiga", false, false, {}}},
        {Both, {"BitBtn14", "Konsolidacija", "Konsolidacija", false, false, {}}},
        {Both, {"BitBtn6", "Ulazni racuni", "Fakturisanje", false, false, {}}},
        {Both, {"BitBtn10", "Primanja fizickih lica", {}, false, false, "Ugovori"}},
        {Both, {"BitBtn8", QStringLiteral("Naknade troškova"), {}, false, false, {}}},
        {Both, {"BitBtn3", "Devizne zarade", "ZarDev", false, true, {}}},
        {PbOnly, {"BitBtn17", "Stimulacija zaposlenih", "Stimulacija", false, false, {}}},
        {PbOnly, {"BitBtn18", "Restitucija", "Restitucija", false, true, {}}},
        {PbOnly, {"BitBtn16", "Programski budzet", "ProgramskiBudzet", false, false, {}}},
        {Both, {"BitBtn2", QStringLiteral("Šifarnici"), "Sifr", false, false, {}}},
        {Both, {"BitBtn12", "Servis programa", "Servis", false, false, {}}},
        {Both, {"BitBtn5", "Izlaz iz programa", {}, false, false, {}}},
    };
    // The table is a function-local static: it is built on the first call, shared by each Policy
    // made later, and stays valid until the program ends. Loops can therefore refer to its rows
    // without copying them, but have to copy a row before changing it. The other table functions
    // work the same way.
    return rows;
}

// The module menus and the module each belongs to in the rights catalogue.
// `Srav` and `Plac` are installed by no button.
const std::vector<MenuRow>& menuTable()
{
    // The first value is the key that the item tables repeat as their menu. It is compared
    // exactly, capitals included: ugovorAngazovanje starts with a small letter here and has to in
    // the item rows too. `Srav` and `Plac` have an empty module and no row in the item tables, so
    // a Policy lists them as menus without items.
    static const std::vector<MenuRow> rows = {
        {Both, {"Unos", "Placanje"}},
        {Both, {"PreuzObaveza", "Preuzimanje obaveze"}},
        {Both, {"Aproprijacije", "Aproprijacije"}},
        {Both, {"Kvote", "Kvote"}},
        {Both, {"PrivremeniZahtevi", "Privremeni zahtevi"}},
        {Both, {"PomocnaKnjiga", "Pomocna knjiga"}},
        {Both, {"GlavnaKnjiga", "Glavna knjiga"}},
        {Both, {"Konsolidacija", "Konsolidacija"}},
        {Both, {"Fakturisanje", "Ulazni racuni"}},
        {Both, {"Ugovori", "Autorski honorari"}},
        {Both, {"UgovorDelo", "Ugovori o delu"}},
        {Both, {"ugovorAngazovanje", "Ugovori o angazovanju"}},
        {Both, {"Plate", "Obracuni po principu plate"}},
        {Both, {"Stipendije", "Stipendije"}},
        {Both, {"PPP", "PPP - obrazac"}},
        {Both, {"Prevoz", "Prevoz u javnom saobracaju"}},
        {Both, {"Put", "Sluzbeni put"}},
        {Both, {"Automobil", "Privatni automobil"}},
        {Both, {"Devizne", "Devizne dnevnice"}},
        {Both, {"ZarDev", "Devizne zarade"}},
        {PbOnly, {"Stimulacija", "Stimulacija zaposlenih"}},
        {PbOnly, {"Restitucija", "Restitucija"}},
        {PbOnly, {"ProgramskiBudzet", "Programski budzet"}},
        {Both, {"Sifr", QStringLiteral("Šifarnici")}},
        {Both, {"Servis", "Servis programa"}},
        {Both, {"Srav", {}}},
        {Both, {"Plac", {}}},
    };
    return rows;
}

// Builds an item that sits directly on its menu. The last value, the parent, stays empty, and the
// code-list lookup at the end of the constructor relies on that to recognise a top-level item.
// Passing "" as the name asks for a derived one.
MenuItem top(const char* menu, const char* name, const char* caption, bool hidden = false)
{
    // fromUtf8 decodes the literals explicitly, so a caption with a letter such as š comes out
    // right as long as the compiler stores the literal as UTF-8.
    return {QString::fromUtf8(menu), QString::fromUtf8(name), QString::fromUtf8(caption), hidden, {}};
}

// Builds an item inside a submenu. The parent is given by component name and is not checked here
// or later: with a misspelt one the item still enters the list, but points at a submenu that does
// not exist. The argument order is parent before name, while the MenuItem takes the name second
// and the parent last.
MenuItem sub(const char* menu, const char* parent, const char* name, const char* caption, bool hidden = false)
{
    return {QString::fromUtf8(menu), QString::fromUtf8(name), QString::fromUtf8(caption), hidden, QString::fromUtf8(parent)};
}

// The service menu's submenus.
constexpr const char* kServis = "Servisprograma5";
// This name and the two below are fixed in the submenu's own row in itemTable() and repeated as
// the parent of its items; the constants keep the spellings in step. kServis is different: its row
// has no name, and Servisprograma5 is what derivedName() makes of "Servis programa" after the
// menus Unos, PreuzObaveza, Aproprijacije and Kvote have taken the numbers 1 to 4. Another unnamed
// "Servis programa" row above it would break the link.
constexpr const char* kArhiviranje = "Arhiviranjepodataka1";
constexpr const char* kDodatne = "Dodatnefunkcije1";
// Nested inside kDodatne. An item knows only its direct parent, so deeper levels come from
// chaining names: Direkcijazadirekciju1 points to this submenu, this one to Dodatnefunkcije1, that
// one to Servisprograma5, whose own parent is empty.
constexpr const char* kHalvoren = "Halvoren1";

// The top-level items of the module menus. An empty name is derived from the
// caption below; the submenus' own items are added by the modules that own
// their commands.
const std::vector<ItemRow>& itemTable()
{
    // Row order decides names. Unnamed rows with equal captions are numbered from top to bottom,
    // skipping numbers that fixed names hold. "Sifarnici" becomes Sifarnici1 in Unos, 2 in
    // PreuzObaveza, 4 in Aproprijacije, 5 in Kvote, 7 in ProgramskiBudzet and 8 in Sifr, since PPP
    // and ZarDev fix 3 and 6. The ProgramskiBudzet items name Sifarnici7 as their parent, so one
    // more unnamed "Sifarnici" row above them would leave them under the wrong submenu.
    static const std::vector<ItemRow> rows = {
        {Both, top("Unos", "", "Unos")},
        // Account assignment and posting keep the names under which rights
        // and the default prohibitions of new users address them.
        {Both, top("Unos", "Sravnjivanje1", "Kontiranje")},
        {Both, top("Unos", "Placanje1", "Knjizenje")},
        {Both, top("Unos", "Finansijskiizvestaji1", "Finansijski izvestaji", true)},
        {Both, top("Unos", "", "Izvestaji o zahtevima")},
        {Both, top("Unos", "", "Obrasci")},
        {Both, top("Unos", "", "Sifarnici", true)},
        {Both, top("Unos", "", "Pomocni sifarnici", true)},
        {Both, top("Unos", "", "Servis programa", true)},
        {Both, top("Unos", "Glavnimenu1", "Glavni meni")},

        {Both, top("PreuzObaveza", "", "Unos")},
        {Both, top("PreuzObaveza", "Odobrenja3", "Odobrenja", true)},
        {Both, top("PreuzObaveza", "", "Obrasci")},
        {Both, top("PreuzObaveza", "", "Sifarnici", true)},
        {Both, top("PreuzObaveza", "", "Pomocni sifarnici", true)},
        {Both, top("PreuzObaveza", "", "Servis programa", true)},
        {Both, top("PreuzObaveza", "Glavnimeni1", "Glavni meni")},

        {Both, top("Aproprijacije", "", "Unos")},
        {Both, top("Aproprijacije", "", "Odobrenja")},
        {Both, top("Aproprijacije", "", "Obrasci")},
        {Both, top("Aproprijacije", "", "Sifarnici", true)},
        {Both, top("Aproprijacije", "", "Pomocni sifarnici", true)},
        {Both, top("Aproprijacije", "", "Servis programa", true)},
        {Both, top("Aproprijacije", "", "Glavni meni")},

        {Both, top("Kvote", "", "Unos")},
        {Both, top("Kvote", "", "Odobrenja")},
        {Both, top("Kvote", "", "Obrasci")},
        {Both, top("Kvote", "", "Sifarnici", true)},
        {Both, top("Kvote", "", "Pomocni sifarnici", true)},
        {Both, top("Kvote", "", "Servis programa", true)},
        {Both, top("Kvote", "", "Glavni meni")},

        {Both, top("PrivremeniZahtevi", "", "Zahtevi")},
        {Both, top("PrivremeniZahtevi", "", "Glavni meni")},

        {Both, top("PomocnaKnjiga", "", "Pomocna knjiga")},
        {Both, top("PomocnaKnjiga", "", "Zarade")},
        {Both, top("PomocnaKnjiga", "", "Otvaranje i Zatvaranje godine")},
        {Both, top("PomocnaKnjiga", "", "Izvestaji")},
        {Both, top("PomocnaKnjiga", "", "Eksport u Trezor")},
        {Both, top("PomocnaKnjiga", "", "PPP-PD")},

        {Both, top("GlavnaKnjiga", "", "Glavna knjiga")},
        {Both, top("GlavnaKnjiga", "", "Zatvaranje godine")},
        {Both, top("GlavnaKnjiga", "", "Izvestaji")},

        {Both, top("Konsolidacija", "", "Konsolidacija")},
        {Both, top("Konsolidacija", "", "Izvestaji")},
        {Both, top("Konsolidacija", "", "Izvestaji2", true)},

        {Both, top("Fakturisanje", "", "Ulazno fakturisanje")},
        {Both, top("Fakturisanje", "", "Pregled prometa")},
        {Both, top("Fakturisanje", "", "Izvestaji")},

        {Both, top("Ugovori", "Autorskihonorari1", "Autorski honorari")},
        {Both, top("Ugovori", "Obracun1", "Obracun")},
        {Both, top("Ugovori", "", "Virmani", true)},
        {Both, top("Ugovori", "MenuItem2", "Izvestaji")},

        {Both, top("UgovorDelo", "MenuItem3", "Ugovori o delu")},
        {Both, top("UgovorDelo", "MenuItem9", "Obracun")},
        {Both, top("UgovorDelo", "", "Virmani", true)},
        {Both, top("UgovorDelo", "MenuItem19", "Izvestaji")},

        {Both, top("ugovorAngazovanje", "MenuItem10", "Ugovori o angazovanju")},
        {Both, top("ugovorAngazovanje", "MenuItem24", "Obracun")},
        {Both, top("ugovorAngazovanje", "", "Virmani", true)},
        {Both, top("ugovorAngazovanje", "MenuItem41", "Izvestaji")},

        {Both, top("Plate", "MenuItem60", "Obracuni po principu plate")},
        {Both, top("Plate", "MenuItem266", "Obracun")},
        {Both, top("Plate", "MenuItem279", "Izvestaji")},

        {Both, top("Stipendije", "Stipendije1", "Stipendije")},
        {Both, sub("Stipendije", "Stipendije1", "Popisstipendistaucenici1", "Popis stipendista (ucenici)")},
        {Both, sub("Stipendije", "Stipendije1", "Popisstipendistastudenti1", "Popis stipendista  (studenti)")},
        {Both, sub("Stipendije", "Stipendije1", "Popisstipendistasportisti1", "Popis stipendista (sportisti)")},
        {Both, sub("Stipendije", "Stipendije1", "Konstantepotrebnezaobracunstipendija1",
                   "Konstante potrebne za obracun stipendija")},
        {Both, sub("Stipendije", "Stipendije1", "Kategorijestipendija1", "Kategorije")},
        // Each kind's submenu opens with its calculation.
        {Both, top("Stipendije", "Ucenici2", "Ucenici")},
        {Both, sub("Stipendije", "Ucenici2", "Ucenici1", "Obracun ucenickih stipendija")},
        {Both, top("Stipendije", "Studenti2", "Studenti")},
        {Both, sub("Stipendije", "Studenti2", "Studenti1", "Obracun studentskih stipendija")},
        {Both, top("Stipendije", "Sportisti2", "Sportisti")},
        {Both, sub("Stipendije", "Sportisti2", "Sportisti1", "Obracun sportskih stipendija")},

        {PbOnly, top("PPP", "Sifarnici3", "Sifarnici")},
        {Both, top("PPP", "Unos2", "Unos")},
        {Both, top("PPP", "Izvestaji6", "Izvestaji")},
        {Both, top("PPP", "Glavnimeni2", "Glavni meni")},

        {Both, top("Prevoz", "naknadatroskovaprevozaujavnomsaobracaju1", "Prevoz u javnom saobracaju")},
        {Both, sub("Prevoz", "naknadatroskovaprevozaujavnomsaobracaju1", "Popisstalnozaposlenih1",
                   "Popis stalno zaposlenih")},
        {Both, sub("Prevoz", "naknadatroskovaprevozaujavnomsaobracaju1", "Konstantepotrebneyanaknadetroskova1",
                   "Konstante potrebne za naknade troskova")},
        {Both, sub("Prevoz", "naknadatroskovaprevozaujavnomsaobracaju1", "popiskategorijanaknadatroskova1",
                   "Popis kategorija naknada troskova")},
        {Both, top("Prevoz", "Obracun2", "Obracun")},
        {Both, top("Prevoz", "Izvestaji3", "Izvestaji")},

        {Both, top("Put", "Sluzbeniput1", "Sluzbeni put")},
        {Both, sub("Put", "Sluzbeniput1", "Popisstalnozaposlenih2", "Popis stalno zaposlenih")},
        {Both, sub("Put", "Sluzbeniput1", "Konstantepotrebnezanaknadetroskova1", "Konstante potrebne za naknade troskova")},
        {Both, sub("Put", "Sluzbeniput1", "Prevozujavnomsaobracaju1", "Popis kategorija naknada troskova")},
        {Both, top("Put", "Obracun3", "Obracun")},
        {Both, top("Put", "Izvestaji4", "Izvestaji")},

        {Both, top("Automobil", "Privatniautomobiluslsvrhe1", "Privatni automobil u sl.svrhe")},
        {Both, sub("Automobil", "Privatniautomobiluslsvrhe1", "Popisstalnozaposlenih3", "Popis stalno zaposlenih")},
        {Both, sub("Automobil", "Privatniautomobiluslsvrhe1", "Konstantepotrebnezanaknadetroskova2",
                   "Konstante potrebne za naknade troskova")},
        {Both, sub("Automobil", "Privatniautomobiluslsvrhe1", "Prevozujavnomsaobracaju2",
                   "Popis kategorija naknada troskova")},
        {Both, top("Automobil", "Obracun4", "Obracun")},
        {Both, top("Automobil", "Izvestaji5", "Izvestaji")},

        {Both, top("Devizne", "MenuItem12", "Devizne dnevnice")},
        {Both, sub("Devizne", "MenuItem12", "MenuItem35", "Popis stalno zaposlenih")},
        {Both, sub("Devizne", "MenuItem12", "MenuItem170", "Konstante potrebne za naknade troskova")},
        {Both, sub("Devizne", "MenuItem12", "MenuItem171", "Popis kategorija naknada troskova")},
        {Both, top("Devizne", "MenuItem173", "Obracun")},
        {Both, top("Devizne", "MenuItem176", "Izvestaji")},

        {Both, top("ZarDev", "Sifarnici6", "Sifarnici")},
        {Both, sub("ZarDev", "Sifarnici6", "Popiszaposlenih1", "Popis zaposlenih")},
        {Both, sub("ZarDev", "Sifarnici6", "Popisclanovaporodicezaposlenih1", "Popis clanova porodice zaposlenih")},
        {Both, sub("ZarDev", "Sifarnici6", "Obustave1", "Obustave")},
        {Both, sub("ZarDev", "Sifarnici6", "Popisvrstatroskova1", "Popis vrsta troskova")},
        {Both, sub("ZarDev", "Sifarnici6", "PopisvrstaDKP1", "Popis vrsta DKP")},
        {Both, sub("ZarDev", "Sifarnici6", "Popisradnihmesta1", "Popis radnih mesta")},
        {Both, sub("ZarDev", "Sifarnici6", "Popisdrzava2", "Popis drzava")},
        {Both, sub("ZarDev", "Sifarnici6", "Popisopstina1", "Popis opstina")},
        {Both, sub("ZarDev", "Sifarnici6", "Konstanteporeziidoprinosi1", "Konstante (porezi i doprinosi)")},
        {Both, sub("ZarDev", "Sifarnici6", "Konstanteopste1", "Konstante (opste)")},
        {Both, sub("ZarDev", "Sifarnici6", "Nalogzaplacanjekonfiguracija1", "Nalog za placanje (konfiguracija)")},
        {Both, top("ZarDev", "Obracun5", "Obracun")},
        {Both, top("ZarDev", "", "Izvestaji")},

        {PbOnly, top("Stimulacija", "MenuItem184", "Stimulacije zaposlenih")},
        {PbOnly, top("Stimulacija", "MenuItem278", "Obracun")},
        {PbOnly, top("Stimulacija", "MenuItem330", "Izvestaji")},

        {PbOnly, top("Restitucija", "", "Restitucija")},

        {PbOnly, top("ProgramskiBudzet", "", "Sifarnici")},
        {PbOnly, top("ProgramskiBudzet", "", "Unos planiranih podataka")},
        {PbOnly, sub("ProgramskiBudzet", "Sifarnici7", "Programi1", "Programi")},
        {PbOnly, sub("ProgramskiBudzet", "Sifarnici7", "Funkcionalneklasifikacije1", "Funkcionalne klasifikacije")},
        {PbOnly, sub("ProgramskiBudzet", "Sifarnici7", "Programskeaktivnosti2", "Programske aktivnosti")},
        {PbOnly, sub("ProgramskiBudzet", "Sifarnici7", "Projekti1", "Projekti")},
        {PbOnly, sub("ProgramskiBudzet", "Sifarnici7", "Programskiperiod1", "Planovi programskog budzeta")},
        {PbOnly, sub("ProgramskiBudzet", "Sifarnici7", "Sektor1", "Sektor", true)},
        {PbOnly, sub("ProgramskiBudzet", "Sifarnici7", "Ciljeviiindikatori1", "Ciljevi i indikatori", true)},
        {PbOnly, sub("ProgramskiBudzet", "Sifarnici7", "Zadaciivezasaplanomnabavki1", "Zadaci i veza sa planom nabavki",
                     true)},
        {PbOnly, sub("ProgramskiBudzet", "Unosplaniranihpodataka1", "PredlogbudzetaFinansijskogplana1",
                     "Predlog budzeta / Finansijskog plana")},

        {Both, top("Sifr", "", "Sifarnici")},
        {Both, top("Sifr", "", "Pomocni sifarnici")},

        {Both, top("Servis", "", "Servis programa")},

        // Servis programa: firms and years, users and rights, options, the
        // per-user defaults, backup and restore, the table access, and the
        // additional functions (SQL tools, code-list copy, data repairs, Excel
        // imports with the client's own submenu "Halvoren").
        {Both, sub("Servis", kServis, "Administracijadirektnihkorisnikaiposlovnihgodina1",
                   "Administracija direktnih korisnika i poslovnih godina")},
        {Both, sub("Servis", kServis, "Administracijakorisnikaprograma1", "Administracija korisnika programa")},
        {Both, sub("Servis", kServis, "Pristupiadministrator1", "Pristupi administrator", true)},
        {Both, sub("Servis", kServis, "Opcije1", "Opcije...")},
        {Both, sub("Servis", kServis, "Predodredjenevrednosti1", "Predodredjene vrednosti")},
        {Both, sub("Servis", kServis, kArhiviranje, "Arhiviranje podataka")},
        {Both, sub("Servis", kArhiviranje, "Pakovanjepodataka1", "Pakovanje podataka")},
        {Both, sub("Servis", kArhiviranje, "Raspakivanjepodataka1", "Raspakivanje podataka")},
        {Both, sub("Servis", kServis, "Direktanpristupbazamapodataka1", "Direktan pristup bazama podataka", true)},
        {Both, sub("Servis", kServis, kDodatne, "Dodatne funkcije")},
        {Both, sub("Servis", kDodatne, "UvozSQLupita1", "Uvoz SQL upita")},
        {PbOnly, sub("Servis", kDodatne, "sqlupit1", "sql upit", true)},
        {StdOnly, sub("Servis", kDodatne, "sqlupit1", "sql upit")},
        {Both, sub("Servis", kDodatne, "Prenosifarnikaizjednogkorisnikaudrugogkorisnika1",
                   "Prenos šifarnika iz jednog korisnika u drugog korisnika")},
        {Both, sub("Servis", kDodatne,
                   "IspravkaPopunjavanjepraznihstavkikodknjizenjaobracunaugovoraifakturaizvorfinasfunkcklaspodekonmklaspodizvorfinans1",
                   "Ispravka - Popunjavanje praznih stavki kod knjizenja obracuna ugovora i faktura (izvor finas, "
                   "funkc klas., podekonm.klas., podizvor finans ...)")},
        {PbOnly, sub("Servis", kDodatne, "Ispravkakvotadupliranjekoddnevnica1", "Ispravka kvota (dupliranje kod dnevnica)", true)},
        {StdOnly, sub("Servis", kDodatne, "Ispravkakvotadupliranjekoddnevnica1", "Ispravka kvota (dupliranje kod dnevnica)")},
        {Both, sub("Servis", kDodatne, "Ispravkadeviznezaradeknjizenje1", "Ispravka devizne zarade knjizenje", true)},
        {PbOnly, sub("Servis", kDodatne, "Brisanjeprogramaprojekatafukcionalnihklasifikacija2",
                     "Brisanje programa, projekata, fukcionalnih klasifikacija")},
        {PbOnly, sub("Servis", kDodatne, "IspravkaBrisanjeanalitikaizugovora01U02U03Ui04U1",
                     "Ispravka - Brisanje analitika iz ugovora (01U,02U,03U i 04U)")},
        {PbOnly, sub("Servis", kDodatne, "Deviznednevnicekojeimajuveciiznosakontacijeodkonacnogobr1",
                     "Devizne dnevnice koje imaju veci iznos akontacije od konacnog obr", true)},
        {PbOnly, sub("Servis", kDodatne, "Uvezidobavljaceilica1", "Uvezi dobavljace i  lica")},
        // The client's imports: hidden in the program-budget edition, shown in the standard one.
        {PbOnly, sub("Servis", kDodatne, kHalvoren, "Halvoren", true)},
        {StdOnly, sub("Servis", kDodatne, kHalvoren, "Halvoren")},
        {PbOnly, sub("Servis", kHalvoren, "Direkcijazadirekciju1", "Uvoz analitika", true)},
        {StdOnly, sub("Servis", kHalvoren, "Direkcijazadirekciju1", "Uvoz analitika")},
        {PbOnly, sub("Servis", kHalvoren, "Direkcijazadirekciju21", "Uvoz stavki glavne knjige", true)},
        {StdOnly, sub("Servis", kHalvoren, "Direkcijazadirekciju21", "Uvoz stavki glavne knjige")},
    };
    // A new unnamed row disturbs least when it stands below the existing rows with the same
    // caption: those keep their numbers, and with them the rights stored under their names. Moving
    // an unnamed row, deleting it or giving it a fixed name can renumber the ones after it.
    return rows;
}

// A component name from a caption, as the form designer made them: the
// letters and digits of the caption followed by the first number that no
// other component of the window uses.
QString derivedName(const QString& caption, QSet<QString>& used)
{
    // Only ASCII letters and digits are collected, so spaces, punctuation and letters such as š
    // drop out: "PPP-PD" gives the base PPPPD. A digit in the caption stays part of the base, and
    // the number still follows it, so the caption "Izvestaji2" becomes Izvestaji21 and not
    // Izvestaji2.
    QString base;
    for (QChar c : caption) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            base += c;
    }
    // A caption without any ASCII letter or digit, such as "-", would otherwise yield a name made
    // of a number alone. With this base it becomes N1, N2 and so on.
    if (base.isEmpty())
        base = QStringLiteral("N");
    // The count starts at 1 on each call and fills gaps. Izvestaji3 to Izvestaji6 are fixed names,
    // so the first two unnamed "Izvestaji" rows get 1 and 2, and the third, in Konsolidacija,
    // tries 1 to 6 in vain and takes Izvestaji7. The loop needs no upper limit, because the set is
    // finite and a free number turns up.
    for (int n = 1;; ++n) {
        const QString name = base + QString::number(n);
        // The set holds lower-case forms while the returned name keeps the capitals of the
        // caption, so two names that differ only in case count as the same. Whoever adds to the
        // set has to lower-case the name first, or this test would not find it.
        if (!used.contains(name.toLower())) {
            // Reserving the name here is what makes the next call with the same caption move on to
            // a higher number.
            used.insert(name.toLower());
            return name;
        }
    }
}

// Items of the administration commands in the ledger menu (chart and
// statement scripts, missing posting numbers): {menu, caption of the submenu
// they belong to (at any depth), item}. An item without a name takes one
// derived from its caption; a row may add a submenu that later rows fill.
struct SubItemRow {
    // Searched together with the parent caption, since a caption such as "Izvestaji" occurs in
    // several menus and would not identify a submenu by itself.
    const char* menu;
    // Compared exactly, spaces and capitals included, with the captions of the items appended so
    // far. A row that matches none is left out without any message, so a missing item is first to
    // be looked for here.
    const char* parentCaption;
    // The constructor derives names for this table and for itemTable() and for no other. An empty
    // name in one of the other tables would be stored as it is.
    const char* name;
    const char* caption;
    bool hidden;
};

// The row type has no edition filter, so these items go into both editions. That is why the
// constructor handles them in a loop of its own instead of through addItems, which expects a
// `where` in each row and does not derive names.
const std::vector<SubItemRow>& administrationItems()
{
    // The first row creates the submenu "Opcije potrebne u slucaju promene kontnog plana u toku
    // godine" and the second fills it, so the two cannot change places. The submenu's name is
    // derived, but the rows refer to it by caption and need not know the name. budgetFrameItems()
    // puts Preknjizavanje1 into the same submenu, which is why that table has to be added after
    // this one.
    static const std::vector<SubItemRow> rows = {
        {"PomocnaKnjiga", "Otvaranje i Zatvaranje godine", "",
         "Opcije potrebne u slucaju promene kontnog plana u toku godine", false},
        {"PomocnaKnjiga", "Opcije potrebne u slucaju promene kontnog plana u toku godine", "Novikontniplan1",
         "Novi kontni plan", false},
        {"PomocnaKnjiga", "Otvaranje i Zatvaranje godine", "Promenaobrascabroj51", "Promena obrasca broj 5", false},
        {"PomocnaKnjiga", "Pomocna knjiga", "", "Brojevi knjizenja koji nedostaju", false},
    };
    return rows;
}

// The budget frame's items: {where, menu, caption of the submenu they
// belong to (at any depth), item, caption, hidden}. The request-list items
// of the request, commitment, appropriation, quota and draft menus come first.
struct BudgetFrameItemRow {
    // Tested before the submenu is looked up, so a row meant for the other edition is skipped
    // whether or not its submenu exists. The Restitucija rows are PbOnly like the submenu they
    // belong to.
    Where where;
    const char* menu;
    // A caption rather than a name, as several of these submenus have derived names: "Unos" is
    // Unos1 in the menu Unos, Unos3 in PreuzObaveza, Unos4 in Aproprijacije and Unos5 in Kvote,
    // with Unos2 fixed in PPP. Renumbering therefore does not affect these rows, but a submenu
    // whose caption is changed in itemTable() has to be changed here as well.
    const char* parentCaption;
    // Filled in for each row of the tables that use this type, and stored unchanged. The
    // constructor also reserves it before any name is derived, whichever edition the row is for,
    // so a new fixed name here can push a derived name with the same base and number to the next
    // number.
    const char* name;
    const char* caption;
    // Hiding does not remove an item. It enters the list with its name and parent like the others
    // and only carries the flag, so its name exists in the edition and rows may still use it as
    // their submenu.
    bool hidden;
};

// Holds pointers to string literals instead of QString values. The constructor converts the texts
// when it reserves the names and again when it appends the rows, so the table itself owns no text.
const std::vector<BudgetFrameItemRow>& budgetFrameItems()
{
    // Konfiguracijaaproprijacija1 has to stand above the rows that name "Konfiguracija
    // aproprijacija" as their submenu; below them it would be found too late and they would be
    // dropped. Where the editions word a command differently, both rows keep one name:
    // Popravkaaproprijacija1 differs in its hidden flag, the opening and deleting items in their
    // captions, and each remains a single component for the rights. Rows of one submenu keep their
    // written order in the list, even with rows of other submenus in between.
    static const std::vector<BudgetFrameItemRow> rows = {
        {Both, "Unos", "Unos", "Prilog11", "Zahtev za placanje bez preuzete obaveze", false},
        {Both, "Unos", "Unos", "Prilog221", "Zahtev za placanje sa preuzetom obavezom", false},
        {Both, "Unos", "Unos", "Prilog31", "Zahtev za transfer sredstava", false},
        {Both, "Unos", "Unos", "Prilog41", "Otkazivanje zahteva za placanje i transfer sredstava", false},
        {Both, "Unos", "Unos", "Zahtevzaplacanjebezpreuzeteobavezetemp1",
         "Zahtev za placanje bez preuzete obaveze - temp", true},
        {Both, "Unos", "Unos", "Zahtevzaplacanjesapreuzetomobavezomtemp1",
         "Zahtev za placanje sa preuzetom obavezom - temp", true},
        {Both, "Unos", "Unos", "Zahtevzapreuzimanjeobavezetemp1", "Zahtev za preuzimanje obaveze - temp", true},
        {Both, "Unos", "Kontiranje", "Prilog12", "Zahtev za placanje bez preuzete obaveze", false},
        {Both, "Unos", "Kontiranje", "Prilog21", "Zahtev za placanje sa preuzetom obavezom", false},
        {Both, "Unos", "Kontiranje", "objectPrilog21TMenuItem1", "Zahtev za transfer sredstava", false},
        {Both, "Unos", "Knjizenje", "Prilog13", "Zahtev za placanje bez preuzete obaveze", false},
        {Both, "Unos", "Knjizenje", "Prilog22", "Zahtev za placanje sa preuzetom obavezom", false},
        {Both, "Unos", "Knjizenje", "Prilog33", "Zahtev za transfer sredstava", false},
        {Both, "PreuzObaveza", "Unos", "MenuItem6", "Zahtev za preuzimanje obaveze", false},
        {Both, "PreuzObaveza", "Unos", "Zahtevzapromenupreuzeteobaveze1", "Zahtev za promenu preuzete obaveze",
         false},
        {Both, "Aproprijacije", "Odobrenja", "Zahtevzapromenuuaproprijaciji1", "Zahtev za promenu u aproprijaciji",
         false},
        {Both, "Kvote", "Odobrenja", "Zahtevzapromenukvote1", "Zahtev za promenu kvote", false},
        {Both, "PrivremeniZahtevi", "Zahtevi", "Zahtevzaplacanjebezpreuzeteobavezeprivremenizahtevi1",
         "Zahtev za placanje bez preuzete obaveze - privremeni zahtevi", true},
        {Both, "PrivremeniZahtevi", "Zahtevi", "Zahtevzapreuzimanjeobavezeprivremenizahtevi1",
         "Zahtev za preuzimanje obaveze - privremeni zahtevi", false},
        {Both, "PrivremeniZahtevi", "Zahtevi", "Zahtevzaplacanjesapreuzetomobavezomprivremenizahtevi1",
         "Zahtev za placanje sa preuzetom obavezom - privremeni zahtevi", false},
        {Both, "Aproprijacije", "Unos", "MenuItem52", "Zahtev za promenu u aproprijaciji", false},
        {Both, "Aproprijacije", "Unos", "Unosprvobitneaproprijacije1", "Unos prvobitne aproprijacije", false},
        {Both, "Aproprijacije", "Unos", "Konfiguracijaaproprijacija1", "Konfiguracija aproprijacija", false},
        {PbOnly, "Aproprijacije", "Konfiguracija aproprijacija",
         "Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1",
         "Otvaranje aproprijacije na odredjenoj programskoj aktivnosti ili projektu", false},
        {StdOnly, "Aproprijacije", "Konfiguracija aproprijacija",
         "Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1",
         "Otvaranje aproprijacije na odredjenoj funkcionalnoj klasifikaciji", false},
        {PbOnly, "Aproprijacije", "Konfiguracija aproprijacija",
         "Brisanjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1",
         "Brisanje aproprijacije na odredjenoj  programskoj aktivnosti ili projektu", false},
        {StdOnly, "Aproprijacije", "Konfiguracija aproprijacija",
         "Brisanjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1",
         "Brisanje aproprijacije na odredjenoj funkcionalnoj klasifikaciji", false},
        {Both, "Aproprijacije", "Konfiguracija aproprijacija", "Dodavanjeibrisanjekontaaproprijacije1",
         "Dodavanje konta aproprijacije", false},
        {Both, "Aproprijacije", "Konfiguracija aproprijacija", "Brisanjekontaaproprijacije1",
         "Brisanje konta aproprijacije", false},
        {PbOnly, "Aproprijacije", "Konfiguracija aproprijacija",
         "Prikazfunkcionalnihklasifikacijanakojimasuotvoreneaproprijacije1",
         "Prikaz programskih aktivnosti i projekata na kojima su otvorene aproprijacije", false},
        {StdOnly, "Aproprijacije", "Konfiguracija aproprijacija",
         "Prikazfunkcionalnihklasifikacijanakojimasuotvoreneaproprijacije1",
         "Prikaz funkcionalnih klasifikacija na kojima su otvorene aproprijacije", false},
        // The repair of rows without a budget line: shown in the standard
        // edition, where rows without a classification can be made.
        {PbOnly, "Aproprijacije", "Konfiguracija aproprijacija", "Popravkaaproprijacija1", "Popravka aproprijacija",
         true},
        {StdOnly, "Aproprijacije", "Konfiguracija aproprijacija", "Popravkaaproprijacija1", "Popravka aproprijacija",
         false},
        // The print-by-number items of the "Obrasci" submenus.
        {Both, "Unos", "Obrasci", "Prilog15", "Zahtev za placanje bez preuzete obaveze", true},
        {Both, "Unos", "Obrasci", "Prilog14", "Zahtev za placanje sa preuzetom obavezom", false},
        {Both, "Unos", "Obrasci", "Prilog34", "Zahtev za transfer sredstava", true},
        {Both, "Unos", "Obrasci", "Prilog42", "Otkazivanje zahteva za placanje i transfer sredstava", false},
        {Both, "PreuzObaveza", "Obrasci", "MenuItem212", "Zahtev za preuzimanje obaveze", false},
        {Both, "PreuzObaveza", "Obrasci", "Zahtevzapromenupreuzeteobaveze2", "Zahtev za promenu preuzete obaveze",
         false},
        {Both, "Aproprijacije", "Obrasci", "MenuItem277", "Zahtev za promenu u aproprijaciji", false},
        {Both, "Kvote", "Obrasci", "MenuItem343", "Zahtev za promenu kvote", false},
        {Both, "Kvote", "Unos", "MenuItem318", "Zahtev za promenu kvote", false},
        {Both, "Kvote", "Unos", "Unosprvobitnekvote1", "Unos prvobitne kvote", false},
        {Both, "PomocnaKnjiga", "Opcije potrebne u slucaju promene kontnog plana u toku godine", "Preknjizavanje1",
         "Preknjizavanje", true},
        // The year-closing lists of both books; the general ledger's are hidden.
        {Both, "PomocnaKnjiga", "Otvaranje i Zatvaranje godine", "Zatvaranjeklasa4i71", "Zatvaranje klasa 4,5,7 i 8",
         false},
        {Both, "PomocnaKnjiga", "Otvaranje i Zatvaranje godine", "Zatvaranjeklasa56891", "Zatvaranje klasa 6 i 9",
         false},
        {Both, "PomocnaKnjiga", "Otvaranje i Zatvaranje godine", "Zatvaranjeklasa01231", "Zatvaranje klasa 0,1,2,3",
         false},
        {Both, "PomocnaKnjiga", "Otvaranje i Zatvaranje godine", "Pocetnostanje1", "Pocetno stanje", false},
        {Both, "GlavnaKnjiga", "Zatvaranje godine", "Zatvaranjeklasa4i72", "Zatvaranje klasa 4 i 7", true},
        {Both, "GlavnaKnjiga", "Zatvaranje godine", "Zatvaranjeklasa56892", "Zatvaranje klasa 5,6,8,9", true},
        {Both, "GlavnaKnjiga", "Zatvaranje godine", "Zatvaranjeklasa01232", "Zatvaranje klasa 0,1,2,3", true},
        {Both, "GlavnaKnjiga", "Zatvaranje godine", "Pocetnostanje2", "Pocetno stanje", true},
        // The Treasury exchange and restitution.
        {Both, "PreuzObaveza", "Unos", "Elektronskizahtevizapreuzimanjeobaveze1",
         "Elektronski zahtevi za preuzimanje obaveze", false},
        {Both, "Unos", "Unos", "Elektronskizahtevizapla1", "Elektronski zahtevi za placanje sa preuzetom obavezom",
         false},
        {PbOnly, "Restitucija", "Restitucija", "MenuItem384", "Pregled restitucija", false},
        {PbOnly, "Restitucija", "Restitucija", "N384", "-", false},
        {PbOnly, "Restitucija", "Restitucija", "Konfiguracija1", "Konfiguracija", false},
        {PbOnly, "Restitucija", "Restitucija", "N385", "-", false},
        {PbOnly, "Restitucija", "Restitucija", "Uvozpodataka3", "Uvoz podataka iz programa Restitucija (excel)", false},
        {PbOnly, "Restitucija", "Restitucija", "IzvozfizickihlicauIsibcsv1", "Izvoz fizickih lica u Isib (csv)", false},
    };
    return rows;
}

// The journal items of the two ledger menus: the journal views, the
// posting-order prints, the general ledger's reports and the workbook of the
// subsidiary journal (same row shape as the budget frame's).
const std::vector<BudgetFrameItemRow>& journalItems()
{
    // The first row puts an item captioned "Pomocna knjiga" into the submenu with that same
    // caption. Rows added later for this submenu still reach the submenu Pomocnaknjiga1 and not
    // the new item Pomocnaknjiga4, because the lookup takes the first match and the submenu was
    // appended earlier. The component names are keys, so their spelling is to be kept even where
    // it departs from the caption; rights stored under the old spelling would not match a
    // corrected one.
    static const std::vector<BudgetFrameItemRow> rows = {
        {Both, "PomocnaKnjiga", "Pomocna knjiga", "Pomocnaknjiga4", "Pomocna knjiga", false},
        // The payroll posting forms.
        {Both, "PomocnaKnjiga", "Zarade", "Kontiranjezarada1", "Kontiranje zarada", false},
        {Both, "PomocnaKnjiga", "Zarade", "Kontiranjenaknadezaporodiljskoodsustvo1",
         "Kontiranje naknade za porodiljsko odsustvo", false},
        {Both, "PomocnaKnjiga", "Zarade", "Kontiranjenaknadezabolovanjepreko30dana1",
         "Kontiranje naknade za bolovanje preko 30 dana", false},
        {Both, "PomocnaKnjiga", "Zarade", "Kontiranjenaknadetroskovazaodvojenizivotodporodice1",
         "Kontiranje naknade troskova za odvojeni zivot od porodice", false},
        {Both, "PomocnaKnjiga", "Izvestaji", "NalogzaknjizenjepomocnaknjigaII1", "Nalog za knjizenje (pomocna knjiga)",
         false},
        {PbOnly, "PomocnaKnjiga", "Izvestaji", "Dnevnikpomocneknjigeeksel1", "Dnevnik pomocne knjige - eksel", false},
        // The ledger cards and the trial balance of the subsidiary ledger.
        {Both, "PomocnaKnjiga", "Izvestaji", "Karticapomocneevidencije1", "Kartica pomocne evidencije", false},
        {Both, "PomocnaKnjiga", "Izvestaji", "Karticapomocneevidencijesaanalitikama1",
         "Kartica pomocne evidencije (sa analitikama)", false},
        {Both, "PomocnaKnjiga", "Izvestaji", "Karticepomocneevidencijekumulativno1",
         "Sve kartice pomocne evidencije (koje su imale promene)", false},
        {Both, "PomocnaKnjiga", "Izvestaji", "Karticepomocneevidencijeopsegsapocetnimstanjem1",
         "Bruto bilans pomocne knjige (opseg) - sa pocetnim stanjem", false},
        // The control reports of the subsidiary ledger.
        {Both, "PomocnaKnjiga", "Izvestaji", "Dnevniizvestaj1", "Dnevni izvestaj", false},
        {Both, "PomocnaKnjiga", "Izvestaji", "Popisotvorenihstavki1", "Popis otvorenih stavki", false},
        {Both, "PomocnaKnjiga", "Izvestaji", "Spisaknalogauneravnotezi1", "Spisak naloga u neravnotezi", false},
        {Both, "PomocnaKnjiga", "Izvestaji", "Specifikacijafinansijskogprometa1", "Specifikacija finansijskog prometa",
         false},
        {Both, "GlavnaKnjiga", "Glavna knjiga", "MenuItem59", "Glavna knjiga", false},
        {Both, "GlavnaKnjiga", "Izvestaji", "MenuItem162", "Nalog za knjizenje (glavna knjiga)", false},
        {Both, "GlavnaKnjiga", "Izvestaji", "Karticaglavneknjige1", "Kartica glavne knjige", false},
        {Both, "GlavnaKnjiga", "Izvestaji", "Karticaglavneknjigesaanalitikama1",
         "Kartica glavne knjige (sa analitikama)", false},
        {Both, "GlavnaKnjiga", "Izvestaji", "Brutobilansglavneknjigeopsegsapocetnimstanjem1",
         "Bruto bilans glavne knjige (opseg) - sa pocetnim stanjem", false},
        {Both, "GlavnaKnjiga", "Izvestaji", "Svekarticeglavneevidencijekojesuimalepromene1",
         "Sve kartice glavne knjige (koje su imale promene)", false},
        {Both, "GlavnaKnjiga", "Izvestaji", "Specifikacijafinansijskogprometaglavnaknjiga1",
         "Specifikacija finansijskog prometa (glavna knjiga)", false},
        {Both, "GlavnaKnjiga", "Izvestaji", "IzvestajoizvrsenjubudzetaObrazacbroj5glavnaknjiga1",
         "Izvestaj o izvrsenju budzeta (Obrazac broj 5) - glavna knjiga", false},
        // The control reports of the general ledger.
        {Both, "GlavnaKnjiga", "Izvestaji", "Dnevniizvestaj2", "Dnevni izvestaj (glavna knjiga)", false},
        {Both, "GlavnaKnjiga", "Izvestaji", "Popisotvorenihstavki2", "Popis otvorenih stavki", false},
        // The request lists and the breakdown of the payment module's request reports.
        {Both, "Unos", "Izvestaji o zahtevima", "Spisaknesravnjenihzahteva1", "Spisak nesravnjenih zahteva", false},
        {Both, "Unos", "Izvestaji o zahtevima", "Spisakneplacenihzahteva1", "Spisak neplacenih zahteva", false},
        {Both, "Unos", "Izvestaji o zahtevima", "Spisaknezakljucanihzahteva1", "Spisak nezakljucanih zahteva", false},
        {Both, "Unos", "Izvestaji o zahtevima", "Spisaknevalidnihzahteva1", "Spisak nevalidnih zahteva", false},
        {Both, "Unos", "Izvestaji o zahtevima", "Popojedinacnimzahtevima1", "Specifikacija po pojedinacnim zahtevima",
         false},
        {Both, "Unos", "Izvestaji o zahtevima", "Pregledplacenihineplacenihzahtevapoprimaocima1",
         "Pregled placenih i neplacenih zahteva po primaocima", false},
        // The account schemes, carried hidden.
        {Both, "Unos", "Izvestaji o zahtevima", "Shema1", "Tabelarni prikaz korespodentnih konta (rashodi)", true},
        {Both, "Unos", "Izvestaji o zahtevima", "abelarniprikazkorespodentnihkontaprihodi1",
         "Tabelarni prikaz korespodentnih konta (prihodi)", true},
    };
    return rows;
}

// The submenu "Zbirni nalozi" of the commitments menu's "Unos": collective
// payment requests (same row shape as the budget frame's).
const std::vector<BudgetFrameItemRow>& collectiveItems()
{
    // Zbirninalozi1 stands first because the rows below it give its caption as their submenu. It
    // lies inside "Unos" of PreuzObaveza, behind the request items that budgetFrameItems() has
    // already put there. N401 is the component name of a row captioned "-": such rows are stored
    // as items like any other, so each has a name of its own.
    static const std::vector<BudgetFrameItemRow> rows = {
        {Both, "PreuzObaveza", "Unos", "Zbirninalozi1", "Zbirni nalozi", false},
        {Both, "PreuzObaveza", "Zbirni nalozi", "Uvozpodataka2", "Uvoz podataka", false},
        {Both, "PreuzObaveza", "Zbirni nalozi", "Konfiguracijazbirnognaloga1", "Konfiguracija zbirnog naloga", false},
        {Both, "PreuzObaveza", "Zbirni nalozi", "Zbirnizahtevizaplacanje1", "Zbirni zahtevi za placanje", false},
        {Both, "PreuzObaveza", "Zbirni nalozi", "N401", "-", false},
        {Both, "PreuzObaveza", "Zbirni nalozi", "Prtebacivanjekonfiguracijezbirnognalogaizprethodnegodine1",
         "Prebacivanje konfiguracije zbirnog naloga iz prethodne godine", false},
        {PbOnly, "PreuzObaveza", "Zbirni nalozi", "Popunjavanjeprogramaprogramskihaktivnostiiprojekata1",
         "Popunjavanje programa, programskih aktivnosti i projekata", false},
    };
    return rows;
}

// The six contract menus' submenus, by the name of the submenu (rights
// address each item by its name, so an item of one command in two menus is
// two components).
struct ContractItemRow {
    // Has to fit the filter of the submenu named in `parent`, since the constructor adds these
    // rows without looking for the parent. The rows under Sifarnici3 are PbOnly because that
    // submenu is PbOnly in itemTable(). Marked Both, they would reach the standard edition with a
    // parent that is not in its list.
    Where where;
    const char* menu;
    // A component name, which stays clear where captions repeat: in the menu Plate the submenu
    // MenuItem266 and the item MenuItem267 inside it are both captioned "Obracun". The price is
    // that the name must match the submenu's name exactly.
    const char* parent;
    // The number at the end tells apart items with one caption in several menus. "Knjizenje" is
    // Placanje2 in Ugovori, Placanje3 in UgovorDelo and Placanje4 in ugovorAngazovanje, while
    // Placanje1 is the submenu of that caption in the menu Unos.
    const char* name;
    const char* caption;
    bool hidden;
};

const std::vector<ContractItemRow>& contractItems()
{
    // The parents used in this table are names written out in itemTable(), so renumbering derived
    // names does not touch these rows. Where the editions differ, the two rows stand next to each
    // other, as with Unospodatakaoisplatamanisuobuhvaceneugovorima1, and whichever passes the
    // filter takes the same place in the order. A row captioned "-" carries the filter of the rows
    // it sets off: N83 is PbOnly like the two imports after it.
    static const std::vector<ContractItemRow> rows = {
        {Both, "Ugovori", "Autorskihonorari1", "Popisautora1", "Sifrarnik angazovanih lica po ugovoru", false},
        {Both, "Ugovori", "Autorskihonorari1", "StatusosiguranikanaPIO1", "Status osiguranika na PIO", false},
        {Both, "Ugovori", "Autorskihonorari1", "KOnstantepotrebnezaobracun1", "Konstante potrebne za obracun", false},
        {Both, "Ugovori", "Obracun1", "Generisanjeautorskoghonorara1", "Generisanje autorskog honorara", false},
        // The contract request window's items, hidden in every edition.
        {Both, "Ugovori", "Obracun1", "Sravnjivanje2", "Generisanje zahteva", true},
        {Both, "Ugovori", "Obracun1", "Placanje2", "Knjizenje", true},
        {Both, "Ugovori", "MenuItem2", "Rekapitulacijapoautorima1", "Zbirna rekapitulacija po autorima", false},
        {Both, "Ugovori", "MenuItem2", "Zbirnarekapitulacijapoautorimazaodredjeniperiod1",
         "Zbirna rekapitulacija po autorima (za odredjeni period)", false},
        {Both, "Ugovori", "MenuItem2", "Obracunpoautorima1", "Obracun po autorima", false},
        {Both, "Ugovori", "MenuItem2", "N35", "-", false},
        {Both, "Ugovori", "MenuItem2", "OPJ2Obrazac1", "OPJ-2 Obrazac", false},
        {Both, "Ugovori", "MenuItem2", "Specifikacijauzporeskuprijavu2", "Specifikacija uz poresku prijavu", false},
        {Both, "Ugovori", "MenuItem2", "SpecifikacijauzporeskuprijavupodeljenapostatusunaPIO1",
         "Specifikacija uz poresku prijavu (podeljena po statusu na PIO)", false},
        {Both, "Ugovori", "MenuItem2", "ObrazacMUNiliMUNKnovi1", "Obrazac M-UN ili M-UNK", false},
        {Both, "Ugovori", "MenuItem2", "SpecifikacijaMUNKobrasca1", "Specifikacija M-UNK obrasca", false},
        {Both, "Ugovori", "MenuItem2", "N38", "-", false},
        {Both, "Ugovori", "MenuItem2", "Specifikacijazacelugodinu1",
         "Specifikacija (lica angazovana po ugovoru - cela godina)", false},

        {Both, "UgovorDelo", "MenuItem3", "MenuItem4", "Sifrarnik angazovanih lica po ugovoru", false},
        {Both, "UgovorDelo", "MenuItem3", "MenuItem7", "Status osiguranika na PIO", false},
        {Both, "UgovorDelo", "MenuItem3", "MenuItem8", "Konstante potrebne za obracun", false},
        {Both, "UgovorDelo", "MenuItem3", "N61", "-", false},
        {Both, "UgovorDelo", "MenuItem3", "Popisugovora1", "Popis vrsta ugovora", false},
        {Both, "UgovorDelo", "MenuItem3", "VrsteOPJ1", "Vrste OPJ obrazaca", false},
        {Both, "UgovorDelo", "MenuItem3", "N68", "-", false},
        {Both, "UgovorDelo", "MenuItem3", "Administracijazbirnogobracuna1", "Administracija zbirnog obracuna", false},
        {Both, "UgovorDelo", "MenuItem3", "Kreirajtezbirniobracun1", "Kreirajte zbirni obracun", false},
        // Shown by the module button for the client they were made for.
        {Both, "UgovorDelo", "MenuItem3", "N64", "-", true},
        {Both, "UgovorDelo", "MenuItem3", "Uvozlicanacionalnapriznanja1", "Uvoz lica nacionalna priznanja", true},
        {Both, "UgovorDelo", "MenuItem9", "MenuItem13", "Generisanje obracuna ugovora o delu", false},
        {Both, "UgovorDelo", "MenuItem9", "Generisanjezahteva1", "Generisanje zahteva", true},
        {Both, "UgovorDelo", "MenuItem9", "Placanje3", "Knjizenje", true},
        {Both, "UgovorDelo", "MenuItem19", "MenuItem31", "Zbirna rekapitulacija lica angazovanih po ugovoru o delu",
         false},
        {Both, "UgovorDelo", "MenuItem19", "Zbirnarekapitulacijalicaangazovanihpougovoruodeluzaodredjeniperiod1",
         "Zbirna rekapitulacija lica angazovanih po ugovoru o delu (za odredjeni period)", false},
        {Both, "UgovorDelo", "MenuItem19", "MenuItem32", "Obracun po licima angazovanim po ugovoru o delu", false},
        {Both, "UgovorDelo", "MenuItem19", "MenuItem23", "-", false},
        {Both, "UgovorDelo", "MenuItem19", "MenuItem34", "OPJ Obrazac", false},
        {Both, "UgovorDelo", "MenuItem19", "Specifikacijauzporeskuprijavu1", "Specifikacija uz poresku prijavu", false},
        {Both, "UgovorDelo", "MenuItem19", "SpecifikacijauzporeskuprijavupodeljenpostatusunaPIO1",
         "Specifikacija uz poresku prijavu (podeljena po statusu na PIO)", false},
        {Both, "UgovorDelo", "MenuItem19", "MenuItem26", "Obrazac M-UN ili M-UNK", false},
        {Both, "UgovorDelo", "MenuItem19", "MenuItem27", "Specifikacija M-UNK obrasca", false},
        {Both, "UgovorDelo", "MenuItem19", "MenuItem28", "-", false},
        {Both, "UgovorDelo", "MenuItem19", "MenuItem29",
         "Specifikacija o primaocima prihoda - autori (za celu godinu)", false},

        {Both, "ugovorAngazovanje", "MenuItem10", "MenuItem20", "Sifrarnik angazovanih lica po ugovoru", false},
        {Both, "ugovorAngazovanje", "MenuItem10", "MenuItem21", "Status osiguranika na PIO", false},
        {Both, "ugovorAngazovanje", "MenuItem10", "MenuItem22", "Konstante potrebne za obracun", false},
        {Both, "ugovorAngazovanje", "MenuItem24", "MenuItem30", "Generisanje obracuna (ugovor o angazovanju)", false},
        {Both, "ugovorAngazovanje", "MenuItem24", "Generisanjezahteva2", "Generisanje zahteva", true},
        {Both, "ugovorAngazovanje", "MenuItem24", "Placanje4", "Knjizenje", true},
        {Both, "ugovorAngazovanje", "MenuItem41", "MenuItem42",
         "Zbirna rekapitulacija lica angazovanih po ugovoru o angazovanju", false},
        {Both, "ugovorAngazovanje", "MenuItem41",
         "Zbirnarekapitulacijalicaangazovanihpougovoruoangazovanjuzaodredjeniperiod1",
         "Zbirna rekapitulacija lica angazovanih po ugovoru o angazovanju (za odredjeni period)", false},
        {Both, "ugovorAngazovanje", "MenuItem41", "MenuItem44",
         "Obracun po licima angazovanim po ugovoru o angazovanju", false},
        {Both, "ugovorAngazovanje", "MenuItem41", "MenuItem45", "-", false},
        {Both, "ugovorAngazovanje", "MenuItem41", "MenuItem46", "OPJ-6 Obrazac", false},
        {Both, "ugovorAngazovanje", "MenuItem41", "Specifikacijauzporeskuprijavu3", "Specifikacija uz poresku prijavu",
         false},
        {Both, "ugovorAngazovanje", "MenuItem41", "SpecifikacijauzporeskuprijavupodeljenapostatusunaPIO2",
         "Specifikacija uz poresku prijavu (podeljena po statusu na PIO)", false},
        {Both, "ugovorAngazovanje", "MenuItem41", "MenuItem48", "Obrazac M-UN ili M-UNK", false},
        {Both, "ugovorAngazovanje", "MenuItem41", "MenuItem49", "Specifikacija M-UNK obrasca", false},
        {Both, "ugovorAngazovanje", "MenuItem41", "MenuItem50", "-", false},
        {Both, "ugovorAngazovanje", "MenuItem41", "MenuItem51",
         "Specifikacija (lica angazovana po ugovoru - cela godina)", false},

        {Both, "Plate", "MenuItem60", "MenuItem181", "Sifrarnik angazovanih lica", false},
        {Both, "Plate", "MenuItem60", "MenuItem182", "Status osiguranika na PIO", false},
        {Both, "Plate", "MenuItem60", "MenuItem207", "-", false},
        {Both, "Plate", "MenuItem60", "MenuItem209", "Konfiguracija", false},
        {Both, "Plate", "MenuItem60", "MenuItem210", "Vrste OPJ obrazaca", false},
        {Both, "Plate", "MenuItem60", "MenuItem213", "-", false},
        {Both, "Plate", "MenuItem60", "MenuItem214", "Administracija zbirnog obracuna", false},
        {Both, "Plate", "MenuItem60", "MenuItem263", "Kreirajte zbirni obracun", false},
        {Both, "Plate", "MenuItem266", "MenuItem267", "Obracun", false},
        {Both, "Plate", "MenuItem279", "MenuItem280", "Zbirna rekapitulacija po angazovanim licima", false},
        {Both, "Plate", "MenuItem279", "MenuItem319", "Zbirna rekapitulacija angazovanih lica (za odredjeni period)",
         false},
        {Both, "Plate", "MenuItem279", "MenuItem320", "Obracun po licima angazovanim po ugovoru o delu", false},
        {Both, "Plate", "MenuItem279", "MenuItem321", "-", false},
        {Both, "Plate", "MenuItem279", "MenuItem322", "OPJ Obrazac", false},
        {Both, "Plate", "MenuItem279", "MenuItem323", "Specifikacija OPJ", false},
        {Both, "Plate", "MenuItem279", "N75", "-", false},
        {Both, "Plate", "MenuItem279", "ODobrazac1", "OD obrazac", false},
        {Both, "Plate", "MenuItem279", "N76", "-", false},
        {Both, "Plate", "MenuItem279", "MenuItem325", "Obrazac M-UN ili M-UNK", false},
        {Both, "Plate", "MenuItem279", "MenuItem326", "Specifikacija M-UNK obrasca", false},

        {PbOnly, "Stimulacija", "MenuItem184", "MenuItem264", "Popis stalno zaposlenih", false},
        {PbOnly, "Stimulacija", "MenuItem184", "MenuItem269", "-", false},
        {PbOnly, "Stimulacija", "MenuItem184", "MenuItem271", "Konfiguracija", false},
        {PbOnly, "Stimulacija", "MenuItem184", "MenuItem273", "-", false},
        {PbOnly, "Stimulacija", "MenuItem184", "MenuItem274", "Administracija zbirnog obracuna", false},
        {PbOnly, "Stimulacija", "MenuItem184", "MenuItem275", "Kreirajte zbirni obracun", false},
        {PbOnly, "Stimulacija", "MenuItem278", "MenuItem329", "Obracun", false},
        {PbOnly, "Stimulacija", "MenuItem330", "MenuItem331", "Zbirna rekapitulacija po angazovanim licima", false},

        {PbOnly, "PPP", "Sifarnici3", "Sifrarnikangazovanihlicapougovoru1", "Sifrarnik angazovanih lica po ugovoru",
         false},
        {PbOnly, "PPP", "Sifarnici3", "Popisstalnozaposlenih4", "Popis stalno zaposlenih", false},
        {PbOnly, "PPP", "Unos2", "Unospodatakaoisplatamanisuobuhvaceneugovorima1",
         "Unos podataka o isplatama (koje nisu u sistemu)", false},
        {StdOnly, "PPP", "Unos2", "Unospodatakaoisplatamanisuobuhvaceneugovorima1",
         "Unos podataka o isplatama (nisu obuhvacene ugovorima)", false},
        {Both, "PPP", "Unos2", "N46", "-", false},
        {Both, "PPP", "Unos2", "popisosnovaisplata1", "Popis osnova isplata ", false},
        {Both, "PPP", "Unos2", "Uvozizcsvfajla1", "Uvoz iz csv fajla lica u radnom odnosu", false},
        {Both, "PPP", "Unos2", "Uvozizcsvfajlalicavanradnogodnosa1", "Uvoz iz csv fajla lica van radnog odnosa", false},
        // The standard edition has neither of the newer workbook imports.
        {PbOnly, "PPP", "Unos2", "N83", "-", false},
        {PbOnly, "PPP", "Unos2", "UvozizcsvfajlalicauradnomodnosuNOVO1",
         "Uvoz iz excel fajla lica u radnom odnosu NOVO (2016. GODINA)", false},
        {PbOnly, "PPP", "Unos2", "UvozizcsvfajlalicavanradnogodnosaNOVOZA2014GODINU1",
         "Uvoz iz excel fajla lica van radnog odnosa NOVO (20146 GODINA)", false},
        {Both, "PPP", "Izvestaji6", "PPPobrazac1", "PPP-obrazac", false},
        // The certificate: the program-budget edition's newer item, the
        // standard edition's own (hidden in the program-budget edition).
        {PbOnly, "PPP", "Izvestaji6", "Potvrdaoplacenomporezupoodbitku1", "Potvrda o placenom porezu po odbitku",
         true},
        {StdOnly, "PPP", "Izvestaji6", "Potvrdaoplacenomporezupoodbitku1", "Potvrda o placenom porezu po odbitku",
         false},
        {PbOnly, "PPP", "Izvestaji6", "PotvrdaoplacenomporezupoodbitkuPONOVOM1",
         "Potvrda o placenom porezu po odbitku (PO NOVOM)", false},
        {PbOnly, "PPP", "Izvestaji6", "N82", "-", false},
        // The standard edition has no fill of every source at once.
        {PbOnly, "PPP", "Izvestaji6", "Inicijalnopunjenjepodatakapreizvestaja1",
         "Inicijalno punjenje podataka pre kreiranja izvestaja", false},
        {PbOnly, "PPP", "Izvestaji6", "Izvozuexcel1", "Izvoz podataka iz Brenvika u excel", false},
    };
    return rows;
}

// The four compensation menus' calculation and report submenus (same row
// shape as the contract menus').
const std::vector<ContractItemRow>& compensationItems()
{
    // The ZarDev report rows lean on a derived name. Izvestaji9 is the unnamed "Izvestaji" row of
    // ZarDev in itemTable(): the unnamed rows above it take 1, 2, 7 and 8, and 3 to 6 are fixed in
    // other menus. One more unnamed "Izvestaji" row above it would turn it into Izvestaji10 and
    // leave the seven reports pointing at a submenu of another menu. The scholarship reports
    // follow the calculation items that itemTable() has already put into Ucenici2, Studenti2 and
    // Sportisti2.
    static const std::vector<ContractItemRow> rows = {
        {Both, "Prevoz", "Obracun2", "Obracuntroskovaprevozaujavnomsektoru1",
         "Obracun troskova prevoza u javnom sektoru", false},
        {Both, "Prevoz", "Obracun2", "Zatvaranjeakontacijastaro4", "Zatvaranje akontacija staro", false},
        {Both, "Prevoz", "Izvestaji3", "OPJ1Obraazac1", "OPJ-1 Obrazac", false},
        {Both, "Prevoz", "Izvestaji3", "SpecifikacijaOPJ1obrasca1", "Specifikacija OPJ-1 obrasca", false},
        {Both, "Prevoz", "Izvestaji3", "N28", "-", false},
        {Both, "Prevoz", "Izvestaji3", "Rekapitulacijapostalnozaposlenima2", "Rekapitulacija po stalno zaposlenima",
         false},
        {Both, "Prevoz", "Izvestaji3", "Spisakisplacenihtroskovajavnogprevoza1",
         "Spisak isplacenih troskova javnog prevoza", false},

        {Both, "Put", "Obracun3", "Obracunakontacijetroskovasluzbenogputa2",
         "Obracun akontacije troskova sluzbenog puta", false},
        {Both, "Put", "Obracun3", "Zatvaranjeakontacija21", "Zatvaranje akontacija", false},
        {Both, "Put", "Obracun3", "Zatvaranjeakontacijastaro1", "Zatvaranje akontacija staro", false},
        {Both, "Put", "Izvestaji4", "Rekapitulacijasluzbeniput1", "Rekapitulacija (sluzbeni put)", false},
        {Both, "Put", "Izvestaji4", "Rekapitulacijasluzbeniputpozaposlenima1",
         "Rekapitulacija (sluzbeni put) - po zaposlenima", false},
        {Both, "Put", "Izvestaji4", "Rekapitulacijasluzbeniputtrezor1", "Rekapitulacija (sluzbeni put) - trezor", false},
        {Both, "Put", "Izvestaji4", "N41", "-", false},
        {Both, "Put", "Izvestaji4", "OPJ1ObrazacIspis1", "OPJ-1 Obrazac - Ispis", false},
        {Both, "Put", "Izvestaji4", "SpecifikacijaOPJ1obrasca2", "Specifikacija OPJ-1 obrasca", false},

        {Both, "Automobil", "Obracun4", "Obracunakontacijetroskovakoriscenjaprivautomobilauslsvrhe21",
         "Obracun akontacije troskova koriscenja priv. automobila u sl. svrhe", false},
        {Both, "Automobil", "Obracun4", "Zatvaranjeakontacija5", "Zatvaranje akontacija", false},
        {Both, "Automobil", "Obracun4", "Zatvaranjeakontacijastaro2", "Zatvaranje akontacija staro", false},
        {Both, "Automobil", "Izvestaji5", "Rekapitulacijasluzbeniput2", "Rekapitulacija (priv auto. u sl.svrhe)", false},
        {Both, "Automobil", "Izvestaji5", "Rekapitulacijasluzbeniputpozaposlenima2",
         "Rekapitulacija (priv auto. u sl.svrhe) - po zaposlenima", false},
        {Both, "Automobil", "Izvestaji5", "Rekapitulacijasluzbeniputtrezor2",
         "Rekapitulacija (priv auto. u sl.svrhe) - trezor", false},
        {Both, "Automobil", "Izvestaji5", "N43", "-", false},
        {Both, "Automobil", "Izvestaji5", "OPJ1Obrazac4", "OPJ-1 Obrazac", false},
        {Both, "Automobil", "Izvestaji5", "SpecifikacijaOPJ1obrasca3", "Specifikacija OPJ-1 obrasca", false},

        {Both, "Devizne", "MenuItem173", "objectMenuItem174TMenuItem1", "Obracun akontacije troskova deviznih dnevnica",
         false},
        {Both, "Devizne", "MenuItem173", "Zatvaranjeakontacija4", "Zatvaranje akontacija", false},
        {Both, "Devizne", "MenuItem173", "Zatvaranjeakontacijastaro3", "Zatvaranje akontacija staro", false},
        {Both, "Devizne", "MenuItem176", "Rekapitulacijasluzbeniput3", "Rekapitulacija (devizne dnevnice)", false},
        {Both, "Devizne", "MenuItem176", "Rekapitulacijasluzbeniputpozaposlenima3",
         "Rekapitulacija (devizne dnevnice) - po zaposlenima", false},
        {Both, "Devizne", "MenuItem176", "Rekapitulacijasluzbeniputtrezor3",
         "Rekapitulacija (devizne dnevnice) - trezor", false},
        {Both, "Devizne", "MenuItem176", "N45", "-", false},
        {Both, "Devizne", "MenuItem176", "OPJ1Obrazac5", "OPJ-1 Obrazac", false},
        {Both, "Devizne", "MenuItem176", "MenuItem178", "Specifikacija OPJ-1 obrasca", false},
        {Both, "Devizne", "MenuItem176", "Nalogzaplacanje1", "Nalog za placanje", false},

        // The foreign-pay reports (the report selector).
        {Both, "ZarDev", "Izvestaji9", "Rekapitulacijaobracuna1", "Rekapitulacija obracuna", false},
        {Both, "ZarDev", "Izvestaji9", "Rekapitulacijapozaposlenom1", "Rekapitulacija po zaposlenom", false},
        {Both, "ZarDev", "Izvestaji9", "Rekapitulacijavirmana1", "Rekapitulacija virmana", false},
        {Both, "ZarDev", "Izvestaji9", "Rekapitulacijaknjizenje1", "Rekapitulacija knjizenje", false},
        {Both, "ZarDev", "Izvestaji9", "Nalozizaplacanjedevizni1", "Nalozi za placanje (devizni)", false},
        {Both, "ZarDev", "Izvestaji9", "ObrazacOD1", "Obrazac OD", false},
        {Both, "ZarDev", "Izvestaji9", "ObrazacOPJsaspecifikacijom1", "Obrazac OPJ (sa specifikacijom)", false},

        // The scholarship reports of each kind (the report selector).
        {Both, "Stipendije", "Ucenici2", "ObrazacOPJ11", "OPJ-8 Obrazac (ucenici)", false},
        {Both, "Stipendije", "Ucenici2", "SpecifikacijaOPJ8obrsca1", "Specifikacija OPJ-8 obrasca (ucenici)", false},
        {Both, "Stipendije", "Ucenici2", "Rekapitulacijapobankama1", "Rekapitulacija po bankama (ucenici)", false},
        {Both, "Stipendije", "Studenti2", "OPJ8Obrazac1", "OPJ-8 Obrazac (studenti)", false},
        {Both, "Stipendije", "Studenti2", "SpecifikacijaOPJ8obrasca1", "Specifikacija OPJ-8 obrasca (studenti)", false},
        {Both, "Stipendije", "Studenti2", "Rekapitulacijapobankama2", "Rekapitulacija po bankama (studenti)", false},
        {Both, "Stipendije", "Sportisti2", "OPJ8Obrazac2", "OPJ-8 Obrazac (sportisti)", false},
        {Both, "Stipendije", "Sportisti2", "SpecifikacijaOPJ8obrasca2", "Specifikacija OPJ-8 obrasca (sportisti)",
         false},
        {Both, "Stipendije", "Sportisti2", "Rekapitulacijapobankamasportisti1", "Rekapitulacija po bankama (sportisti)",
         false},
        // The foreign-pay calculation: the calculation window, the persons of
        // the collective run, the collective run and the calculation's files
        // (the Treasury's XML files, in the standard edition the Access file).
        {Both, "ZarDev", "Obracun5", "Generisanjeobracunadeviznihzarada1", "Generisanje obracuna deviznih zarada", false},
        {Both, "ZarDev", "Obracun5", "Administracijadeviznihzarada1", "Administracija deviznih zarada", false},
        {Both, "ZarDev", "Obracun5", "Kreirajtezbirniobracun2", "Kreirajte zbirni obracun", false},
        {PbOnly, "ZarDev", "Obracun5", "Kreirajaccessfajlobracuna1", "Kreiraj XML fajlove", false},
        {StdOnly, "ZarDev", "Obracun5", "Kreirajaccessfajlobracuna1", "Kreiraj access fajl obracuna", false},
    };
    return rows;
}

// The invoice module's submenus (same row shape as the budget frame's).
const std::vector<BudgetFrameItemRow>& invoiceItems()
{
    // The whole table applies to both editions. Component names are no guide to the contents here:
    // Knjigaracunazadateavansepovrstiulaznogprometa1 is the book of incoming invoices by kind,
    // while Knjigaracunazadateavansepovrstiulaznepromene1 is the one for advances. Likewise
    // Knjiganezatvorenihracunazadateavanse2 lists open incoming invoices. Go by the caption when
    // looking for a command, and keep the names, since they are the keys.
    static const std::vector<BudgetFrameItemRow> rows = {
        {Both, "Fakturisanje", "Ulazno fakturisanje", "Racunizadateavanse1", "Racuni za date avanse", false},
        {Both, "Fakturisanje", "Ulazno fakturisanje", "Ulazniracuni1", "Ulazni racuni", false},
        {Both, "Fakturisanje", "Ulazno fakturisanje", "N501", "-", false},
        {Both, "Fakturisanje", "Ulazno fakturisanje", "Vrsteulaznogprometa1", "Vrste ulaznog prometa", false},
        {Both, "Fakturisanje", "Ulazno fakturisanje", "Popisnamena1", "Popis namena", false},
        {Both, "Fakturisanje", "Ulazno fakturisanje", "Mestatroskova1", "Mesta troskova", false},
        {Both, "Fakturisanje", "Ulazno fakturisanje", "Popisavansaosnovnihsredstava1",
         "Popis avansa osnovnih sredstava", false},
        {Both, "Fakturisanje", "Ulazno fakturisanje", "N502", "-", false},
        {Both, "Fakturisanje", "Ulazno fakturisanje", "Popisvrstanepokretnosti1", "Popis vrsta nepokretnosti", false},
        {Both, "Fakturisanje", "Ulazno fakturisanje", "Popisnepokretnosti1", "Popis nepokretnosti", false},
        {Both, "Fakturisanje", "Ulazno fakturisanje", "Popisgradova2", "Popis gradova", false},
        {Both, "Fakturisanje", "Ulazno fakturisanje", "N503", "-", false},
        {Both, "Fakturisanje", "Ulazno fakturisanje", "Prenosnezatvorenihavansaizprethodnegodine1",
         "Prenos nezatvorenih avansa iz prethodne godine", false},
        {Both, "Fakturisanje", "Ulazno fakturisanje", "Brisanjenezatvorenihavansaizprethodnegodine1",
         "Brisanje nezatvorenih avansa iz prethodne godine", false},
        {Both, "Fakturisanje", "Pregled prometa", "Pregledprometapoulaznimracunimaivezanimavansima1",
         "Pregled prometa po ulaznim racunima i vezanim avansima", false},
        {Both, "Fakturisanje", "Pregled prometa", "Pregledprometapoavansima1", "Pregled prometa po avansima", false},
        {Both, "Fakturisanje", "Izvestaji", "knjigaracunazadateavanse1", "Knjiga racuna za date avanse", false},
        {Both, "Fakturisanje", "Izvestaji", "Knjigaracunazadateavansepovrstiulaznepromene1",
         "Knjiga racuna za date avanse po vrsti ulaznog prometa", false},
        {Both, "Fakturisanje", "Izvestaji", "Knjigaracunazadateavanseponameni1",
         "Knjiga racuna za date avanse po nameni", false},
        {Both, "Fakturisanje", "Izvestaji", "Knjigaracunazadateavansepodobavljacima1",
         "Knjiga racuna za date avanse po dobavljacima", false},
        {Both, "Fakturisanje", "Izvestaji", "Knjigaulaznihracuna1", "Knjiga ulaznih racuna", false},
        {Both, "Fakturisanje", "Izvestaji", "Knjigaracunazadateavansepovrstiulaznogprometa1",
         "Knjiga ulaznih racuna po vrsti ulaznog prometa", false},
        {Both, "Fakturisanje", "Izvestaji", "Knjigaulaznihracunaponameni1", "Knjiga ulaznih racuna po nameni", false},
        {Both, "Fakturisanje", "Izvestaji", "Knjigaulaznihracunapodobavljacima1",
         "Knjiga ulaznih racuna po dobavljacima", false},
        {Both, "Fakturisanje", "Izvestaji", "Saldadobavljaca1", "Salda dobavljaca po racunima za date avanse", false},
        {Both, "Fakturisanje", "Izvestaji", "Saldadobavljacapoulaynimracunima1", "Salda dobavljaca po ulaznim racunima",
         false},
        {Both, "Fakturisanje", "Izvestaji", "Knjiganezatvorenihracunazadateavanse1",
         "Knjiga nezatvorenih racuna za date avanse", false},
        {Both, "Fakturisanje", "Izvestaji", "Knjiganezatvorenihracunazadateavanse2", "Knjiga nezatvorenih ulaznih racuna",
         false},
        {Both, "Fakturisanje", "Izvestaji", "Saldadobavljacapoulaznimracunimanepokretnosti1",
         "Salda dobavljaca po ulaznim racunima (nepokretnosti)", false},
    };
    return rows;
}

// The budget-execution statement, consolidation and import commands of the
// two ledger menus and of the consolidation menu (same row shape as the
// budget frame's).
const std::vector<BudgetFrameItemRow>& statementItems()
{
    // Uvozizexcela1 is captioned "Konsolidacija" and lies in the submenu of that caption. The two
    // rows after it still land in the submenu itself, because the lookup finds the first match,
    // which itemTable() supplied. The items of "Izvestaji2" are not marked hidden themselves; the
    // flag is set on their submenu alone. Obrazacbroj51 appears as a pair, hidden under PbOnly and
    // shown under StdOnly, while its Excel export applies to both editions.
    static const std::vector<BudgetFrameItemRow> rows = {
        {Both, "PomocnaKnjiga", "Pomocna knjiga", "Uvozpodatakazapocetnostanje1", "Uvoz podataka za pocetno stanje",
         false},
        // Shown by the login for one client firm only.
        {Both, "PomocnaKnjiga", "Pomocna knjiga", "Uvozpodatakazapocetnostanje2",
         "Uvoz podataka (preuzimanje obaveze - monasi)", true},
        {Both, "PomocnaKnjiga", "Pomocna knjiga", "UvozpodatakaXML1", "Uvoz podataka - XML", false},
        {Both, "PomocnaKnjiga", "Pomocna knjiga", "UvozpodatakaXMLpofunkcionalnojklasifikaciji1",
         "Uvoz podataka - XML (po funkcionalnoj klasifikaciji)", true},
        {Both, "PomocnaKnjiga", "Pomocna knjiga", "Uvozprojekatasifraiopis1", "Uvoz projekata (sifra i opis)", false},
        {Both, "PomocnaKnjiga", "Pomocna knjiga", "Uvoz1", "Uvoz indirektnih korisnika", false},
        {PbOnly, "PomocnaKnjiga", "Pomocna knjiga", "N601", "-", false},
        {PbOnly, "PomocnaKnjiga", "Pomocna knjiga", "VelmarskiSudUvozpodatakaXML1",
         "Velmarski Sud - Uvoz podataka - XML", false},
        {PbOnly, "PomocnaKnjiga", "Izvestaji", "Obrazacbroj51", "Izvestaj o izvrsenju budzeta (Obrazac broj 5)", true},
        {StdOnly, "PomocnaKnjiga", "Izvestaji", "Obrazacbroj51", "Izvestaj o izvrsenju budzeta (Obrazac broj 5)",
         false},
        {Both, "PomocnaKnjiga", "Izvestaji", "Excel1", "Izvestaj o izvrsenju budzeta (Obrazac broj 5) - izvoz u excel",
         false},
        {PbOnly, "PomocnaKnjiga", "Izvestaji", "IzvestajoizvrsenjubudzetaObrazacbroj5izvozujson1",
         "Izvestaj o izvrsenju budzeta (Obrazac broj 5) - izvoz u json", false},
        {Both, "GlavnaKnjiga", "Izvestaji", "IzvestajoizvrsenjubudzetaObrazacbroj5izvozuexcel1",
         "Izvestaj o izvrsenju budzeta (Obrazac broj 5) - izvoz u excel", false},
        // The tax forms: the PPP-PD returns and the Treasury income form.
        {Both, "PomocnaKnjiga", "PPP-PD", "PPPPDUgovori1", "PPP-PD Ugovori", false},
        {Both, "PomocnaKnjiga", "PPP-PD", "PPPPDNaknade1", "PPP-PD Naknade", false},
        {Both, "PomocnaKnjiga", "PPP-PD", "PPPPDUgovoriobracunipoprincipuplata1",
         "PPP-PD Ugovori  po principu obracuna plate ", false},
        {Both, "PomocnaKnjiga", "PPP-PD", "PPPPDPrevoz1", "PPP-PD Prevoz", false},
        {Both, "PomocnaKnjiga", "Eksport u Trezor", "Podacioprimanjimazaposlenihizabranihi1", "Obrazac 4", false},
        {Both, "PomocnaKnjiga", "Eksport u Trezor", "Obrazac4bezsumiranja1", "Obrazac 4 bez sumiranja", false},
        {Both, "PomocnaKnjiga", "Eksport u Trezor", "Automatskopopunjvanjesvihnaknadatroskova1",
         "Automatsko popunjvanje svih naknada troskova", false},
        {Both, "PomocnaKnjiga", "Eksport u Trezor", "Inicijalnopopunjavanjedatumaplacanjakodugovora1",
         "Inicijalno popunjavanje datuma placanja kod  ugovora", false},
        {Both, "Konsolidacija", "Konsolidacija", "Uvozizexcela1", "Konsolidacija", false},
        {Both, "Konsolidacija", "Konsolidacija", "KonsolidacijaTesmara1", "Konsolidacija Tesmara", true},
        {Both, "Konsolidacija", "Konsolidacija", "make30001", "make 3000", true},
        {Both, "Konsolidacija", "Izvestaji", "Razlikeposlekonsolidacije1",
         "Razlike posle konsolidacije indirektnih korisnika", false},
        {Both, "Konsolidacija", "Izvestaji", "IzvestajoizvrsenjubudzetaObrazacbroj51",
         "Izvestaj o izvrsenju budzeta (Obrazac broj 5) - indirektni korisnici", false},
        {Both, "Konsolidacija", "Izvestaji", "Izvestajotransferimapoindirektnimkorisnicima1",
         "Izvestaj o transferima po indirektnim korisnicima", false},
        {Both, "Konsolidacija", "Izvestaji", "Razlikeposlekonsolidacijedirektnogkorisnika1",
         "Izvestaj o transferima po indirektnim korisnicima (iz zahteva za transfer sredstava)", true},
        {Both, "Konsolidacija", "Izvestaji", "Zahtevzakorekcijutransferapreknjizavanje1",
         "Zahtev za korekciju transfera - preknjizavanje", false},
        {Both, "Konsolidacija", "Izvestaji", "Spisakindirektnihkorisnikakojinisukonsolidovani1",
         "Spisak indirektnih korisnika koji nisu konsolidovani", false},
        // The hidden menu "Izvestaji2".
        {Both, "Konsolidacija", "Izvestaji2", "Razlikeposlekonsolidacijeindirektnihkorisnika21",
         "Razlike posle konsolidacije indirektnih korisnika2", false},
        {Both, "Konsolidacija", "Izvestaji2", "IzvestajoizvrsenjubudzetaObrazacbroj5indirektnikorisnici21",
         "Izvestaj o izvrsenju budzeta (Obrazac broj 5) - indirektni korisnici2", false},
    };
    return rows;
}

// The code-list menu "Sifr": the items of its submenus "Sifarnici" and
// "Pomocni sifarnici", in display order per edition (separators left out).
// {where, caption of the submenu, component name, caption, hidden}. The
// standard edition orders "Sifarnici" differently, lacks the program-budget
// items and the account exports, and names two items otherwise.
struct CodeListItemRow {
    // The row has no menu field, because the constructor uses "Sifr" for the whole table.
    Where where;
    // Either "Sifarnici" or "Pomocni sifarnici". The constructor turns it into the derived name of
    // the submenu, Sifarnici8 or Pomocnisifarnici5, so the rows do not depend on those numbers.
    const char* parentCaption;
    const char* name;
    const char* caption;
    bool hidden;
};

const std::vector<CodeListItemRow>& codeListMenuItems()
{
    // "Sifarnici" is written out once per edition, 16 rows against 12, although most names occur
    // in both lists: a single list of Both rows could not hold two orders. MenuItem192, for
    // example, comes after Popissifriprograma1 in one edition and before Podsi1 in the other. A
    // change to a shared item has to be made in both lists. "Pomocni sifarnici" has one order, so
    // its rows are Both, apart from the four account exports at the end.
    static const std::vector<CodeListItemRow> rows = {
        // Sifarnici, program-budget edition
        {PbOnly, "Sifarnici", "MenuItem186", "Popis direktnih korisnika", false},
        {PbOnly, "Sifarnici", "MenuItem187", "Popis indirektnih korisnika", false},
        {PbOnly, "Sifarnici", "MenuItem189", "Popis izvora finansiranja", false},
        {PbOnly, "Sifarnici", "MenuItem190", "Kontiranje prihoda", false},
        {PbOnly, "Sifarnici", "Podsi1", "Popis podsifri ekonomske klasifikacije", false},
        {PbOnly, "Sifarnici", "Podsifarnikizvorafinansiranja1", "Popis podsifri izvora finansiranja", false},
        {PbOnly, "Sifarnici", "Popissifriprograma1", "Programi", false},
        {PbOnly, "Sifarnici", "MenuItem192", "Popis funkcionalnih klasifikacija", false},
        {PbOnly, "Sifarnici", "Programskeaktivnosti1", "Programske aktivnosti", false},
        {PbOnly, "Sifarnici", "Sifarnikprojekata1", "Projekti", false},
        {PbOnly, "Sifarnici", "Programskiperiod2", "Planovi programskog budzeta", false},
        {PbOnly, "Sifarnici", "MenuItem194", "Popis ekonomskih klasifikacija", false},
        {PbOnly, "Sifarnici", "MenuItem195", "Uparivanje konta", false},
        {PbOnly, "Sifarnici", "Automatskaknjizenja1", "Automatska knjizenja", true},
        {PbOnly, "Sifarnici", "Popissiftistarihprojekata1", "Popis starih projekata", false},
        {PbOnly, "Sifarnici", "Prenosprojekataizprethodnegodine1", "Prenos starih projekata iz prethodne godine", false},
        // Sifarnici, standard edition
        {StdOnly, "Sifarnici", "MenuItem186", "Popis direktnih korisnika", false},
        {StdOnly, "Sifarnici", "MenuItem187", "Popis indirektnih korisnika", false},
        {StdOnly, "Sifarnici", "MenuItem189", "Popis izvora finansiranja", false},
        {StdOnly, "Sifarnici", "MenuItem190", "Kontiranje prihoda", false},
        {StdOnly, "Sifarnici", "MenuItem192", "Popis funkcionalnih klasifikacija", false},
        {StdOnly, "Sifarnici", "Podsi1", "Popis podsifri ekonomske klasifikacije", false},
        {StdOnly, "Sifarnici", "Podsifarnikizvorafinansiranja1", "Popis podsifri izvora finansiranja", false},
        {StdOnly, "Sifarnici", "Sifarnikprojekata1", "Popis sifri projekata", false},
        {StdOnly, "Sifarnici", "Popissifriprograma1", "Popis sifri programa", false},
        {StdOnly, "Sifarnici", "MenuItem194", "Popis ekonomskih klasifikacija", false},
        {StdOnly, "Sifarnici", "MenuItem195", "Uparivanje konta", false},
        {StdOnly, "Sifarnici", "Automatskaknjizenja1", "Automatska knjizenja", true},
        // Pomocni sifarnici
        {Both, "Pomocni sifarnici", "MenuItem197", "Imenik pravnih lica", false},
        {Both, "Pomocni sifarnici", "Popisprimaocasredstava1", "Popis racuna iz javnog sektora", false},
        {Both, "Pomocni sifarnici", "MenuItem199", "Popis opstina", false},
        {Both, "Pomocni sifarnici", "Popisgradova1", "Popis gradova", false},
        {Both, "Pomocni sifarnici", "MenuItem200", "Popis banaka", false},
        {Both, "Pomocni sifarnici", "Popisovlascenihlica1", "Popis ovlascenih lica", false},
        {Both, "Pomocni sifarnici", "Popisrazloga1", "Popis razloga", false},
        {Both, "Pomocni sifarnici", "popisdrzava1", "Popis drzava", false},
        {Both, "Pomocni sifarnici", "Popisfilijala1", "Popis filijala", false},
        {Both, "Pomocni sifarnici", "Poisregija1", "Popis regija", false},
        {Both, "Pomocni sifarnici", "Popisvaluta1", "Popis valuta", false},
        {Both, "Pomocni sifarnici", "MenuItem202", "Kursna lista", false},
        {Both, "Pomocni sifarnici", "MenuItem203", "Vrste kurseva", false},
        {Both, "Pomocni sifarnici", "Popisanalitika1", "Popis analitika", false},
        {Both, "Pomocni sifarnici", "MenuItem205", "Vrste analitika", true},
        {Both, "Pomocni sifarnici", "MenuItem206", "Popis promena pomocne knjige", false},
        {Both, "Pomocni sifarnici", "Popissatlnozaposlenih1", "Popis stalno zaposlenih", false},
        {Both, "Pomocni sifarnici", "Sifreplacanja1", "Sifre placanja", false},
        {Both, "Pomocni sifarnici", "Svrheplacanja1", "Svrhe placanja", false},
        {Both, "Pomocni sifarnici", "Vrsteracunovodstvenihfinansijskihdokumenata1",
         "Vrste racunovodstvenih finansijskih dokumenata", false},
        {Both, "Pomocni sifarnici", "Popisevidencionihracuna1", "Popis evidencionih racuna", false},
        {Both, "Pomocni sifarnici", "Eksportpodataka1", "Eksport stalno zaposlenih (za trezor)", false},
        {Both, "Pomocni sifarnici", "Eksportautorezatrezor1", "Eksport lica angazovanih po ugovorima (za trezor)", false},
        {Both, "Pomocni sifarnici", "Eksportdobavljacazatrezor1", "Eksport dobavljaca (za trezor)", false},
        {Both, "Pomocni sifarnici", "PPPPD2", "PPP_PD Vrste primaoca", false},
        {PbOnly, "Pomocni sifarnici", "Eksportimenikpravnihlica1", "Eksport racuna: imenik pravnih lica", false},
        {PbOnly, "Pomocni sifarnici", "EksportPopisracunaizjavnogsektora1", "Eksport racuna: Iz javnog sektora", true},
        {PbOnly, "Pomocni sifarnici", "Eksportracunalicaangazovanapougovoru1",
         "Eksport racuna: lica angazovana po ugovoru", false},
        {PbOnly, "Pomocni sifarnici", "Eksportracunastalnozaposleni1", "Eksport racuna: stalno zaposleni", false},
    };
    return rows;
}

// Decides whether a row belongs to the edition being built. Each loop of the constructor that
// fills a list from a table with a `where` column asks this function, so the meaning of the three
// filter values is settled here alone.
bool included(Where where, core::Edition edition)
{
    if (where == Both)
        return true;
    // Compares two yes-or-no answers: is the row PbOnly, and is the edition ProgramBudget. For a
    // StdOnly row and the standard edition both are false, so they are equal and the row is taken;
    // for a StdOnly row and ProgramBudget it is false against true, and the row is skipped. Both
    // has to be handled before this line, as it would be treated like StdOnly here.
    return (where == PbOnly) == (edition == core::Edition::ProgramBudget);
}

} // namespace

// Builds the lists in stages that depend on each other: buttons and menus, then the reservation of
// fixed names, then the items of itemTable() with their derived names, then the tables whose rows
// hang under those items. Nothing is read from outside, so two policies for the same edition get
// the same lists and the same names.
Policy::Policy(core::Edition edition) : edition_(edition)
{
    for (const ButtonRow& r : buttonTable()) {
        if (!included(r.where, edition))
            continue;
        // Works on a copy, because the table is const and also serves policies created later.
        ModuleButton b = r.button;
        // An empty rights caption means the same text as the button shows. The fallback is applied
        // here once, so buttons_ holds a filled-in rights caption for each button that has a
        // caption.
        if (b.rightsCaption.isEmpty())
            b.rightsCaption = b.caption;
        buttons_.push_back(b);
    }
    for (const MenuRow& r : menuTable()) {
        // Only the menu is stored. Whether any item belongs to it is not checked at this point;
        // items refer to the menu by its name later on.
        if (included(r.where, edition))
            menus_.push_back(r.menu);
    }
    // Names are derived over both editions' tables together, so that one
    // component has the same name in both (rights are stored by name in a
    // catalogue either edition may open).
    QSet<QString> used;
    // Fixed names have to be in the set before the first name is derived. Otherwise the "Unos" of
    // PreuzObaveza, which comes earlier in the table, would take Unos2, the name that the PPP menu
    // fixes for its own submenu; with the reservation it becomes Unos3.
    for (const ItemRow& r : itemTable()) {
        // Unnamed rows are passed over here and receive their name in the loop below, once the
        // fixed names are known.
        if (!r.item.name.isEmpty())
            used.insert(r.item.name.toLower());
    }
    // Buttons share the name space with the menu items, so their names are reserved too, without
    // regard to the edition.
    for (const ButtonRow& r : buttonTable())
        used.insert(r.button.name.toLower());
    // These tables contribute their names now although their rows are appended much later. PPPPD2
    // from this table, for instance, is reserved before "PPP-PD" in PomocnaKnjiga is given a name;
    // that one becomes PPPPD1, so the two do not meet. A new table with fixed names needs a loop
    // like these, placed before the derivation.
    for (const CodeListItemRow& r : codeListMenuItems())
        used.insert(QString::fromUtf8(r.name).toLower());
    for (const BudgetFrameItemRow& r : budgetFrameItems())
        used.insert(QString::fromUtf8(r.name).toLower());
    for (const BudgetFrameItemRow& r : journalItems())
        used.insert(QString::fromUtf8(r.name).toLower());
    for (const BudgetFrameItemRow& r : collectiveItems())
        used.insert(QString::fromUtf8(r.name).toLower());
    for (const BudgetFrameItemRow& r : invoiceItems())
        used.insert(QString::fromUtf8(r.name).toLower());
    for (const BudgetFrameItemRow& r : statementItems())
        used.insert(QString::fromUtf8(r.name).toLower());
    // The two tables have the same row type, so one loop can walk both through pointers; taking
    // the addresses avoids copying the vectors.
    for (const auto* table : {&contractItems(), &compensationItems()})
        for (const ContractItemRow& r : *table)
            used.insert(QString::fromUtf8(r.name).toLower());
    // Goes through all rows, including those of the other edition, and in table order, since each
    // derived name depends on the ones handed out before it.
    for (const ItemRow& r : itemTable()) {
        MenuItem item = r.item;
        // Happens before the edition is tested, so that a skipped row still uses up its number.
        // The standard edition has no ProgramskiBudzet menu, yet its "Sifarnici" row takes
        // Sifarnici7 there too, and the one in Sifr is Sifarnici8 in both editions. With the test
        // first, the standard edition would call it Sifarnici7, and rights stored by one edition
        // would hit another item in the other.
        if (item.name.isEmpty())
            item.name = derivedName(item.caption, used);
        if (included(r.where, edition))
            items_.push_back(item);
    }
    // Items of a module's submenus, under the first item of their caption.
    const auto addItems = [&](const std::vector<BudgetFrameItemRow>& rows) {
        // Handles the tables that name their submenu by caption. Rows are appended one at a time,
        // so a row can create a submenu that a later row of the same table fills.
        for (const BudgetFrameItemRow& r : rows) {
            if (!included(r.where, edition))
                continue;
            const QString menu = QString::fromUtf8(r.menu);
            const QString parentCaption = QString::fromUtf8(r.parentCaption);
            // Takes the first item with this menu and caption, at any depth. Since itemTable() was
            // appended before, its submenus win over items of the same caption added later. The
            // search is repeated for each row because appending may move the elements and
            // invalidate an earlier iterator.
            const auto parent = std::find_if(items_.begin(), items_.end(), [&](const MenuItem& m) {
                return m.menu == menu && m.caption == parentCaption;
            });
            // Without a matching submenu the row is left out silently. Otherwise the submenu's
            // name, not its caption, is stored as the parent, which brings the item into the same
            // form as those built by sub().
            if (parent != items_.end())
                items_.push_back(
                    {menu, QString::fromUtf8(r.name), QString::fromUtf8(r.caption), r.hidden, parent->name});
        }
    };
    // The journal items come first in their submenus.
    addItems(journalItems());
    // These names are reserved only now, after the names for itemTable() were derived, so they
    // cannot shift those numbers; a fixed name added to this table must not repeat one that was
    // derived there. Rows without a name add an empty string to the set, which has no effect
    // because a derived name ends in a number and is never empty.
    for (const SubItemRow& r : administrationItems())
        used.insert(QString::fromUtf8(r.name).toLower());
    // Has to run before the budget frame's items are added, since one of those goes into the
    // submenu that the first row creates here. It also runs after the journal items, so in
    // "Pomocna knjiga" the missing-numbers item follows the journal view.
    for (const SubItemRow& r : administrationItems()) {
        const QString menu = QString::fromUtf8(r.menu);
        const QString parentCaption = QString::fromUtf8(r.parentCaption);
        // The same search as in addItems, over the list as it stands now. For the second row it
        // finds the item that the first row has just appended, at the second level of the menu.
        const auto parent = std::find_if(items_.begin(), items_.end(), [&](const MenuItem& m) {
            return m.menu == menu && m.caption == parentCaption;
        });
        // Skipping at this point also means that no name is derived for the row, so it does not
        // use up a number.
        if (parent == items_.end())
            continue;
        MenuItem item{menu, QString::fromUtf8(r.name), QString::fromUtf8(r.caption), r.hidden, parent->name};
        // Works with the same set as before, so the new name also avoids those derived for
        // itemTable(). "Brojevi knjizenja koji nedostaju" becomes Brojeviknjizenjakojinedostaju1.
        // The table has no edition filter, so the names come out alike in both editions.
        if (item.name.isEmpty())
            item.name = derivedName(item.caption, used);
        items_.push_back(item);
    }
    // The budget frame's items.
    addItems(budgetFrameItems());
    // These three tables do not refer to each other's submenus, so their order affects only the
    // order of items in a submenu they share with an earlier table. The collective requests come
    // behind the budget frame's items in "Unos" of PreuzObaveza, and the import commands behind
    // the journal and administration items in "Pomocna knjiga".
    addItems(collectiveItems());
    addItems(invoiceItems());
    addItems(statementItems());
    // The contract menus' items, each under its submenu.
    for (const auto* table : {&contractItems(), &compensationItems()})
        for (const ContractItemRow& r : *table)
            if (included(r.where, edition))
                items_.push_back({QString::fromUtf8(r.menu), QString::fromUtf8(r.name), QString::fromUtf8(r.caption),
                                  r.hidden, QString::fromUtf8(r.parent)});
    // The items of the code-list menu's two submenus.
    for (const CodeListItemRow& r : codeListMenuItems()) {
        // Also picks the order of "Sifarnici": its rows are either PbOnly or StdOnly, so one of
        // the two written sequences passes as a whole and the other is skipped as a whole.
        if (!included(r.where, edition))
            continue;
        const QString parentCaption = QString::fromUtf8(r.parentCaption);
        // Unlike the searches above, this one accepts only an item without a parent. An entry
        // inside one of the submenus can then never be mistaken for the submenu, whatever its
        // caption.
        const auto parent = std::find_if(items_.begin(), items_.end(), [&](const MenuItem& m) {
            return m.menu == QStringLiteral("Sifr") && m.parent.isEmpty() && m.caption == parentCaption;
        });
        if (parent == items_.end())
            continue;
        // The name of the submenu is read from the item that was found, so the derived numbers of
        // "Sifarnici" and "Pomocni sifarnici" are not written into the table and may change
        // without touching these rows.
        items_.push_back({QStringLiteral("Sifr"), QString::fromUtf8(r.name), QString::fromUtf8(r.caption), r.hidden,
                          parent->name});
    }
}

// The program-budget edition reports the text that core::FileVersionText() returns, the standard
// edition the fixed text from sharedVersion(). Changing one therefore leaves the other as it was.
QString Policy::programVersion() const
{
    return isProgramBudget() ? core::FileVersionText() : sharedVersion();
}

// Does not use the object: it is called from a const method although it is not const itself, which
// is possible only for a static member. It can be asked for without a Policy and gives the same
// text for either edition.
QString Policy::sharedVersion()
{
    // Written by hand and not tied to core::FileVersionText(), so it changes only when this
    // literal is edited.
    return QStringLiteral("2.6.8.1");
}

// Marks the standard edition in texts shown to the user; the program-budget edition gets an empty
// string. The leading space belongs to the suffix, so callers append it directly and no stray
// blank is left when it is empty.
QString Policy::versionSuffix() const
{
    return isProgramBudget() ? QString() : QStringLiteral(" (standardna verzija)");
}

QString Policy::versionText() const
{
    return QStringLiteral("verzija: ") + programVersion() + versionSuffix();
}

// Names of the four version columns that belong to this edition, in the order 1 to 4. The editions
// use separate sets, so the version of one can be kept beside that of the other. Callers that go
// by position rely on both lists having the same length and order.
QStringList Policy::versionColumns() const
{
    if (isProgramBudget())
        return {QStringLiteral("pb_ver1"), QStringLiteral("pb_ver2"), QStringLiteral("pb_ver3"), QStringLiteral("pb_ver4")};
    return {QStringLiteral("Verzija1"), QStringLiteral("Verzija2"), QStringLiteral("Verzija3"), QStringLiteral("Verzija4")};
}

// Gives the column names of the edition that is not running, by asking a Policy of the opposite
// edition, so the names are written down only in versionColumns().
QStringList Policy::otherVersionColumns() const
{
    // The temporary Policy runs the whole constructor, with all its lists and name derivation, to
    // return four names. That suits an occasional call; code that needs the names repeatedly does
    // better to keep the result.
    return Policy(isProgramBudget() ? core::Edition::Standard : core::Edition::ProgramBudget).versionColumns();
}

// Puts together the title of the main window. Both versions are passed in and inserted as they
// are, without any check, so an empty database version leaves its label with nothing after it. The
// parameter versionText hides the method of the same name inside this function; the method is not
// called here.
QString Policy::mainCaption(const QString& versionText, const QString& databaseVersion) const
{
    // Only the program-budget edition adds its name to the title. The standard edition shows the
    // plain application title and is told apart by the suffix, provided the caller passes a
    // version text that contains it.
    const QString head = isProgramBudget() ? kApplicationTitle + QStringLiteral(": Programski budzet") : kApplicationTitle;
    return head + QStringLiteral(" (aplikacija ") + versionText + QStringLiteral(", Baza podataka verzija: ")
        + databaseVersion + u')';
}

} // namespace edition
