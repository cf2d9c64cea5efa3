/*
 * Turns the name of a database column into the Serbian words a user reads. A name is first looked
 * up whole, without regard to case, in a table of captions; only a name not found there is taken
 * apart, its words translated one by one and joined into a phrase. Abbreviations win over the word
 * table, and a word in neither list stays as it is, in lower case. The tables and patterns are
 * built on first use and then only read, so a caption depends on the name alone and calls need no
 * order.
 */
#include "platform/ui/ColumnCaptions.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace ui {

namespace {

/// Columns whose caption is not their words read one by one (keys in lower case).
const QHash<QString, QString>& knownColumns()
{
    // A key is the whole column name, type prefix and underscores included, since the lookup comes
    // before any splitting: "strjr_racun" serves strJR_Racun, a key "jr_racun" would not. A key
    // with a capital letter would never be found. An entry here also overrides the abbreviations:
    // the column FK reads "Funkcionalna klasifikacija", but FK_Iznos is not a key and becomes "FK
    // iznos".
    static const QHash<QString, QString> known = {
        {QStringLiteral("record"), QStringLiteral("Interni broj")},
        {QStringLiteral("rec_fir"), QStringLiteral("Interni broj korisnika")},
        {QStringLiteral("recgla"), QStringLiteral("Interni broj zaglavlja")},
        {QStringLiteral("recfin"), QStringLiteral("Interni broj zahteva")},
        {QStringLiteral("podrb"), QStringLiteral("Redni broj obaveze")},
        {QStringLiteral("obavezaizmirenja"), QStringLiteral("Obaveza izmirena")},
        {QStringLiteral("sravnjeno"), QStringLiteral("Iskontirano")},
        {QStringLiteral("broj"), QStringLiteral("Broj")},
        {QStringLiteral("brojugovora"), QStringLiteral("Broj ugovora")},
        {QStringLiteral("sifragla"), QStringLiteral("Osnovna šifra")},
        {QStringLiteral("sifrasuf"), QStringLiteral("Sufiks šifre")},
        {QStringLiteral("sifrauk"), QStringLiteral("Šifra")},
        {QStringLiteral("sifradir"), QStringLiteral("Šifra direktnog korisnika")},
        {QStringLiteral("nazivdir"), QStringLiteral("Naziv direktnog korisnika")},
        {QStringLiteral("nazivfirme"), QStringLiteral("Naziv")},
        {QStringLiteral("korisnickoime"), QStringLiteral("Korisničko ime")},
        {QStringLiteral("imeiprezimekorisnika"), QStringLiteral("Ime i prezime korisnika")},
        {QStringLiteral("poslednjidatumlogovanja"), QStringLiteral("Poslednja prijava")},
        {QStringLiteral("sifra1"), QStringLiteral("Šifra za prijavu")},
        {QStringLiteral("brzaht"), QStringLiteral("Prefiks broja zahteva")},
        {QStringLiteral("samosvoje"), QStringLiteral("Samo svoji dokumenti")},
        {QStringLiteral("blnsuperadministrator"), QStringLiteral("Super administrator")},
        {QStringLiteral("trenaktgod"), QStringLiteral("Aktivna godina")},
        {QStringLiteral("trenaktfirm"), QStringLiteral("Aktivni korisnik")},
        {QStringLiteral("trenaktfirmnaziv"), QStringLiteral("Naziv aktivnog korisnika")},
        {QStringLiteral("backuppath"), QStringLiteral("Folder arhiva")},
        {QStringLiteral("pttbroj"), QStringLiteral("Poštanski broj")},
        {QStringLiteral("pttbrojsedista"), QStringLiteral("Poštanski broj")},
        {QStringLiteral("mestosedista"), QStringLiteral("Mesto")},
        {QStringLiteral("adresasedista"), QStringLiteral("Adresa")},
        {QStringLiteral("kucnaadresa"), QStringLiteral("Adresa")},
        {QStringLiteral("kucnitelefon"), QStringLiteral("Telefon")},
        {QStringLiteral("mobtel"), QStringLiteral("Mobilni telefon")},
        {QStringLiteral("mobtelefon"), QStringLiteral("Mobilni telefon")},
        {QStringLiteral("webprezentacija"), QStringLiteral("Veb prezentacija")},
        {QStringLiteral("webstrana"), QStringLiteral("Veb strana")},
        {QStringLiteral("email"), QStringLiteral("E-pošta")},
        {QStringLiteral("pib"), QStringLiteral("PIB")},
        {QStringLiteral("jmbg"), QStringLiteral("JMBG")},
        {QStringLiteral("regbroj"), QStringLiteral("Registarski broj")},
        {QStringLiteral("registracionibroj"), QStringLiteral("Registarski broj")},
        {QStringLiteral("opstinanaziv"), QStringLiteral("Naziv opštine")},
        {QStringLiteral("nazivopstine"), QStringLiteral("Naziv opštine")},
        {QStringLiteral("naziv opstine"), QStringLiteral("Naziv opštine")},
        {QStringLiteral("bankanaziv"), QStringLiteral("Naziv banke")},
        {QStringLiteral("statusnaziv"), QStringLiteral("Naziv statusa")},
        {QStringLiteral("nazivfilijala"), QStringLiteral("Naziv filijale")},
        {QStringLiteral("fknaziv"), QStringLiteral("Naziv funkcionalne klasifikacije")},
        {QStringLiteral("fk"), QStringLiteral("Funkcionalna klasifikacija")},
        {QStringLiteral("strracun_naziv"), QStringLiteral("Naziv računa")},
        {QStringLiteral("konto1"), QStringLiteral("Konto")},
        {QStringLiteral("ziroracun"), QStringLiteral("Žiro račun")},
        {QStringLiteral("tekuciracun"), QStringLiteral("Tekući račun")},
        {QStringLiteral("nacinisplate"), QStringLiteral("Način isplate")},
        {QStringLiteral("imeoca"), QStringLiteral("Ime oca")},
        {QStringLiteral("brojlicnekarte"), QStringLiteral("Broj lične karte")},
        {QStringLiteral("datumrodjenja"), QStringLiteral("Datum rođenja")},
        {QStringLiteral("mestorodjenja"), QStringLiteral("Mesto rođenja")},
        {QStringLiteral("sifraradnomesto"), QStringLiteral("Šifra radnog mesta")},
        {QStringLiteral("sifrastatuspio"), QStringLiteral("Status osiguranika na PIO")},
        {QStringLiteral("komnaz"), QStringLiteral("Šifra i naziv")},
        {QStringLiteral("komnaz1"), QStringLiteral("Mesto")},
        {QStringLiteral("pdv"), QStringLiteral("Obveznik PDV-a")},
        {QStringLiteral("sindikat"), QStringLiteral("Sindikat")},
        {QStringLiteral("invalid"), QStringLiteral("Invalid rada")},
        {QStringLiteral("kategorija"), QStringLiteral("Kategorija")},
        {QStringLiteral("godina"), QStringLiteral("Godina")},
        {QStringLiteral("rola"), QStringLiteral("Rola")},
        {QStringLiteral("tip"), QStringLiteral("Vrsta")},
        {QStringLiteral("name"), QStringLiteral("Naziv komponente")},
        {QStringLiteral("caption"), QStringLiteral("Natpis")},
        {QStringLiteral("modul"), QStringLiteral("Modul")},
        {QStringLiteral("vremelog"), QStringLiteral("Vreme prijave")},
        {QStringLiteral("strprogram"), QStringLiteral("Program")},
        {QStringLiteral("strsufikseksport"), QStringLiteral("Sufiks kod eksporta u trezor")},
        {QStringLiteral("vrstafirme"), QStringLiteral("Vrsta korisnika")},
        {QStringLiteral("telefoni"), QStringLiteral("Telefoni")},
        {QStringLiteral("strkonto4_displ"), QStringLiteral("Naziv konta")},
        {QStringLiteral("strkonto2_displ"), QStringLiteral("Naziv konta")},
        {QStringLiteral("strjr_displ"), QStringLiteral("Naziv računa")},
        {QStringLiteral("strjr_racun"), QStringLiteral("Račun")},
        {QStringLiteral("brojzahteva"), QStringLiteral("Broj zahteva")},
        {QStringLiteral("datumisplate"), QStringLiteral("Datum isplate")},
        {QStringLiteral("datumplacanja"), QStringLiteral("Datum plaćanja")},
        {QStringLiteral("strugvrste_sifra"), QStringLiteral("Vrsta ugovora")},
        {QStringLiteral("strugvrste_brug"), QStringLiteral("Broj ugovora")},
        {QStringLiteral("strugvrste_vrstaispl"), QStringLiteral("Vrsta isplate")},
        {QStringLiteral("vrstaisplate"), QStringLiteral("Vrsta isplate")},
        {QStringLiteral("curugvrste_iznos"), QStringLiteral("Iznos")},
        {QStringLiteral("sifrakonta"), QStringLiteral("Šifra konta")},
        {QStringLiteral("nazivkonta"), QStringLiteral("Naziv konta")},
        {QStringLiteral("tipkonta"), QStringLiteral("Vrsta konta")},
        {QStringLiteral("recfindod"), QStringLiteral("Interni broj dokumenta")},
        {QStringLiteral("vrstadod"), QStringLiteral("Vrsta dokumenta")},
        {QStringLiteral("auto"), QStringLiteral("Automatski")},
        {QStringLiteral("kor"), QStringLiteral("Korisnik")},
    };
    // Each call returns the same object, so columnCaption may compare an iterator from one call
    // with the end from another; a hash returned by value would break that.
    return known;
}

/// Words of column names as they are written (keys in lower case).
const QHash<QString, QString>& knownWords()
{
    // Keys are single words as the splitting yields them, lower case and without digits or
    // underscores. Only a word whose written form differs needs an entry, because the lookup falls
    // back to the word itself. A value of several words, such as "poziv na broj", still counts as
    // one word when derivedCaption counts them.
    static const QHash<QString, QString> words = {
        {QStringLiteral("sifra"), QStringLiteral("šifra")},       {QStringLiteral("sifre"), QStringLiteral("šifre")},
        {QStringLiteral("sif"), QStringLiteral("šifra")},         {QStringLiteral("racun"), QStringLiteral("račun")},
        {QStringLiteral("racuna"), QStringLiteral("računa")},     {QStringLiteral("racuni"), QStringLiteral("računi")},
        {QStringLiteral("opstina"), QStringLiteral("opština")},   {QStringLiteral("opstine"), QStringLiteral("opštine")},
        {QStringLiteral("drzava"), QStringLiteral("država")},     {QStringLiteral("drzave"), QStringLiteral("države")},
        {QStringLiteral("maticni"), QStringLiteral("matični")},   {QStringLiteral("ziro"), QStringLiteral("žiro")},
        {QStringLiteral("kucni"), QStringLiteral("kućni")},       {QStringLiteral("kucna"), QStringLiteral("kućna")},
        {QStringLiteral("licne"), QStringLiteral("lične")},       {QStringLiteral("rodjenja"), QStringLiteral("rođenja")},
        {QStringLiteral("tekuci"), QStringLiteral("tekući")},     {QStringLiteral("nacin"), QStringLiteral("način")},
        {QStringLiteral("placanja"), QStringLiteral("plaćanja")}, {QStringLiteral("placanje"), QStringLiteral("plaćanje")},
        {QStringLiteral("plac"), QStringLiteral("plaćanja")},     {QStringLiteral("pocetak"), QStringLiteral("početak")},
        {QStringLiteral("resenje"), QStringLiteral("rešenje")},   {QStringLiteral("resenja"), QStringLiteral("rešenja")},
        {QStringLiteral("najniza"), QStringLiteral("najniža")},   {QStringLiteral("najvisa"), QStringLiteral("najviša")},
        {QStringLiteral("osn"), QStringLiteral("osnovica")},      {QStringLiteral("koef"), QStringLiteral("koeficijent")},
        {QStringLiteral("din"), QStringLiteral("(din.)")},        {QStringLiteral("dev"), QStringLiteral("(dev.)")},
        {QStringLiteral("dev2"), QStringLiteral("(dev.) 2")},     {QStringLiteral("zap"), QStringLiteral("zaposleni")},
        {QStringLiteral("posl"), QStringLiteral("poslodavac")},   {QStringLiteral("zdr"), QStringLiteral("zdravstvo")},
        {QStringLiteral("nezap"), QStringLiteral("nezaposlenost")},
        {QStringLiteral("ug"), QStringLiteral("ugovor")},         {QStringLiteral("ugovora"), QStringLiteral("ugovora")},
        {QStringLiteral("br"), QStringLiteral("broj")},           {QStringLiteral("brug"), QStringLiteral("broj ugovora")},
        {QStringLiteral("ispl"), QStringLiteral("isplate")},      {QStringLiteral("displ"), QStringLiteral("naziv")},
        {QStringLiteral("preth"), QStringLiteral("prethodni")},   {QStringLiteral("rs"), QStringLiteral("radni staž")},
        {QStringLiteral("god"), QStringLiteral("godina")},        {QStringLiteral("mes"), QStringLiteral("meseci")},
        {QStringLiteral("dan"), QStringLiteral("dana")},          {QStringLiteral("tel"), QStringLiteral("telefon")},
        {QStringLiteral("mob"), QStringLiteral("mobilni")},       {QStringLiteral("web"), QStringLiteral("veb")},
        {QStringLiteral("email"), QStringLiteral("e-pošta")},     {QStringLiteral("ptt"), QStringLiteral("poštanski")},
        {QStringLiteral("uk"), QStringLiteral("ukupno")},         {QStringLiteral("vrste"), QStringLiteral("vrste")},
        {QStringLiteral("pozivnabroj"), QStringLiteral("poziv na broj")},
        {QStringLiteral("kom"), QStringLiteral("komitent")},      {QStringLiteral("naz"), QStringLiteral("naziv")},
        {QStringLiteral("datum"), QStringLiteral("datum")},       {QStringLiteral("iznos"), QStringLiteral("iznos")},
        {QStringLiteral("izmena"), QStringLiteral("izmena")},     {QStringLiteral("obracun"), QStringLiteral("obračun")},
        {QStringLiteral("obracuna"), QStringLiteral("obračuna")}, {QStringLiteral("zahtev"), QStringLiteral("zahtev")},
        {QStringLiteral("knjizenja"), QStringLiteral("knjiženja")},
        {QStringLiteral("knjizenje"), QStringLiteral("knjiženje")},
        {QStringLiteral("porez"), QStringLiteral("porez")},       {QStringLiteral("doprinos"), QStringLiteral("doprinos")},
    };
    return words;
}

/// Abbreviations written in capitals.
bool isAbbreviation(const QString& word)
{
    // The entries are in lower case because the caller lowers each word before asking; the
    // capitals are put back by toUpper() there.
    static const QStringList abbreviations = {
        QStringLiteral("pib"), QStringLiteral("jmbg"), QStringLiteral("pio"),  QStringLiteral("ek"),
        QStringLiteral("pek"), QStringLiteral("izf"),  QStringLiteral("pif"),  QStringLiteral("fk"),
        QStringLiteral("ik"),  QStringLiteral("sp"),   QStringLiteral("opj"),  QStringLiteral("dkp"),
        QStringLiteral("mepp"), QStringLiteral("ppp"), QStringLiteral("pd"),   QStringLiteral("ovp"),
        QStringLiteral("pdv"), QStringLiteral("jr"),   QStringLiteral("pa"),   QStringLiteral("pb"),
        QStringLiteral("ek7"), QStringLiteral("po"),   QStringLiteral("dk"),   QStringLiteral("os"),
        QStringLiteral("mr"),  QStringLiteral("hov"),  QStringLiteral("rsd"),  QStringLiteral("nip"),
    };
    // The comparison is case-sensitive and takes the whole word: "pio" matches, while "PIO" or
    // "pion" does not.
    return abbreviations.contains(word);
}

/// The name in words: prefix dropped, split, each word written out.
QString derivedCaption(const QString& name)
{
    // The prefix counts only in lower case at the start and only before a capital or an
    // underscore. So strRacun loses "str", while strana and datumIsplate stay whole, as a small
    // letter follows "str" and "dat". The same lookahead keeps "in" from cutting into intIznos,
    // where "int" is the prefix.
    static const QRegularExpression typePrefix(QStringLiteral("^(dattim|str|dbl|int|bln|cur|dat|dt|in)(?=[A-Z_])"));
    QString rest = name;
    // The lookahead consumes nothing, so at least one character is left after the prefix: str_
    // becomes "_", not an empty text.
    rest.remove(typePrefix);
    // The first alternative takes a run of capitals but gives back the last one when a small
    // letter follows, so PIBBroj splits into "PIB" and "Broj". The second takes a word with or
    // without its leading capital, the third a run of digits. The Serbian letters are listed by
    // hand because A-Z and a-z do not cover them. Underscores, spaces and other signs match
    // nothing and so only separate words.
    static const QRegularExpression parts(QStringLiteral("[A-ZČĆŽŠĐ]+(?![a-zčćžšđ])|[A-ZČĆŽŠĐ]?[a-zčćžšđ]+|\\d+"));
    QStringList words;
    // The matches come from left to right without overlapping, which keeps the words in the order
    // of the name. A name in small letters throughout has no place to split: brojracuna stays one
    // word and becomes "Brojracuna", so such a column needs an entry in knownColumns().
    for (auto it = parts.globalMatch(rest); it.hasNext();) {
        // Lowered before both lookups, whose keys are in lower case; this also lets RACUN and
        // Racun give the same word.
        const QString raw = it.next().captured().toLower();
        // Asked before the word table, so a word put in both lists would come out in capitals.
        if (isAbbreviation(raw))
            words << raw.toUpper();
        else
            words << knownWords().value(raw, raw);
    }
    // Nothing but separators was left, as in "___" or str_. The full name is returned, prefix
    // included, so that the caption is empty only for an empty name.
    if (words.isEmpty())
        return name;
    // "Racun_Naziv": the name of the account.
    if (words.size() == 2 && words[1] == QStringLiteral("naziv") && words[0] != QStringLiteral("naziv"))
        {
        // The rule sees the translated words, so a second part "Naz" or "Displ" counts as "naziv"
        // too. It needs exactly two words: in Konto1Naziv the digit is a word of its own, and the
        // caption stays "Konto 1 naziv".
        const QString& owner = words[0];
        // The genitive goes by the last letter: "država" gives "države", "mesto" gives "mesta",
        // and "račun" takes an added a and gives "računa". An owner whose genitive is formed
        // otherwise needs its own entry in knownColumns().
        const QString genitive = owner.endsWith(u'a')   ? owner.chopped(1) + u'e'
                                 : owner.endsWith(u'o') ? owner.chopped(1) + u'a'
                                                        : owner + u'a';
        // The new list is built before it replaces the old one, so words[1] still reads "naziv"
        // here: {"račun", "naziv"} becomes {"naziv", "računa"}. The reference owner points into
        // the old list and must not be read after this.
        words = {words[1], genitive};
    }
    // One space goes between the parts whatever separated them in the name, so dblIznosDin and
    // dblIznos_Din both give "iznos (din.)".
    QString caption = words.join(u' ');
    // Only the first letter is raised, as in a Serbian phrase: "šifra opštine" becomes "Šifra
    // opštine". A caption that starts with an abbreviation, a digit or a bracket, such as "(din.)
    // iznos", is left alone. The test for empty must come first, as at(0) needs a character.
    if (!caption.isEmpty() && caption.at(0).isLower())
        caption[0] = caption.at(0).toUpper();
    // For strRacun_Naziv the steps are: "Racun_Naziv" without the prefix, the words "račun" and
    // "naziv", turned round to "naziv" and "računa", then "Naziv računa".
    return caption;
}

} // namespace

// Tries the fixed captions first, so an entry there is the way to correct a column whose derived
// words read badly, without changing the rules for other names.
QString columnCaption(const QString& fieldName)
{
    // Only the lookup uses the lowered name: PttBroj, PTTBROJ and pttbroj all find "Poštanski
    // broj".
    const auto known = knownColumns().constFind(fieldName.toLower());
    if (known != knownColumns().constEnd())
        return *known;
    // The name goes on with its case intact, because the capitals mark both the end of the type
    // prefix and the places to split.
    return derivedCaption(fieldName);
}

} // namespace ui
