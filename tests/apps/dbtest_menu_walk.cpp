// Every module button and every menu item that a logged-in administrator
// sees, in both editions, opens the window or runs the command it names, the
// menus show exactly the items each edition's list shows, and every button
// a report window offers does something; the items whose module is not
// built yet are exactly those of the program's list of missing modules, and
// the README names those modules.

#include "menu_walk_fixture.h"

#include "apps/common/NotYetBuilt.h"
#include "ledger/IzvestajF.h"
#include "testutil/TestPaths.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSet>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using menuwalk::CautiousPrompter;
using menuwalk::MenuWalk;

/// What a module button or menu item shows when that is not a window titled
/// with the item's caption: a part of what the walk sees ("class: title" of a
/// window, "menu: name", "form: class" of a modal form, a prompt or message
/// with its text, "file: name", "workbook"). `only` names the one edition
/// the line holds for; empty, both.
struct Shows {
    // Compared for exact equality with a button's or menu item's component name. The same name may
    // stand on two lines when `only` differs, as Kreirajaccessfajlobracuna1 does with one text for
    // each edition.
    const char* component;
    // Looked for as a substring of all that was seen, with case and accents counting, so a text
    // cut short still matches. Decoded as UTF-8. A text holding " ## " expects two things in a
    // row, since that is what checkShown puts between the parts it joins.
    const char* shown;
    // Has to be spelled as programtest::editionName() spells an edition, because the two strings
    // are compared. It may be left empty but not null, as the code reads its first character to
    // see whether an edition is named.
    const char* only = "";
};

// clang-format off
const Shows kShows[] = {
    {"BitBtn7", "menu: PreuzObaveza"},
    {"BitBtn1", "menu: Unos"},
    {"BitBtn15", "menu: PrivremeniZahtevi"},
    {"BitBtn13", "menu: PomocnaKnjiga"},
    {"BitBtn4", "menu: GlavnaKnjiga"},
    {"BitBtn6", "menu: Fakturisanje"},
    {"BitBtn10", "form: TIzborComboF"},
    {"BitBtn8", "form: TIzborComboF"},
    {"BitBtn3", "menu: ZarDev"},
    {"BitBtn17", "menu: Stimulacija", "ProgramBudget"},
    {"BitBtn16", "menu: ProgramskiBudzet", "ProgramBudget"},
    {"BitBtn2", "menu: Sifr"},
    {"BitBtn12", "menu: Servis"},
    {"BitBtn5", "form: TIzlazF"},
    {"Glavnimenu1", "panel"},
    {"Glavnimeni1", "panel"},
    {"Glavnimeni3", "panel"},
    {"Glavnimeni4", "panel"},
    {"Glavnimeni5", "panel"},
    {"Ucenici1", "payroll::TZaradeF: Stipendije (ucenici)"},
    {"Studenti1", "payroll::TZaradeF: Stipendije (studenti)"},
    {"Sportisti1", "payroll::TZaradeF: Stipendije (sportisti)"},
    {"Glavnimeni2", "panel"},
    {"Popisstalnozaposlenih1", "codelists::TUniver1F: Stalno zaposleni"},
    {"Konstantepotrebneyanaknadetroskova1", "codelists::TKonstanteF: Konstante za naknade troskova"},
    {"Popisstalnozaposlenih2", "codelists::TUniver1F: Stalno zaposleni"},
    {"Konstantepotrebnezanaknadetroskova1", "codelists::TKonstanteF: Konstante za naknade troskova"},
    {"Popisstalnozaposlenih3", "codelists::TUniver1F: Stalno zaposleni"},
    {"Konstantepotrebnezanaknadetroskova2", "codelists::TKonstanteF: Konstante za naknade troskova"},
    {"MenuItem35", "codelists::TUniver1F: Stalno zaposleni"},
    {"MenuItem170", "codelists::TKonstanteF: Konstante za naknade troskova"},
    {"Popiszaposlenih1", "codelists::TUniver1F: Stalno zaposleni"},
    {"Konstanteopste1", "codelists::TKonstanteF: Konstante (devizne zarade)"},
    {"Programi1", "codelists::TUniver1F: Popis sifri programa", "ProgramBudget"},
    {"Funkcionalneklasifikacije1", "codelists::TUniver2F: Popis funkcionalnih klasifikacija", "ProgramBudget"},
    {"Programskeaktivnosti2", "choice: Izaberite program", "ProgramBudget"},
    {"Projekti1", "choice: Izaberite program", "ProgramBudget"},
    {"Programskiperiod1", "codelists::TUniver1F: Programski budzet - PLANOVI", "ProgramBudget"},
    {"PredlogbudzetaFinansijskogplana1", "message: Nije odabran nijedan programski period", "ProgramBudget"},
    {"Administracijadirektnihkorisnikaiposlovnihgodina1", "form: TFirIGodF"},
    {"UvozSQLupita1", "open:"},
    {"Prenosifarnikaizjednogkorisnikaudrugogkorisnika1", "form: TfrmBrenvik_CopySifr"},
    {"IspravkaPopunjavanjepraznihstavkikodknjizenjaobracunaugovoraifakturaizvorfinasfunkcklaspodekonmklaspodizvorfinans1", "message: Operacija uspešno okončana."},
    {"Brisanjeprogramaprojekatafukcionalnihklasifikacija2", "message: Mozete brisati samo u 2015. godini", "ProgramBudget"},
    {"IspravkaBrisanjeanalitikaizugovora01U02U03Ui04U1", "message: Operacija uspesno zavrsena", "ProgramBudget"},
    {"Uvezidobavljaceilica1", "open:  ## message: Izaberite odgovarajuci excel fajl!", "ProgramBudget"},
    {"NalogzaknjizenjepomocnaknjigaII1", "ledger::TIzvestajF: Nalog za knjizenje pomocne knjige"},
    {"Dnevnikpomocneknjigeeksel1", "workbook", "ProgramBudget"},
    {"Karticapomocneevidencije1", "ledger::TIzvestajF: Kartice pomocne knjige"},
    {"Karticapomocneevidencijesaanalitikama1", "ledger::TIzvestajF: Kartice pomocne knjige (sa analitikama)"},
    {"Karticepomocneevidencijekumulativno1", "ledger::TIzvestajF: Kartice pomocne knjige - kumulativni izvestaj"},
    {"Karticepomocneevidencijeopsegsapocetnimstanjem1", "ledger::TIzvestajF: Kartice pomocne knjige - opseg"},
    {"Spisaknalogauneravnotezi1", "ledger::TIzvestajF: Nalozi u neravnotezi"},
    {"MenuItem162", "ledger::TIzvestajF: Nalog za knjizenje glavne knjige"},
    {"Karticaglavneknjige1", "ledger::TIzvestajF: Kartice glavne knjige"},
    {"Karticaglavneknjigesaanalitikama1", "ledger::TIzvestajF: Kartice glavne knjige (sa analitikama)"},
    {"Brutobilansglavneknjigeopsegsapocetnimstanjem1", "ledger::TIzvestajF: Kartice glavne knjige - opseg"},
    {"Svekarticeglavneevidencijekojesuimalepromene1", "ledger::TIzvestajF: Kartice glavne knjige - kumulativni izvestaj"},
    {"Specifikacijafinansijskogprometaglavnaknjiga1", "ledger::TIzvestajF: Specifikacija finansijskog prometa - glavna knjiga"},
    {"IzvestajoizvrsenjubudzetaObrazacbroj5glavnaknjiga1", "ledger::TIzvestajF: Izvestaj o izvrsenju budzeta - glavna knjiga"},
    {"Dnevniizvestaj2", "ledger::TIzvestajF: Dnevni izvestaj finansijskog prometa (glavna knjiga)"},
    {"Novikontniplan1", "form: TUvozKPF"},
    {"Promenaobrascabroj51", "form: TUvozKPF"},
    {"Brojeviknjizenjakojinedostaju1", "file: BrojeviKnjizenja.txt"},
    {"Zahtevzapreuzimanjeobavezeprivremenizahtevi1", "requests::TPregledF: Tabelarni pregled - zahtev za preuzimanje obaveze -"},
    {"Zahtevzaplacanjesapreuzetomobavezomprivremenizahtevi1", "requests::TPregledF: Tabelarni pregled - zahtev za placanje sa preuzetom"},
    {"Unosprvobitneaproprijacije1", "message: Budžetska linija se bira iz šifarnika koji su prazni: „Programi", "ProgramBudget"},
    {"Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1", "message: Budžetska linija se bira iz šifarnika koji su prazni: „Programi", "ProgramBudget"},
    {"Otvaranjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1", "input: Upisite funkcionalnu klasifikaciju na kojoj želite da otvorite ap", "Standard"},
    {"Brisanjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1", "form: TTabelaF", "ProgramBudget"},
    {"Brisanjeaproprijacijenaodredjenojfunkcionalnojklasifikaciji1", "input: Upisite funkcionalnu klasifikaciju na kojoj želite da otvorite ap", "Standard"},
    {"Dodavanjeibrisanjekontaaproprijacije1", "input: Upisite novi konto aproprijacije ## message: Konto   mora biti du"},
    {"Brisanjekontaaproprijacije1", "input: Upisite konto aproprijacije za brisanje ## message: Konto   mora"},
    {"Prikazfunkcionalnihklasifikacijanakojimasuotvoreneaproprijacije1", "form: TTabelaF"},
    {"Unosprvobitnekvote1", "message: Budžetska linija se bira iz šifarnika koji su prazni: „Programi", "ProgramBudget"},
    {"Zatvaranjeklasa4i71", "form: TTabelaF"},
    {"Zatvaranjeklasa56891", "form: TTabelaF"},
    {"Zatvaranjeklasa01231", "form: TTabelaF"},
    {"Elektronskizahtevizapreuzimanjeobaveze1", "treasury::TfrmBrenvik_Trezor: Elektronsko placanje - zahtev za preuziman"},
    {"Elektronskizahtevizapla1", "treasury::TfrmBrenvik_Trezor: Elektronsko placanje - zahtev za placanje"},
    {"MenuItem384", "treasury::TRestitucijaF: Restitucija pregled", "ProgramBudget"},
    {"Uvozpodataka3", "ledger::TIzvestajF: Uvoz podataka (restitucija)", "ProgramBudget"},
    {"IzvozfizickihlicauIsibcsv1", "save:", "ProgramBudget"},
    {"Uvozpodataka2", "open:  ## form: TfrmBrenvik_HelpPregled"},
    {"Konfiguracijazbirnognaloga1", "treasury::TfrmBrenvik_ZPZbirni_Konfig: Konfigutracija zbirnog zahteva za"},
    {"Prtebacivanjekonfiguracijezbirnognalogaizprethodnegodine1", "message: Baza podataka poslovne godine [2023] ne postoji. Operacija otka"},
    {"Popunjavanjeprogramaprogramskihaktivnostiiprojekata1", "message: Budžetska linija se bira iz šifarnika koji su prazni: „Programi", "ProgramBudget"},
    {"Popisavansaosnovnihsredstava1", "codelists::TUniver1F: Avansi osnovnih sredstava"},
    {"Prenosnezatvorenihavansaizprethodnegodine1", "message: Ne postoji prethodna godina"},
    {"Brisanjenezatvorenihavansaizprethodnegodine1", "message: Brisanje prebacenih avansa  uspesno okoncano. Kada pristupite p"},
    {"UvozpodatakaXML1", "ledger::TIzvestajF: Uvoz podataka za pocetno stanje - XML"},
    {"Uvoz1", "message: Uvoz je dozvoljen samo Sevrinja ili ustanovama kulture."},
    {"VelmarskiSudUvozpodatakaXML1", "ledger::TIzvestajF: Velmarski Sud - Uvoz podataka za pocetno stanje - XM", "ProgramBudget"},
    {"Excel1", "ledger::TIzvestajF: Izvestaj o izvrsenju budzeta - izvoz u excel"},
    {"IzvestajoizvrsenjubudzetaObrazacbroj5izvozujson1", "menu: ProgramskiBudzet ## message: Direktni korisnik <12345> nema plan p", "ProgramBudget"},
    {"IzvestajoizvrsenjubudzetaObrazacbroj5izvozuexcel1", "ledger::TIzvestajF: Izvestaj o izvrsenju budzeta - izvoz u excel (glavna"},
    {"PPPPDUgovori1", "form: TfrmBrenvik_Izbor"},
    {"PPPPDNaknade1", "form: TfrmBrenvik_Izbor"},
    {"PPPPDUgovoriobracunipoprincipuplata1", "form: TfrmBrenvik_Izbor"},
    {"PPPPDPrevoz1", "form: TfrmBrenvik_Izbor"},
    {"Podacioprimanjimazaposlenihizabranihi1", "form: TfrmBrenvik_Izbor"},
    {"Obrazac4bezsumiranja1", "form: TfrmBrenvik_Izbor"},
    {"Automatskopopunjvanjesvihnaknadatroskova1", "message: Operacija uspesno zavrsena."},
    {"Inicijalnopopunjavanjedatumaplacanjakodugovora1", "message: Datum placanja je popunjen kod 0 obracuna."},
    {"Uvozizexcela1", "form: TIzborComboF"},
    {"Razlikeposlekonsolidacije1", "form: TIzborComboF"},
    {"IzvestajoizvrsenjubudzetaObrazacbroj51", "form: TIzborComboF"},
    {"Zahtevzakorekcijutransferapreknjizavanje1", "form: TIzborComboF"},
    {"Spisakindirektnihkorisnikakojinisukonsolidovani1", "form: TIzborComboF"},
    {"KOnstantepotrebnezaobracun1", "codelists::TKonstanteF: Konstante za obracun autorskih honorara"},
    {"Generisanjeautorskoghonorara1", "contracts::TUnosAutoriF: Obracun autorskih honorara"},
    {"Obracunpoautorima1", "collective::TIzvestajMavoF: Rekapitulacija po autorima"},
    {"SpecifikacijauzporeskuprijavupodeljenapostatusunaPIO1", "collective::TIzvestajMavoF: Specifikacija uz poresku prijavu (podeljena"},
    {"ObrazacMUNiliMUNKnovi1", "collective::TIzvestajMavoF: M-UN obrazac"},
    {"SpecifikacijaMUNKobrasca1", "collective::TIzvestajMavoF: Specifikacija M-UN/K obrasca"},
    {"MenuItem8", "codelists::TKonstanteF: Konstante za obracun autorskih honorara"},
    {"Administracijazbirnogobracuna1", "collective::TfrmBrenvik_UgZbirni_Konf: Konfigutracija zbirnog zahteva za"},
    {"Kreirajtezbirniobracun1", "form: TfrmBrenvik_HelpPregled"},
    {"MenuItem13", "contracts::TUnosAutoriF: Obracun ugovora o delu"},
    {"MenuItem31", "collective::TIzvestajMavoF: Zbirna rekapitulacija po licima angazovanim"},
    {"Zbirnarekapitulacijalicaangazovanihpougovoruodeluzaodredjeniperiod1", "ledger::TIzvestajF: Zbirna rekapitulacija po licima angazovanim po ugovo"},
    {"MenuItem32", "collective::TIzvestajMavoF: Rekapitulacija po licima angazovanim po ugov"},
    {"SpecifikacijauzporeskuprijavupodeljenpostatusunaPIO1", "collective::TIzvestajMavoF: Specifikacija uz poresku prijavu (podeljena"},
    {"MenuItem26", "collective::TIzvestajMavoF: M-UN obrazac"},
    {"MenuItem27", "collective::TIzvestajMavoF: Specifikacija M-UN/K obrasca"},
    {"MenuItem29", "ledger::TIzvestajF: Specifikacija (lica angazovana po ugovoru - cela god"},
    {"MenuItem22", "codelists::TKonstanteF: Konstante za obracun autorskih honorara"},
    {"MenuItem30", "contracts::TUnosAutoriF: Obracun ugovora o angazovanju"},
    {"MenuItem42", "collective::TIzvestajMavoF: Zbirna rekapitulacija po licima angazovanim"},
    {"Zbirnarekapitulacijalicaangazovanihpougovoruoangazovanjuzaodredjeniperiod1", "ledger::TIzvestajF: Zbirna rekapitulacija po licima angazovanim po ugovo"},
    {"MenuItem44", "collective::TIzvestajMavoF: Rekapitulacija po licima angazovanim po ugov"},
    {"MenuItem46", "collective::TIzvestajMavoF: OPJ obrazac"},
    {"SpecifikacijauzporeskuprijavupodeljenapostatusunaPIO2", "collective::TIzvestajMavoF: Specifikacija uz poresku prijavu (podeljena"},
    {"MenuItem48", "collective::TIzvestajMavoF: M-UN obrazac"},
    {"MenuItem49", "collective::TIzvestajMavoF: Specifikacija M-UN/K obrasca"},
    {"MenuItem209", "codelists::TUniver1F: Konfiguracije"},
    {"MenuItem214", "collective::TfrmBrenvik_UgZbirni_Konf: Konfigutracija zbirnog zahteva za"},
    {"MenuItem263", "form: TfrmBrenvik_HelpPregled"},
    {"MenuItem319", "ledger::TIzvestajF: Zbirna rekapitulacija po angazovanim licima (za odre"},
    {"MenuItem320", "collective::TIzvestajMavoF: Rekapitulacija po angazovanim licima"},
    {"MenuItem323", "collective::TIzvestajMavoF: Specifikacija uz poresku prijavu"},
    {"MenuItem325", "collective::TIzvestajMavoF: M-UN obrazac"},
    {"MenuItem326", "collective::TIzvestajMavoF: Specifikacija M-UN/K obrasca"},
    {"MenuItem264", "codelists::TUniver1F: Stalno zaposleni", "ProgramBudget"},
    {"MenuItem271", "codelists::TUniver1F: Konfiguracije", "ProgramBudget"},
    {"MenuItem274", "collective::TfrmBrenvik_UgZbirni_Konf: Konfigutracija zbirnog zahteva za", "ProgramBudget"},
    {"MenuItem275", "form: TfrmBrenvik_HelpPregled", "ProgramBudget"},
    {"MenuItem331", "collective::TIzvestajMavoF: Zbirna rekapitulacija stimulacija po licima", "ProgramBudget"},
    {"Popisstalnozaposlenih4", "codelists::TUniver1F: Stalno zaposleni", "ProgramBudget"},
    {"Unospodatakaoisplatamanisuobuhvaceneugovorima1", "collective::TMDF: Unos podataka o isplatama (nisu obuhvacene ugovorima,z"},
    {"Uvozizcsvfajla1", "open:"},
    {"Uvozizcsvfajlalicavanradnogodnosa1", "open:"},
    {"UvozizcsvfajlalicauradnomodnosuNOVO1", "open:  ## message: Izaberite odgovarajuci excel fajl!", "ProgramBudget"},
    {"UvozizcsvfajlalicavanradnogodnosaNOVOZA2014GODINU1", "open:  ## message: Izaberite odgovarajuci excel fajl!", "ProgramBudget"},
    {"PPPobrazac1", "collective::TIzvestajMavoF: PPP obrazac"},
    {"PotvrdaoplacenomporezupoodbitkuPONOVOM1", "collective::TIzvestajMavoF: Potvrda o placenom porezu po odbitku", "ProgramBudget"},
    {"Inicijalnopunjenjepodatakapreizvestaja1", "message: Operacija uspresno zavrsena", "ProgramBudget"},
    {"Izvozuexcel1", "workbook", "ProgramBudget"},
    {"Obracuntroskovaprevozaujavnomsektoru1", "contracts::TUnosAutoriF: Obracun akontacije troskova javnog prevoza"},
    {"Rekapitulacijapostalnozaposlenima2", "collective::TIzvestajMavoF: Rekapitulacija obracunatih troskova po zapos"},
    {"OPJ1ObrazacIspis1", "collective::TIzvestajMavoF: OPJ-1 obrazac (sluzbeni put) - ispis"},
    {"Obracunakontacijetroskovakoriscenjaprivautomobilauslsvrhe21", "contracts::TUnosAutoriF: Obracun akontacije troskova koriscenja automobi"},
    {"Rekapitulacijasluzbeniput2", "collective::TIzvestajMavoF: Rekapitulacija (priv. automobil u sl.svrhe)"},
    {"Rekapitulacijasluzbeniputpozaposlenima2", "collective::TIzvestajMavoF: Rekapitulacija (priv. automobil u sl.svrhe)"},
    {"Rekapitulacijasluzbeniputtrezor2", "collective::TIzvestajMavoF: Rekapitulacija (priv. automobil u sl.svrhe)"},
    {"Rekapitulacijaobracuna1", "collective::TIzvestajMavoF: Rekapitulacija zaposlenih"},
    {"Rekapitulacijapozaposlenom1", "collective::TIzvestajMavoF: Devizne zarade - Rekapitulacija zaposleni"},
    {"Rekapitulacijaknjizenje1", "collective::TIzvestajMavoF: Devizne zarade - Rekapitulacija knjizenja"},
    {"ObrazacOPJsaspecifikacijom1", "collective::TIzvestajMavoF: Obrazac OPJ"},
    {"Rekapitulacijapobankama1", "collective::TIzvestajMavoF: Rekapitulacija stipendija po bankama (ucenic"},
    {"Rekapitulacijapobankama2", "collective::TIzvestajMavoF: Rekapitulacija stipendija po bankama (studen"},
    {"Rekapitulacijapobankamasportisti1", "collective::TIzvestajMavoF: Rekapitulacija stipendija po bankama (sporti"},
    {"Generisanjeobracunadeviznihzarada1", "contracts::TUnosAutoriF: Obracun deviznih zarada"},
    {"Administracijadeviznihzarada1", "collective::TfrmBrenvik_UgZbirni_Konf: Konfigutracija deviznih zarada"},
    {"Kreirajtezbirniobracun2", "QWidget: Status obračuna"},
    {"Kreirajaccessfajlobracuna1", "collective::TIzvestajMavoF: Kreiranje XML fajlova obracuna", "ProgramBudget"},
    {"Kreirajaccessfajlobracuna1", "collective::TIzvestajMavoF: Kreiranje access fajla obracuna", "Standard"},
    {"Podsi1", "codelists::TUniver2F: Popis podsifri ekonomskih klasifikacija"},
    {"Popissifriprograma1", "codelists::TUniver1F: Popis sifri programa", "ProgramBudget"},
    {"Programskeaktivnosti1", "choice: Izaberite program", "ProgramBudget"},
    {"Sifarnikprojekata1", "choice: Izaberite program", "ProgramBudget"},
    {"Programskiperiod2", "codelists::TUniver1F: Programski budzet - PLANOVI", "ProgramBudget"},
    {"MenuItem194", "codelists::TUniver1F: Kontni plan"},
    {"Prenosprojekataizprethodnegodine1", "message: Ne postoji prethodna godina", "ProgramBudget"},
    {"MenuItem206", "codelists::TUniver1F: Vrste promena u pomocnoj knjizi"},
    {"Popissatlnozaposlenih1", "codelists::TUniver1F: Stalno zaposleni"},
    {"Sifreplacanja1", "codelists::TUniver1F: Popis sifri placanja"},
    {"Svrheplacanja1", "codelists::TUniver1F: Popis svrha placanja"},
    {"Eksportpodataka1", "message: Operacija okončana. Broj grešaka: 0 Fajl se nalazi na putanji"},
    {"Eksportautorezatrezor1", "message: Operacija okončana. Broj grešaka: 0 Fajl se nalazi na putanji"},
    {"Eksportdobavljacazatrezor1", "message: Operacija okončana. Broj grešaka: 0 Fajl se nalazi na putanji"},
    {"Eksportimenikpravnihlica1", "save:", "ProgramBudget"},
    {"Eksportracunalicaangazovanapougovoru1", "save:", "ProgramBudget"},
    {"Eksportracunastalnozaposleni1", "save:", "ProgramBudget"},
    {"sqlupit1", "file:", "Standard"},
    {"Ispravkakvotadupliranjekoddnevnica1", "message: Operacija uspešno okončana.", "Standard"},
    {"Popravkaaproprijacija1", "message: Operacija uspešno okončana", "Standard"},
    {"Direkcijazadirekciju1", "open:  ## message: Izaberite odgovarajuci excel fajl!", "Standard"},
    {"Direkcijazadirekciju21", "open:  ## message: Izaberite odgovarajuci excel fajl!", "Standard"},
    {"Obrazacbroj51", "ledger::TIzvestajF: Izvestaj o izvrsenju budzeta", "Standard"},
    {"Zatvaranjeakontacijastaro1", "payroll::TZaradeF: Zatvaranje akontacija (sluzbeni put)"},
    {"Zatvaranjeakontacijastaro2", "payroll::TZaradeF: Zatvaranje akontacija (priv. automobil u sl.svrhe)"},
    {"Zatvaranjeakontacijastaro3", "payroll::TZaradeF: Zatvaranje akontacija (devizne dnevnice)"},
    {"Zatvaranjeakontacijastaro4", "payroll::TZaradeF: Zatvaranje akontacija (javni prevoz)"},
};
// clang-format on

/// A caption as it reads without case, marks and repeated spaces.
QString plain(QString text)
{
    // Compatibility decomposition splits an accented letter into its base letter and a combining
    // mark, which the loop then drops: "ž" becomes "z" plus a caron and ends as "z". Without this
    // step the accented letters are single characters that isMark() does not catch.
    text = text.normalized(QString::NormalizationForm_KD);
    QString out;
    for (QChar c : text)
        if (!c.isMark())
            out += c;
    // The letter đ has no decomposition, so it passes the loop unchanged and is spelled out as
    // "dj" here. Both cases are replaced before the lowering, which turns "Dj" into "dj" as well.
    // Thus "Budžetska   LINIJA" reads "budzetska linija", and "Uređaj" reads "uredjaj".
    return out.replace(u"đ"_s, u"dj"_s).replace(u"Đ"_s, u"Dj"_s).simplified().toLower();
}

/// Checks what `component` showed against its line of kShows, or, without
/// one, against its caption; a failure is added to `wrong`, the line used to
/// `used`.
void checkShown(const QString& edition, const QString& component, const QString& caption, const QStringList& shown,
                QStringList& wrong, QSet<QString>& used)
{
    // Joins the parts in the order they were seen. "\r\n" goes first so that it becomes one space;
    // replacing "\n" first would leave a stray "\r" that no table text matches. A part "open: "
    // with nothing after its colon, followed by a message, gives "open:  ## message: ...", which
    // is why such table lines have two spaces before the marks.
    const QString seen = shown.join(u" ## "_s).replace(u"\r\n"_s, u" "_s).replace(u'\n', u' ');
    // The first line that fits the component and the edition decides, and the search ends there. A
    // line for both editions placed above one for a single edition therefore hides the second,
    // whose key then turns up among the unused lines at the end of the walk.
    for (const Shows& s : kShows) {
        // An empty `only` skips the edition test, so the line holds for both. Otherwise a line for
        // the other edition is passed over and the search goes on, down to the caption check if
        // nothing else fits.
        if (QLatin1String(s.component) != component || (*s.only && QLatin1String(s.only) != edition))
            continue;
        // Recorded before the text is compared, so a line whose text does not match is reported as
        // wrong and not as unused too. `only` is part of the key to keep the two editions' lines
        // for one component apart: "sqlupit1|Standard", or "BitBtn7|" for both editions.
        used.insert(QLatin1String(s.component) + u'|' + QLatin1String(s.only));
        if (!seen.contains(QString::fromUtf8(s.shown)))
            wrong << component + u" \""_s + caption + u"\": expected \""_s + QString::fromUtf8(s.shown)
                    + u"\", shown \""_s + seen + u'"';
        // A component with a line in the table is judged by that line alone; its caption is not
        // tried as a second chance.
        return;
    }
    // Without a table line the caption has to occur somewhere in what was seen. Both sides go
    // through plain(), so this check is looser than the table's: case, accents and runs of spaces
    // do not count. An empty caption is contained in any text.
    if (!plain(seen).contains(plain(caption)))
        wrong << component + u" \""_s + caption + u"\": shown \""_s + seen + u'"';
}

// Presses each module button, then triggers each item that leaves() returns, and compares what
// opens() reports with the table or the caption. Findings are gathered in lists and checked after
// the walk, so one run names all the components that fail; only a button that is missing, hidden
// or wrongly disabled stops the test at once.
TEST_P(MenuWalk, EveryButtonAndItemOpensItsWindowOrIsListedAsNotBuiltYet)
{
    // editionName() is the name generator of the test suite and takes gtest's parameter info, so
    // one is built here from the parameter and a dummy index of 0. The result has to equal the
    // strings used in `only`.
    const QString edition = QString::fromStdString(programtest::editionName({GetParam(), 0}));
    // What each list collects: components that open nothing though not listed as missing, listed
    // ones that react, listed ones that are enabled, the names of all that were tried, and those
    // that showed something other than expected.
    QStringList silent, listedButWorking, listedButOffered, walked, wrong;
    QSet<QString> used;
    for (const edition::ModuleButton& b : policy.moduleButtons()) {
        // The button is looked up by its component name and dereferenced in the lines below, so a
        // missing one has to end the test here; an EXPECT would go on into a null pointer.
        QPushButton* button = window->button(b.name);
        ASSERT_NE(button, nullptr) << b.name.toStdString();
        // isHidden() tells whether the button itself is hidden. isVisible() would also be false
        // whenever a parent is not shown, which says nothing about what the edition offers.
        ASSERT_FALSE(button->isHidden()) << b.name.toStdString() << " is not shown";
        // A button of a module that is not built is only checked for being disabled. It is not
        // pressed, does not count as walked and needs no line in kShows; one added for it would be
        // reported as unused.
        if (app::IsNotYetBuilt(b.name, policy.edition())) {
            if (button->isEnabled())
                listedButOffered << b.name;
            continue;
        }
        // The counterpart of the check above: a button that is not on the list of missing modules
        // must be enabled, otherwise the click below would do nothing and the report would blame
        // the window instead of the button.
        ASSERT_TRUE(button->isEnabled()) << b.name.toStdString() << " is not offered";
        QString what;
        QStringList shown;
        // opens() runs the action and tells whether anything came of it. `what` describes the
        // outcome for the failure messages, while `shown` receives the separate parts that
        // checkShown joins and compares. A button belongs to no menu, hence the empty string where
        // the items below pass theirs.
        const bool did = opens([&] { window->clickButton(b.name); }, QString(), b.name, what, true, nullptr, &shown);
        walked << b.name;
        // Runs whatever `did` says. If nothing was shown, the joined text is empty and cannot
        // contain a caption or table text, so the component is named among the wrong ones as well
        // as the silent ones.
        checkShown(edition, b.name, b.caption, shown, wrong, used);
        if (!did && !app::IsNotYetBuilt(b.name, policy.edition()))
            silent << b.name + QStringLiteral(" \"") + b.caption + QStringLiteral("\" (") + what + u')';
        if (did && app::IsNotYetBuilt(b.name, policy.edition()))
            listedButWorking << b.name + QStringLiteral(" (") + what + u')';
    }
    // What the list holds is offered nowhere: disabled in the menus.
    for (const edition::MenuItem& m : policy.menuItems())
        if (app::IsNotYetBuilt(m.name, policy.edition()) && item(m.name) && item(m.name)->isEnabled())
            listedButOffered << m.menu + u'/' + m.name;
    // Unlike the buttons, an item on the list of missing modules is triggered too if leaves()
    // returns it. That is how one that works despite being listed is found, which tells the
    // maintainer to take it off the list.
    for (const edition::MenuItem* m : leaves()) {
        QString what;
        QStringList shown;
        // item() can return null, as the loop above allows for; here it is dereferenced directly,
        // so leaves() has to return just those entries for which the window has an action.
        const bool did = opens([&] { item(m->name)->trigger(); }, m->menu, m->name, what, true, nullptr, &shown);
        walked << m->name;
        // What a missing module shows is not compared, because it is expected to show nothing and
        // its caption could not be found.
        if (!app::IsNotYetBuilt(m->name, policy.edition()))
            checkShown(edition, m->name, m->caption, shown, wrong, used);
        // For an item the menu name is put before the component name, since the component name
        // alone does not tell where in the program to look for it.
        if (!did && !app::IsNotYetBuilt(m->name, policy.edition()))
            silent << m->menu + u'/' + m->name + QStringLiteral(" \"") + m->caption + QStringLiteral("\" (") + what
                    + u')';
        // Holds the list of missing modules to the truth from the other side: an entry that stays
        // on it after its module has been built makes the test fail.
        if (did && app::IsNotYetBuilt(m->name, policy.edition()))
            listedButWorking << m->name + QStringLiteral(" (") + what + u')';
    }
    settle();
    EXPECT_TRUE(silent.isEmpty()) << "open nothing and are not listed:\n  "
                                  << silent.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(listedButWorking.isEmpty()) << "listed as not built but they work:\n  "
                                            << listedButWorking.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(listedButOffered.isEmpty()) << "listed as not built but enabled:\n  "
                                            << listedButOffered.join(QStringLiteral("\n  ")).toStdString();
    // Guards against a walk that went nowhere. With no buttons and no items the lists above would
    // all be empty and their checks would pass, so at least 101 components must have been tried.
    EXPECT_GT(walked.size(), 100);
    EXPECT_TRUE(wrong.isEmpty()) << wrong.size() << " show something other than what they name:\n  "
                                 << wrong.join(QStringLiteral("\n  ")).toStdString();
    // Every line of the list is one a user meets in the edition it names.
    QStringList unused;
    // Looks for table lines that matched nothing, such as one whose component was renamed or is no
    // longer reachable. Without this, dead lines would pile up in the table unnoticed.
    for (const Shows& s : kShows) {
        // Has to be put together exactly as in checkShown; a different separator or order would
        // make every line look unused.
        const QString key = QLatin1String(s.component) + u'|' + QLatin1String(s.only);
        // Lines naming the other edition are left out, since they cannot be met in this run. The
        // line of sqlupit1 for Standard is thus checked in the Standard run and ignored in the
        // ProgramBudget run.
        if ((!*s.only || QLatin1String(s.only) == edition) && !used.contains(key))
            unused << key;
    }
    EXPECT_TRUE(unused.isEmpty()) << "lines of no item of this edition: " << unused.join(u", "_s).toStdString();
}

/// Decimal columns that are no amounts, by name: rates and percentages,
/// coefficients, exchange rates, quantities and hours.
const QStringList kNotAmounts = {
    // rates and percentages
    u"PorezDohodakProc"_s, u"NetoProc"_s, u"PorezUslugeProc"_s, u"PorezFondZaradaProc"_s, u"DoprinosPIOProc"_s,
    u"Procenat"_s, u"dblProcenat"_s, u"dblStopaZdrZap"_s, u"dblStopaZdrPosl"_s, u"dblStopaPorez"_s,
    u"dblStopaPIOZap"_s, u"dblStopaPIOPosl"_s, u"dblStopaNezapZap"_s, u"dblStopaNezapPosl"_s,
    // coefficients and shares
    u"dblKoef"_s, u"dblKoefDin"_s, u"dblKoefDev"_s, u"dblKoefDev2"_s, u"dblMRKoef"_s, u"dblBolovanjeKoef"_s,
    // exchange rates
    u"Kurs"_s, u"kurs"_s, u"Kurs2"_s, u"kurs3"_s, u"kurs4"_s, u"dblKurs"_s, u"KursValute"_s, u"Kurs1Akont"_s,
    u"Kurs2Akont"_s, u"Kurs1Zatv"_s, u"Kurs2Zatv"_s, u"DnevnicaAkontKurs"_s, u"PrevozAkontKurs"_s,
    u"SmestajRacunAkontKurs"_s, u"SmestajBezRacunaAkontKurs"_s,
    // quantities and hours
    u"Kolicina"_s, u"KolicinaIznos"_s, u"dblBRSatiKojeJeRadio"_s, u"dblBolovanjeBrSati"_s,
};

// Every grid of every window shows its amounts as amounts ("1.000,00"), and
// a column of what the window's form shows is headed as the form labels it;
// a code list shows only what its card shows.
TEST_P(MenuWalk, EveryGridShowsAmountsAsAmountsAndItsFormsCaptions)
{
    // Three separate findings for a column: an amount without the amount format, a heading that
    // differs from the form's label, and a code list column that its card does not label. One
    // column can be in more than one list.
    QStringList raw, captions, foreign;
    for (const Opener& o : openers()) {
        // One opener can yield several windows, and each is checked by itself. The window title
        // goes into the text of the finding next to the opener's name to tell them apart.
        for (QWidget* w : reopen(o)) {
            const QString where = o.name + u" \""_s + w->windowTitle() + u"\" "_s;
            // inherits() compares class names as the meta-object system records them, so the
            // namespace has to be written out. It also holds for classes derived from these two,
            // and needs no header of theirs, but a renamed class would silently stop being treated
            // as a code list.
            const bool codeList = w->inherits("codelists::TUniver1F") || w->inherits("codelists::TUniver2F");
            for (const ShownColumn& c : shownColumns(w)) {
                // A column without a field behind it has no type, format or field name to check
                // and is skipped.
                const db::Field* f = c.field;
                if (!f)
                    continue;
                // Only the last part of the grid's path is kept: "a/b/Grid" gives "Grid", and a
                // name without a slash stays whole.
                const QString column = where + c.grid.section(u'/', -1) + u'.' + f->name() + u" \""_s + c.header + u'"';
                // Only fields of type Float are taken for amounts, so whole numbers, dates and
                // texts are not checked here. A new decimal field must either get the kAmount
                // format or be added to kNotAmounts; names are compared there without regard to
                // case.
                if (f->type() == db::FieldType::Float && f->displayFormat != db::format::kAmount
                    && !kNotAmounts.contains(f->name(), Qt::CaseInsensitive))
                    raw << column;
                // The whole heading has to equal the whole label, but both go through plain(), so
                // "IZNOS" and "Iznos" agree while "Iznos" and "Iznos din" do not. A column with no
                // label has nothing to be compared with and is left to the next check.
                if (!c.label.isEmpty() && plain(c.header) != plain(c.label))
                    captions << column + u", labelled \""_s + c.label + u'"';
                // Applies just where the previous check could not: the label is empty. For windows
                // that are not code lists a column without a label is accepted, as it is where
                // `card` is not set.
                if (codeList && c.card && c.label.isEmpty())
                    foreign << column;
            }
        }
    }
    settle();
    // The same column can be met more than once. Duplicates go before the sizes are printed, so
    // that the counts in the messages are of different columns. Each text starts with the opener's
    // name, so a column reached through two openers of different names still counts twice.
    raw.removeDuplicates();
    captions.removeDuplicates();
    foreign.removeDuplicates();
    EXPECT_TRUE(raw.isEmpty()) << raw.size() << " amount columns show raw numbers:\n  "
                               << raw.join(u"\n  "_s).toStdString();
    EXPECT_TRUE(captions.isEmpty()) << captions.size() << " columns are headed otherwise than their form labels them:\n  "
                                    << captions.join(u"\n  "_s).toStdString();
    EXPECT_TRUE(foreign.isEmpty()) << foreign.size() << " columns of code lists are not on their card:\n  "
                                   << foreign.join(u"\n  "_s).toStdString();
}

// The items each edition hides in its menus (a submenu hides what it holds):
// {component, caption, the one edition that hides it, or both}.
struct Hidden {
    // The component name by which the action is looked up. It is also what the search through the
    // parents compares, so naming a submenu here covers all that lies in it, and its items need no
    // lines of their own.
    const char* component;
    // Has to equal the text of the action character for character, unlike the captions in the walk
    // above, which are compared loosely.
    const char* caption;
    // Names the edition that hides the item, which is the reverse of `only` in Shows, where it
    // names the edition that shows it. sqlupit1 therefore has "ProgramBudget" here and "Standard"
    // there.
    const char* only = "";
};

// clang-format off
const Hidden kHidden[] = {
    {"Finansijskiizvestaji1", "Finansijski izvestaji"},
    {"Sifarnici1", "Sifarnici"},
    {"Pomocnisifarnici1", "Pomocni sifarnici"},
    {"Servisprograma1", "Servis programa"},
    {"Odobrenja3", "Odobrenja"},
    {"Sifarnici2", "Sifarnici"},
    {"Pomocnisifarnici2", "Pomocni sifarnici"},
    {"Servisprograma2", "Servis programa"},
    {"Sifarnici4", "Sifarnici"},
    {"Pomocnisifarnici3", "Pomocni sifarnici"},
    {"Servisprograma3", "Servis programa"},
    {"Sifarnici5", "Sifarnici"},
    {"Pomocnisifarnici4", "Pomocni sifarnici"},
    {"Servisprograma4", "Servis programa"},
    {"Izvestaji21", "Izvestaji2"},
    {"Virmani1", "Virmani"},
    {"Virmani2", "Virmani"},
    {"Virmani3", "Virmani"},
    {"Sektor1", "Sektor", "ProgramBudget"},
    {"Ciljeviiindikatori1", "Ciljevi i indikatori", "ProgramBudget"},
    {"Zadaciivezasaplanomnabavki1", "Zadaci i veza sa planom nabavki", "ProgramBudget"},
    {"Pristupiadministrator1", "Pristupi administrator"},
    {"Direktanpristupbazamapodataka1", "Direktan pristup bazama podataka"},
    {"sqlupit1", "sql upit", "ProgramBudget"},
    {"Ispravkakvotadupliranjekoddnevnica1", "Ispravka kvota (dupliranje kod dnevnica)", "ProgramBudget"},
    {"Ispravkadeviznezaradeknjizenje1", "Ispravka devizne zarade knjizenje"},
    {"Deviznednevnicekojeimajuveciiznosakontacijeodkonacnogobr1", "Devizne dnevnice koje imaju veci iznos akontacije od konacnog obr", "ProgramBudget"},
    {"Halvoren1", "Halvoren", "ProgramBudget"},
    {"Direkcijazadirekciju1", "Uvoz analitika", "ProgramBudget"},
    {"Direkcijazadirekciju21", "Uvoz stavki glavne knjige", "ProgramBudget"},
    {"Shema1", "Tabelarni prikaz korespodentnih konta (rashodi)"},
    {"abelarniprikazkorespodentnihkontaprihodi1", "Tabelarni prikaz korespodentnih konta (prihodi)"},
    {"Zahtevzaplacanjebezpreuzeteobavezetemp1", "Zahtev za placanje bez preuzete obaveze - temp"},
    {"Zahtevzaplacanjesapreuzetomobavezomtemp1", "Zahtev za placanje sa preuzetom obavezom - temp"},
    {"Zahtevzapreuzimanjeobavezetemp1", "Zahtev za preuzimanje obaveze - temp"},
    {"Zahtevzaplacanjebezpreuzeteobavezeprivremenizahtevi1", "Zahtev za placanje bez preuzete obaveze - privremeni zahtevi"},
    {"Popravkaaproprijacija1", "Popravka aproprijacija", "ProgramBudget"},
    {"Prilog15", "Zahtev za placanje bez preuzete obaveze"},
    {"Prilog34", "Zahtev za transfer sredstava"},
    {"Preknjizavanje1", "Preknjizavanje"},
    {"Zatvaranjeklasa4i72", "Zatvaranje klasa 4 i 7"},
    {"Zatvaranjeklasa56892", "Zatvaranje klasa 5,6,8,9"},
    {"Zatvaranjeklasa01232", "Zatvaranje klasa 0,1,2,3"},
    {"Pocetnostanje2", "Pocetno stanje"},
    {"Uvozpodatakazapocetnostanje2", "Uvoz podataka (preuzimanje obaveze - monasi)"},
    {"UvozpodatakaXMLpofunkcionalnojklasifikaciji1", "Uvoz podataka - XML (po funkcionalnoj klasifikaciji)"},
    {"Obrazacbroj51", "Izvestaj o izvrsenju budzeta (Obrazac broj 5)", "ProgramBudget"},
    {"KonsolidacijaTesmara1", "Konsolidacija Tesmara"},
    {"make30001", "make 3000"},
    {"Razlikeposlekonsolidacijedirektnogkorisnika1", "Izvestaj o transferima po indirektnim korisnicima (iz zahteva za transfer sredstava)"},
    {"Sravnjivanje2", "Generisanje zahteva"},
    {"Placanje2", "Knjizenje"},
    {"Uvozlicanacionalnapriznanja1", "Uvoz lica nacionalna priznanja"},
    {"Generisanjezahteva1", "Generisanje zahteva"},
    {"Placanje3", "Knjizenje"},
    {"Generisanjezahteva2", "Generisanje zahteva"},
    {"Placanje4", "Knjizenje"},
    {"Potvrdaoplacenomporezupoodbitku1", "Potvrda o placenom porezu po odbitku", "ProgramBudget"},
    {"Automatskaknjizenja1", "Automatska knjizenja"},
    {"MenuItem205", "Vrste analitika"},
    {"EksportPopisracunaizjavnogsektora1", "Eksport racuna: Iz javnog sektora", "ProgramBudget"},
};
// clang-format on

// The menus hide exactly the items of the table above, with what their
// submenus hold; every other item is there to be seen.
TEST_P(MenuWalk, EachEditionHidesItsOwnItemsAndShowsTheRest)
{
    const QString edition = QString::fromStdString(programtest::editionName({GetParam(), 0}));
    // The names this edition hides, taken from the table; all later decisions rest on this set and
    // not on the table itself.
    QSet<QString> hides;
    QStringList unknown;
    for (const Hidden& h : kHidden) {
        // A line for the other edition is dropped altogether: its item must then be visible in
        // this run, unless it lies in a submenu that is hidden here.
        if (*h.only && QLatin1String(h.only) != edition)
            continue;
        const QString name = QString::fromUtf8(h.component);
        // Added before the item is looked up, so a line with a wrong caption still counts as
        // hiding its item and causes one failure instead of two.
        hides << name;
        const QAction* a = item(name);
        // Checks the table itself. The caption is there to prove that the component name means the
        // item the line's writer had in mind, as names like MenuItem205 do not tell by themselves.
        if (!a || a->text() != QString::fromUtf8(h.caption))
            unknown << name + u" \""_s + QString::fromUtf8(h.caption) + u"\": "_s
                    + (a ? u"captioned \""_s + a->text() + u'"' : u"no such item"_s);
    }
    EXPECT_TRUE(unknown.isEmpty()) << "lines of the table naming no item of the menus:\n  "
                                   << unknown.join(u"\n  "_s).toStdString();
    // Whether the table hides `m` or a submenu it lies in.
    const auto inHidden = [&](const edition::MenuItem& m) {
        // Climbs from the item to the submenu that holds it, then to that one's holder, until a
        // hidden name is found or there is no parent left. For an item lying directly in
        // Sifarnici1 the first round finds nothing and the second finds Sifarnici1 in the set. The
        // chain of parents must not loop, or this would not end.
        for (const edition::MenuItem* at = &m; at;) {
            if (hides.contains(at->name))
                return true;
            // Stays null for an item at the top level, whose parent name is empty, and also when
            // no entry of that name is found; either way the climb ends and the item counts as not
            // hidden.
            const edition::MenuItem* parent = nullptr;
            // The parent is looked up by name within the same menu, so an entry of that name in
            // another menu is not mistaken for it.
            for (const edition::MenuItem& p : policy.menuItems())
                if (!at->parent.isEmpty() && p.menu == at->menu && p.name == at->parent)
                    parent = &p;
            at = parent;
        }
        return false;
    };
    QStringList shownButHidden, hiddenButShown, missing;
    int shown = 0;
    for (const edition::MenuItem& m : policy.menuItems()) {
        // Entries captioned "-" carry no text a user could miss, so they are neither compared nor
        // counted.
        if (m.caption == u"-"_s)
            continue;
        // An entry without an action cannot be asked whether it is visible. It is reported as
        // missing and left out of both comparisons, which would otherwise blame the table for it.
        if (!item(m.name)) {
            missing << m.menu + u'/' + m.name;
            continue;
        }
        // The parents have to count here because inHidden() climbs them too. An item may be
        // visible in itself while its submenu is hidden; looking at the item alone would then
        // report it as shown against the table.
        const bool seen = visibleWithItsParents(m);
        // Adds 1 for a visible item and 0 for another one.
        shown += seen;
        // With the next check this demands that each item be visible exactly when neither it nor a
        // submenu above it is in the table. This one finds items that a line should have hidden;
        // the next one finds items hidden without any line.
        if (seen && inHidden(m))
            shownButHidden << m.menu + u'/' + m.name + u" \""_s + m.caption + u'"';
        if (!seen && !inHidden(m))
            hiddenButShown << m.menu + u'/' + m.name + u" \""_s + m.caption + u'"';
    }
    EXPECT_TRUE(missing.isEmpty()) << "no item for: " << missing.join(u", "_s).toStdString();
    EXPECT_TRUE(shownButHidden.isEmpty()) << "shown, but the edition hides them:\n  "
                                          << shownButHidden.join(u"\n  "_s).toStdString();
    EXPECT_TRUE(hiddenButShown.isEmpty()) << "hidden, but the edition shows them:\n  "
                                          << hiddenButShown.join(u"\n  "_s).toStdString();
    // Keeps the test from passing on empty or nearly empty menus, where there would be little to
    // compare.
    EXPECT_GT(shown, 200);
}

// Every button a report window offers does something when pressed: a
// report, a workbook, a file, a question, a window or a named refusal (a
// report with nothing chosen to print says so); the buttons of reports not
// built yet are not offered.
TEST_P(MenuWalk, EveryButtonOfAReportWindowDoesSomething)
{
    QStringList silent;
    int pressed = 0;
    // Goes through all the items and not just those known to open reports, since the kind of
    // window is known only once it is open. Reports added later are thereby included without a
    // change here.
    for (const edition::MenuItem* m : leaves()) {
        settle();
        window->SwitchModule(nullptr, window->menu(m->menu));
        {
            // The prompter lives only inside this block, while the item is triggered and the
            // pending events run. It is gone before the buttons are pressed, which is left to
            // opens().
            CautiousPrompter quiet;
            item(m->name)->trigger();
            // Lets queued events run so that the new window can be there and active before it is
            // asked for below.
            QCoreApplication::processEvents();
        }
        // Null when no window of the MDI area is active, for instance after an item that only
        // shows a message; the cast below is then skipped and the item passed over.
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        // The cast gives null for a window of another class, so items that open code lists or
        // entry forms are passed over as well.
        auto* report = sub ? qobject_cast<ledger::TIzvestajF*>(sub->widget()) : nullptr;
        if (!report)
            continue;
        // The buttons are chosen before the first one is pressed, so what a press enables,
        // disables or hides does not change which buttons are tried. Disabled ones are left out,
        // and so is BitBtn6. The rest must carry a true `printsReport` property or be the Excel
        // button; a button without the property reads as false.
        QList<QPushButton*> buttons;
        for (QPushButton* b : report->findChildren<QPushButton*>())
            if (b->isVisibleTo(report) && b->isEnabled() && b->objectName() != QStringLiteral("BitBtn6")
                && (b->property("printsReport").toBool() || b == report->excelButton()))
                buttons << b;
        // The pointers are taken once and used after each press, also for the failure text, so the
        // report window has to stay alive until its last button has been tried.
        for (QPushButton* b : buttons) {
            // Item, report caption and button name together, because the same button name can
            // occur in many report windows and the button alone would not lead to the failing one.
            const QString name = m->name + u'/' + report->caption() + u'/' + b->objectName();
            QString what;
            ++pressed;
            // Only whether something happened counts here. What appeared is not collected or
            // compared, unlike in the walk over the menus.
            const bool did = opens([b] { b->click(); }, QString(), name, what, false);
            if (!did)
                silent << name + QStringLiteral(" \"") + b->text() + QStringLiteral("\" (") + what + u')';
        }
    }
    settle();
    EXPECT_TRUE(silent.isEmpty()) << "do nothing when pressed:\n  " << silent.join(QStringLiteral("\n  ")).toStdString();
    // Items that open no report window are passed over without a word, so a run in which none
    // opened would press nothing and find nothing wrong. At least 11 presses are required to rule
    // that out.
    EXPECT_GT(pressed, 10);
}

// Runs each TEST_P of MenuWalk once for each edition. The generator's result becomes the suffix of
// the test name and is also the string the tables' `only` is compared with, so renaming an edition
// there means changing the tables too.
INSTANTIATE_TEST_SUITE_P(BothEditions, MenuWalk,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

// Every listed component is one a user meets in at least one edition, and
// the README names exactly the listed modules.
TEST(NotYetBuilt, NamesRealComponentsAndMatchesTheReadme)
{
    // The component names of both editions together, since a listed component need only exist in
    // one of them. The policies are asked directly, so this test needs no window.
    QSet<QString> known;
    for (core::Edition e : {core::Edition::ProgramBudget, core::Edition::Standard}) {
        const edition::Policy policy(e);
        for (const edition::ModuleButton& b : policy.moduleButtons())
            known.insert(b.name);
        for (const edition::MenuItem& m : policy.menuItems())
            known.insert(m.name);
    }
    QStringList modules;
    for (const app::PendingModule& m : app::NotYetBuilt()) {
        // Each module may have one entry only. All components waiting for it belong in that entry,
        // or the README line would have to name it twice.
        EXPECT_FALSE(modules.contains(m.module)) << m.module.toStdString() << " twice";
        // The order of the list is kept, because the README is compared with it in order at the
        // end.
        modules << m.module;
        // The general component list must not be empty, even when the module also has components
        // for the ProgramBudget edition alone.
        EXPECT_FALSE(m.components.isEmpty()) << m.module.toStdString();
        // Both component lists are checked together. A name with a dot in it is accepted without
        // being looked up, as `known` holds just module buttons and menu items.
        for (const QString& c : m.components + m.programBudgetComponents)
            EXPECT_TRUE(known.contains(c) || c.contains(u'.')) << c.toStdString() << " is no component";
    }

    QFile readme(testutil::testFile(QStringLiteral("../README.md")));
    // Must stop the test: an unreadable file would give an empty text without the line, and with
    // no module missing that would pass as correct.
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly)) << readme.fileName().toStdString();
    const QString text = QString::fromUtf8(readme.readAll());
    // With the multiline option ^ and $ match at each line and not just at the ends of the whole
    // text. The last dot of the line is left out of the captured group, so "- Modules not there
    // yet: A, B." yields "A, B".
    static const QRegularExpression line(QStringLiteral("^- Modules not there yet: (.*)\\.$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(text);
    // With nothing left to build the line has to be gone from the README altogether; keeping it
    // with other words after the colon would fail here.
    if (modules.isEmpty()) {
        EXPECT_FALSE(match.hasMatch()) << "every module is built: the README names none as not there yet";
        return;
    }
    ASSERT_TRUE(match.hasMatch()) << "the README has no line \"- Modules not there yet: ...\"";
    // Splits at a comma with one space, so "A, B" gives two names. A module name must therefore
    // not contain that pair of characters itself, and the README line has to stay on one line.
    QStringList named = match.captured(1).split(QStringLiteral(", "));
    // Compares the lists as a whole: the same names, spelled alike and in the same order as in the
    // program.
    EXPECT_EQ(named, modules);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
