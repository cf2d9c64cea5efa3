/*
 * Looks up a numbered text and shows it in a message box. The constant table is turned, on first
 * use, into one map per edition, and a file-wide edition variable picks the map for callers that
 * name no edition. Above the lookup stands a chain of overloads: no field becomes an empty field,
 * a field becomes a list of at most one, and the list form builds the text and opens the box, so
 * the wording and button rules live in one place. Until the edition is set, lookups use the
 * program-budget texts.
 */
#include "shell/MessageCatalogue.h"

#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"

namespace shell {

namespace {

// One row of the constant table. The row points at a string literal, which lives as long as the
// program, so it needs no construction or clean-up; the QString copies are made when the maps are
// built.
struct Entry {
    // The key of the map. Rows may stand in any order because the map sorts them, but a number
    // must appear only once: on a repeat, emplace keeps the earlier row and silently drops the
    // later one.
    int code;
    // Zero-terminated UTF-16, so letters such as š and ž reach the QString without depending on a
    // narrow string encoding. A zero character inside a text would cut it off there.
    const char16_t* text;
};

// Texts exactly as the program has always shown them (spelling included).
constexpr Entry kEntries[] = {
        {1000, u"Greska pri kopiranju fajla."},
        {1001, u"Opcija Local Share je iskljucena. Ukoliko je ne ukljucite, moze doci do gubitka intgriteta Vasih podataka. Da li zelite da ukljucite Local Share opciju?"},
        {1003, u"Program nije u mogucnosti da pronadje baze podataka. Da li zelite da ih Vi nadjete?"},
        {1005, u"Pri pamcenju podataka (verovatno zbog nepravlinog unosenja), doslo je do greska. Da li zelite da program ukloni gresku?"},
        {1006, u"Brisanjem trajno gubite podatke koje ste oznacili. Da li zelite da nastavite?"},
        {1007, u"Izabrali ste prepis trenutnih podataka. Ova operacija moze dovesti do gubitka podataka. Radi vase sigurnosti, pre operacije ce se izvrsiti sigurnosno arhiviranje podataka. Da li zelite da nastavite?"},
        {1008, u"Ovo je poslednja opomena. Naredili ste prepis podataka. Nakon izvrsene ove naredbe necete moci da nastavtite koriscenje programa (moracete ponovo da startate program). Da li zelite da nastavite?"},
        {1009, u"Uspesno ste promenili sifru."},
        {1010, u"Nije dozvoljeno brisanje ovog zapisa."},
        {1011, u"Nije preporucljivo da menjate (brisete) stare kurseve, jer se isti koriste. Ukoliko zelite da evidentirate promenu kursa, ubacite novi kurs sa mladjim datumom. Da li zelite da nastavite sa promenom (brisanjem)?"},
        {1012, u"Pre unosa kursa morate uneti valutu."},
        {1013, u"Preporucljivo je da u novo-napravljenom radnom nalogu proverite prodajnu cenu artikla i nabavne cene materijala. Ukoliko postoji potreba, unesite zeljene troskove i usluge kako bi upisana nabavna cena artikla odgovarala stvarnoj nabavnoj vrednosti istog."},
        {1014, u"Preporucljivo je da proverite ispravnost novo-napravljenog veleprodajnog racuna."},
        {1015, u"Konstante za obracun licnih dohodaka, za ovaj mesec, su vec unete. Da li zelite da ih prepisete?"},
        {1016, u"Da li zelite da zakljucate nalog?"},
        {1017, u"Da li zelite da iskontirate nalog?"},
        {1018, u"Ovom operacijom kontirate celokupan nalog.\r\nDa li ste sigurni?"},
        {1019, u"Da li zelite da izvrsite knjizenje naloga?"},
        {1020, u"Trenutno je u toku izmena dozvola za autentifikaciju.\r\nProbajte kasnije!"},
        {1021, u"Sifra je duplirana. Da li zelite da program izabere prvu slobodnu sifru?"},
        {1022, u"Morate da izaberete barem jednu grupu da bi se formirao izvestaj"},
        {1023, u"Izabrana transakcija je iskontirana, izmene nisu dozvoljene.\r\nJedino je omogucen pregled."},
        {1024, u"Da li zelite da iskontirate transakciju?"},
        {1025, u"Da li zelite da izvrsite odobrenje zahteva?"},
        {1026, u"Da li zelite da dodelite predefinisane zabrane za izabranu rolu?"},
        {1027, u"Maksimalan broj grupa koje mozete da izaberete je 4."},
        {1028, u"Ovi podaci se brisu samo u izuzetnim slucajevima.\r\n Proverite da na nekom drugom racunaru nije ulogovan korisnik sa istim korisnickim imenom.\r\nDa li zelite da nastavite?"},
        {1029, u"Na ovoj funkcionalnoj klasifikaciji se nalaze prvobitne aproprijacije i kvote.\r\nBrisanjem trajno gubite podatke vezane za aproprijacije i kvote vezane za izabranu funkc. klasifikaciju.\r\nDa li zelite da nastavite?"},
        {1030, u"Izabrali ste da generisete prvobitne aproprijacije i kvote za izabranu funkc. klasifikaciju.\r\nDa li zelite da nastavite?"},
        {1031, u"Ovaj zahtev nema proknjizenju obavezu kroz meni [Odobrenja -> Zahtev za preuzimanje obaveze].\r\nDa li zelite da nastavite?"},
        {1032, u"Da li ste sigurni da želite da obrišete vezu svih lica sa izabranom vrstom ugovora?"},
        {1033, u"U slučaju da obrišete zahtev za plaćanje sa preuzetom obavezom, ostaće da 'visi' preuzeta obaveza. Brisanjem trajno gubite podatke koje ste oznacili. Da li zelite da nastavite?"},
        {1034, u"Da li ste sigurni da želite da obrišete vezu svih lica sa deviznim zaradama?"},
        {1035, u"U okviru ovog plana su vec odabrane programske aktivnosti i projekti, za dodavanje novih programskih aktivnosti i projekata morate kliknuti na dugme Dodaj programsku aktivnost ili projekat."},
        {2000, u"Zbog nepoznate greske, program nije u mogucnosti da zapamti unete podatke."},
        {2002, u"Neka od baza, neophodnih za startovanje programa, nije uspesno aktivirana. Program ne moze da nastavi sa radom."},
        {2003, u"Nije dozvoljeno brisanje trenutno aktivne godine."},
        {2004, u"Nije dozvoljeno brisanje trenutno aktivne firme."},
        {2005, u"Program nije u mogucnosti da otvori novu firmu."},
        {2006, u"Program nije u mogucnosti da otvori novu godinu."},
        {2007, u"Put koji ste uneli nije ispravan."},
        {2008, u"Niste autorizovani za manjanje ovog podataka. Ukoliko mislite da je u pitajnu greska u autorizaciji, obratite se administratoru programa."},
        {2009, u"Sifra NIJE promenjena!"},
        {2010, u"Program, bez autorizacije, nije u mogucnosti da izvrsi trazenu operaciju."},
        {2011, u"Ne mozete da brisete podatke iz prazne baze podataka."},
        {2012, u"Ukoliko ste oznacili da je konto devizni, morate uneti valutu, kurs i datum kursa."},
        {2013, u"Valuta, koju zelite da obrisete, se koristi u kontnom planu. Brisanje nije izvrseno."},
        {2014, u"Postoje zaposleni koji su oznaceni da rade na ovom radnom mestu. Brisanje nije izvrseno."},
        {2015, u"Neko od neophodnih polja je ostalo nepopunjeno. Korektno popunite sva neophodna polja, pa tek onda zapamtite zapis."},
        {2016, u"Ne postoji odgovarajuci sinteticki konto, koji bi odgovarao kontu koji zelite da unesete. Pamcenje zapisa nije izvrseno."},
        {2017, u"Datume koje ste uneli, neispunjavaju potrebne uslove. Pamcenje zapida nije izvrseno."},
        {2018, u"Konto koji zelite da obrisete ime podkonta. Brisanje nije izvrseno"},
        {2019, u"Konto koji je manji od sestocigrenog mora biti sinteticki."},
        {2020, u"Porez, koji zelite da obrisete, se koristi u klasifikaciji proizvoda i materijala ili u popisu usluga. Brisanje nije izvrseno."},
        {2021, u"Poslovnog parntera, koga zelite da obrisete, se koristi u ulaznim fakturama. Brisanje nije izvrseno."},
        {2022, u"Valuta, koju zelite da obrisete, se koristi u ulaznim fakturama. Brisanje nije izvrseno."},
        {2023, u"Jedinica mere, koju zelite da obrisete, se koristi u popisu materijala i proizvoda ili u popisu usluga. Brisanje nije izvrseno."},
        {2024, u"Klasa, koju zelite da obrisete, se koristi u popisu materijala i proizvoda. Brisanje nije izvrseno."},
        {2025, u"Pravno lice, kojeg ste zelite da obrisete, se koristi u popisu materijala i proizvoda. Brisanje nije izvrseno."},
        {2026, u"Ulazna faktura koju izabrali nije ispravna ili su baze podataka pokvarene. Operacija nije izvrsena."},
        {2027, u"Nemate dovoljno robe u magacinu. Operacija nije izvrsena."},
        {2028, u"Artikl (odnosno uslugu), koju zelite da obrisete, se koristi u robno-materijalnom knjigovodstvu. Brisanje nije izvrseno."},
        {2029, u"Artikl (odnosno uslugu), koju zelite da obrisete, se koristi u prizvodnji. Brisanje nije izvrseno."},
        {2030, u"Artikl (odnosno uslugu), koju zelite da obrisete, se koristi u ulaznim fakturama. Brisanje nije izvrseno."},
        {2031, u"Radnu jedinicu, koju zelite da obrisete, se koristi u robno-materijalnom knjigovodstvu. Brisanje nije izvrseno."},
        {2032, u"Ova ulazna faktura je razduzena u robno-materijalnom knjigovodstvu. Brisanje nije izvrseno."},
        {2033, u"Klasa, koju zelite da obrisete, se koristi u popisu usluga. Brisanje nije izvrseno."},
        {2034, u"Radnu jedinicu, koju zelite da obrisete, se koristi u proizvodnji. Brisanje nije izvrseno."},
        {2035, u"U radnom nalogu mozete imati jedan gotov proizvod i proizvoljan broj repro-materijala po jednom radnom nalogu. Operacija nije izvrsena."},
        {2036, u"Nije dozvoljeno menjati, odnosno brisati, stornirani dokument. Operacija nije izvrsena."},
        {2037, u"Nije dozvoljena izmena (brisanje) ulaznih medjumagainskih naloga. Izmenom (brisanjem) izlaznih, ujedno birsete i izlazne medjumagaccinske naloge. Operacije nije izvrsena."},
        {2038, u"Nije dozvoljena izmena (brisanje) proknjizenih racuna. Operacija nije izvrsena."},
        {2039, u"Ovaj radni nalog je zaduzio (razduzio) repro-meterijal (gotov proizvod). Operazija nije izvrsena."},
        {2040, u"Radni nalog povezan sa ovom internom otpremnicom je razduzio gotov proizvod (repro-meterijal). Pre brisanje ove interne otpremnice, morate izbrisati odgovarajucu internu prijemnicu. Operacija nije izvrsena."},
        {2041, u"Pre unosenja troskova za stavku, morate zapamtiti istu. Operacija nije izvrsena."},
        {2042, u"Nije dozvoljena izmena (brisanje) ovog zapisa. Operacija nije izvrsena."},
        {2043, u"Suma, koju ste uneli, nije validna za obe stavke. Operacija nije izvrsena."},
        {2044, u"Na konto koji je \"iskljucivo prihodni\", nemozete knjiziti dugovnu stranu. Operacija nije izvrsena."},
        {2045, u"Na konto koji je \"iskljucivo rashodni\", nemozete knjiziti potraznu stranu. Operacija nije izvrsena."},
        {2046, u"Ovo je automatski napravljen dokument. Operacija nije izvrsena."},
        {2047, u"Postoje nerazduzeni racuni u periodu koji ste izabrali. Operacija nije izvrsena."},
        {2048, u"Porez na period, kome pripada datum na racunu, je ve obracunat. Operacija nije izvrsena."},
        {2049, u"Nije moguec vracanje ovog dokumenta u ne-stornirano stanje. Operacija nije izvrsena."},
        {2050, u"Niste autorizovani za pritup ovoj bazi. Pravo pristupa ovoj bazi ima samo supervisor!"},
        {2051, u"Neki od racuna nije prenes zbog nedostatka robe. Operacija nije kompletno izvrsena."},
        {2052, u"Konto, koji zelite da obrisete, se koristi u glavnoj knjizi finansijskog knjigovodstva. Brisanje nije izvrseno."},
        {2053, u"Dokument, koji zelite da obrisete, se koristi u glavnoj knjizi finansijskog knjigovodstva. Brisanje nije izvrseno."},
        {2054, u"Poslovni partner, koji zelite da obrisete, se koristi u glavnoj knjizi finansijskog knjigovodstva. Brisanje nije izvrseno."},
        {2055, u"Poslovni partner, koji zelite da obrisete, se koristi u izlaznim fakturama. Brisanje nije izvrseno."},
        {2056, u"Komercijalista, kojeg zelite da obrisete, se koristi u izlaznim fakturama. Brisanje nije izvrseno."},
        {2057, u"Artikl (odnosno uslugu), koju zelite da obrisete, se koristi u izlaznim fakturama. Brisanje nije izvrseno."},
        {2058, u"Nijedan konto nije selektovan. Operacija nije izvrsena."},
        {2059, u"Datum na ovoj stavci se ne uklapa u datumski interval dnevnika blagajne. Operacija nije izvrsena."},
        {2060, u"Za ovaj mesec obracun je vec izvrsen."},
        {2061, u"Konstante za obracun lickih dohodaka, za prosli mesec, nisu unete. Operacija nije izvrsena."},
        {2062, u"Za izabrani mesec, nisu unete konstante za obracun licnih dohodaka. Operacije nije izvrsena."},
        {2063, u"Nisu uneti podaci koji su neophodni za pravljenje temeljnice. Operacije nije izvrsena."},
        {2064, u"Na osnovu ovog obracuna je napravljen zahtev, tako da je njegova izmena, odnosno brisanje zabranjeno.\r\nAko zelite da obrisete (izmenite) obracun prvo obrisite zahtev iz menija <Generisanje zahteva>.\r\nOperacija nije izvrsena."},
        {2065, u"Niste izabrali vrstu analitike"},
        {2066, u"Na osnovu ovog naloga su generisani virmani, tako da je njegova izmena, odnosno brisanje zabranjeno.\r\nAko zelite da obrisete (izmenite) nalog prvo obrisite virmane.\r\nOperacija nije izvrsena. "},
        {2067, u"Otpisana vrednost ne moze biti manja od trenutne vrednosti osnovnog sredstva\r\nOperacija nije izvrsena. "},
        {2068, u"Polja za vrstu analitike, analitiku ili procenat nisu popunjena.\r\nOperacija nije izvrsena. "},
        {2069, u"Indirektni korisnik nije povezan sa direktnim. Molimo Vas da ispravite gresku.\r\nOperacija nije izvrsena. "},
        {2070, u"Sifra ekonomske klasifikacije nije upisana.\r\nOperacija nije izvrsena. "},
        {2071, u"Ne moze se zakljucavati nalog koji nije ispravan.\r\nOperacija nije izvrsena. "},
        {2072, u"Nalog je vec zakljucan.\r\nOperacija nije izvrsena. "},
        {2073, u"Ne mozete da zakljucavate nalog koji se edituje.\r\nOperacija nije izvrsena. "},
        {2074, u"Nalog je vec iskontiran.\r\nOperacija nije izvrsena. "},
        {2075, u"Stavka je vec iskontirana.\r\nOperacija nije izvrsena. "},
        {2076, u"Nalog je vec proknjizen.\r\nOperacija nije izvrsena. "},
        {2077, u"Nalog je proknjizen. Obrisite prvo nalog za placanje.\r\nOperacija nije izvrsena. "},
        {2078, u"Nalog je zakljucan. Ne mozete da editujete zakljucan nalog.\r\nOperacija nije izvrsena. "},
        {2079, u"Nalog je iskontiran. Ne mozete da editujete iskontiran nalog.\r\nOperacija nije izvrsena. "},
        {2080, u"Sifra izvora finansiranja nije upisana.\r\nOperacija nije izvrsena. "},
        {2081, u"Morate prvo iskontirati sve transakcije, pa tek onda ceo zahtev.\r\nOperacija nije izvrsena. "},
        {2082, u"Da bi kontirali transakciju morate je vezati za odgovarajuca konta.\r\nOperacija nije izvrsena. "},
        {2083, u"Ovaj obracun je vezan za drugu vrstu zahteva.\r\nOperacija nije izvrsena. "},
        {2084, u"Ovaj zahtev je generisan automatski iz menija [ugovori ili fakture], tako da je zabranjeno editovanje ili brisanje.\r\nOperacija nije izvrsena. "},
        {2085, u"Neko od neophodnih polja (obojena ljubicasto) nije popunjeno.\r\nOperacija nije izvrsena. "},
        {2086, u"Ovaj nalog je generisan iz zahteva. Nalog mora biti obrisan iz zahteva.\r\nOperacija nije izvrsena. "},
        {2087, u"Neki od racuna nije pravilno formatiran (Format: 3 cifre - maksimalno 13 cifara - 2 cifre) primer (222-33-22).\r\nOperacija nije izvrsena. "},
        {2088, u"Neki od racuna nije pravilno formatiran.\r\nOperacija nije izvrsena. "},
        {2089, u"Ukupni iznos kolona <U korist> i na <Na teret> mora biti isti.\r\nOperacija nije izvrsena. "},
};

// The edition whose catalogue the program shows; its start-up sets it once.
core::Edition shownEdition = core::Edition::ProgramBudget;

} // namespace

// Returns one of two maps that are built together on the first call, whichever edition is asked
// for, and are not changed afterwards. Callers may therefore hold on to the reference while the
// program runs. C++ runs the initialisation of these statics once, even when several threads
// arrive first at the same time.
const std::map<int, QString>& MessageCatalogue(core::Edition edition)
{
    // Both editions are filled from the same table, so a new row reaches both of them unless it is
    // erased here the way 1035 is.
    static const auto build = [](bool programBudget) {
        std::map<int, QString> m;
        for (const Entry& e : kEntries)
            m.emplace(e.code, QString::fromUtf16(e.text));
        // Only the program-budget edition has plans with program activities.
        if (!programBudget)
            m.erase(1035);
        return m;
    };
    static const std::map<int, QString> programBudget = build(true);
    static const std::map<int, QString> standard = build(false);
    // Only Standard selects the shorter map. An edition added to the enum later would get the
    // program-budget texts, 1035 included, until it is handled here.
    return edition == core::Edition::Standard ? standard : programBudget;
}

// Reads the edition on each call instead of remembering a map, so a change made through the setter
// counts from the next lookup. A reference handed out earlier goes on pointing at the former
// edition's map.
const std::map<int, QString>& MessageCatalogue()
{
    return MessageCatalogue(shownEdition);
}

// Assigns a plain variable without a lock, so it has to run before other threads look up texts.
// Neither map is rebuilt; only the choice between them changes.
void SetMessageCatalogueEdition(core::Edition edition)
{
    shownEdition = edition;
}

// A missing number is not an error here but gives the fallback text. That happens for the gaps in
// the table, such as 1002, 1004 and 2001, and for 1035 in the standard edition. The fallback does
// not contain the number, so the box's caption is what tells the user which code was asked for.
QString CodedMessageText(int code)
{
    const auto& catalogue = MessageCatalogue();
    // Uses find because the shared map is const; a lookup that inserted missing numbers would also
    // change the catalogue for everyone.
    const auto it = catalogue.find(code);
    return it == catalogue.end() ? kUnknownCodedMessage : it->second;
}

// Code 1021 with the title "Upozoranje" gives "Upozoranje (kod: 1021)". The number is written
// without a thousands separator and is not checked against the catalogue, so an unknown code still
// shows up.
QString CodedMessageCaption(int code, const QString& title)
{
    return title + QStringLiteral(" (kod: ") + QString::number(code) + u')';
}

int ShowCodedMessage(int code, const QString& title, int kind)
{
    // The explicit QString() picks the one-field overload; a bare {} would fit the list overload
    // just as well and make the call ambiguous.
    return ShowCodedMessage(code, title, kind, QString());
}

// Builds the text and the caption during this call and hands over finished strings, so later
// changes to the edition or the field do not affect them. Nothing is returned, which suits a
// notice but not a question such as 1021, whose answer the caller needs.
void ShowCodedMessageAfterUnit(int code, const QString& title, const QString& field)
{
    ui::showAfterUnit(CodedMessageText(code, field), CodedMessageCaption(code, title));
}

QString CodedMessageText(int code, const QString& field)
{
    // An empty caption becomes an empty list, not a list holding one blank, which keeps a "Polje:
    // " line with nothing after it out of the text.
    return CodedMessageText(code, field.isEmpty() ? QStringList() : QStringList{field});
}

// Adds the field line to whatever the lookup gives, the fallback text included. Code 2012 with
// {"Valuta", "Kurs"} ends in a CR LF and "Polja: Valuta, Kurs"; with {"Valuta"} alone it ends in
// "Polje: Valuta".
QString CodedMessageText(int code, const QStringList& fields)
{
    const QString text = CodedMessageText(code);
    if (fields.isEmpty())
        return text;
    // The count alone chooses between the singular and the plural word. Captions are joined as
    // given, in list order and with repeats kept, so callers have to drop blank or duplicate ones
    // beforehand. A blank at the end of the entry's text stays in front of the line break.
    return text + (fields.size() == 1 ? QStringLiteral("\r\nPolje: ") : QStringLiteral("\r\nPolja: "))
        + fields.join(QStringLiteral(", "));
}

// Wraps the caption by the same rule as the one-field CodedMessageText, so the box and the text
// function agree for the same arguments.
int ShowCodedMessage(int code, const QString& title, int kind, const QString& field)
{
    return ShowCodedMessage(code, title, kind, field.isEmpty() ? QStringList() : QStringList{field});
}

// The other two ShowCodedMessage forms end here, so a change to the buttons, the icon or the
// cursor handling made in this body reaches them as well. The delayed form does not pass through
// it and shares only the text and caption helpers.
int ShowCodedMessage(int code, const QString& title, int kind, const QStringList& fields)
{
    ui::Prompter& p = ui::prompter();
    // Only CodedYesNo gives Yes and No; a kind of 0 or 3 falls to OK without complaint. A question
    // shown with the wrong kind can then not return 6, so a caller testing for 6 would treat it as
    // not confirmed.
    const ui::Button pressed = p.message(CodedMessageText(code, fields), CodedMessageCaption(code, title),
                                         kind == CodedYesNo ? ui::Buttons::YesNo : ui::Buttons::Ok, ui::Icon::None);
    // Runs after the answer whichever button was pressed, so a caller with more slow work ahead
    // has to turn the busy cursor on again itself. The answer is kept in a variable because this
    // call stands between it and the return.
    p.setBusyCursor(false);
    // Hands out the enumerator's own value. The numbers that callers compare with therefore depend
    // on how ui::Button is numbered, and changing that enum would break them without a compile
    // error.
    return static_cast<int>(pressed);
}

} // namespace shell
