/*
 * Builds the table and query datasets of request kinds 1 to 6 in the data module and hangs
 * look-ups, calculated fields, required columns and captions on them. CreateRequestDatasets drives
 * the rest: for each kind it makes the header, then the lines as its detail, and passes both
 * through the helpers; split rows, state lists and recipient totals follow. The edition is kept as
 * a property of the module, so later callers can recover the rules without a policy. Changes to
 * stored fields are chained onto afterOpen, because those fields exist only once a dataset has
 * opened.
 */
#include "requests/data/RequestDatasets.h"

#include "requests/entry/EntryHeaderRules.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "requests/data/ClosedYear.h"
#include "requests/data/LineValidators.h"
#include "requests/data/RequestQueries.h"
#include "requests/data/RequestRecords.h"
#include "shell/PodaciF.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace requests {

namespace {
/// The data module's property that remembers the edition of its request rules.
constexpr const char* kRulesProperty = "requests.programBudgetRules";
} // namespace

core::Edition RequestEditionOf(const shell::TPodaciF& podaci)
{
    // The validity test matters: toBool() of an invalid QVariant is false, so without it a module
    // that has no stored edition yet would read as Standard.
    const QVariant programBudget = podaci.property(kRulesProperty);
    return !programBudget.isValid() || programBudget.toBool() ? core::Edition::ProgramBudget
                                                              : core::Edition::Standard;
}

RequestEditionRules RequestRulesOf(const shell::TPodaciF& podaci)
{
    // Turns the remembered edition back into a policy, so both overloads answer from the one
    // mapping below.
    return RequestRulesOf(edition::Policy(RequestEditionOf(podaci)));
}

RequestEditionRules RequestRulesOf(const edition::Policy& policy)
{
    // One question decides all three: the standard edition switches on the first two rules, the
    // program-budget edition only the third.
    RequestEditionRules rules;
    rules.projectFromDefaults = !policy.isProgramBudget();
    rules.checkTransferLines = !policy.isProgramBudget();
    rules.clearDependentCodes = policy.isProgramBudget();
    return rules;
}

namespace {

/// A look-up field when its code list exists in the data module.
void lookup(shell::TPodaciF& podaci, db::Dataset& ds, const QString& name, const QString& list, const QString& key,
            const QString& listKey, const QString& result)
{
    // A missing list is passed over silently and no field is made, so a reader of `name` cannot
    // take the field for granted.
    if (db::Dataset* source = podaci.dataset(list))
        ds.addLookupField(name, {source, key, listKey, result});
}

using detail::fieldText;

/// A calculated field; where the table stores a column of that name (the
/// number's display form of kinds 2 and 5) the column wins and is left alone.
void setCalc(db::Dataset& ds, const QString& field, const QString& value)
{
    // A name the dataset lacks is skipped as well, so the handlers below need no check of their
    // own.
    if (db::Field* f = ds.findField(field); f && f->kind() == db::FieldKind::Calculated)
        f->setValue(value);
}

void declareHeaderFields(shell::TPodaciF& podaci, int k, db::Dataset& h)
{
    // Kind 5 spells some field names with other capitals. The onCalcFields handler below asks for
    // the same spellings, so change both places together.
    const bool five = k == 5;
    lookup(podaci, h, five ? u"nazivKomitenta"_s : u"NazivKomitenta"_s, u"SviPrimaoci"_s, u"SifraKomitenta"_s,
           u"Sifra"_s, u"komNaz1"_s);
    // This look-up and the next share the key SifraKorisnika and differ in the column they show:
    // kinds 1 to 3 get KomNaz here and Naziv there, kinds 5 and 6 get Naziv here.
    lookup(podaci, h, five ? u"komNazKor"_s : u"KomNazKor"_s, u"MyDirKorisnici"_s, u"SifraKorisnika"_s, u"Sifra"_s,
           k <= 4 ? u"KomNaz"_s : u"Naziv"_s);
    if (k <= 3)
        lookup(podaci, h, u"NazivKorisnika"_s, u"MyDirKorisnici"_s, u"SifraKorisnika"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, h, u"OveravaIme"_s, u"OvlLica"_s, u"Overava"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, h, u"OdobravaIme"_s, u"OvlLica"_s, u"Odobrava"_s, u"Sifra"_s, u"Naziv"_s);
    if (k >= 5)
        lookup(podaci, h, u"OdobravaTrezorIme"_s, u"OvlLica"_s, u"OdobravaTrezor"_s, u"Sifra"_s, u"Naziv"_s);
    if (k <= 2) {
        lookup(podaci, h, u"SifraPlacanjaNaziv"_s, u"SifrePlacanja"_s, u"SifraPlacanja"_s, u"Sifra"_s, u"KomNaz"_s);
        lookup(podaci, h, u"SvrhaPlacanjaNaziv"_s, u"SvrhePlacanja"_s, u"SvrhaPlacanja"_s, u"Sifra"_s, u"KomNaz"_s);
    }
    if (k == 2 || k == 5) {
        lookup(podaci, h, five ? u"ik_Naziv"_s : u"IK_Naziv"_s, u"MyIndirKorisnici"_s, u"IK"_s, u"Sifra"_s,
               u"KomNaz"_s);
        lookup(podaci, h, u"strDocType_Naziv"_s, u"RacDok"_s, u"strDocType"_s, u"Sifra"_s, u"Naziv"_s);
    }

    h.addCalculatedField(u"strBrojZahtevaDispl"_s).setDisplayLabel(u"Broj zahteva"_s);
    // The handler below fills this field under the same condition; the two tests have to stay
    // alike.
    if (k != 3 && k != 4)
        h.addCalculatedField(u"KomNazKomitent"_s).setDisplayLabel(u"Primalac"_s);
    if (k == 5)
        h.addCalculatedField(u"PrimalacCalc"_s).setDisplayLabel(u"Primalac"_s);
    h.addCalculatedField(u"Ispr"_s).setDisplayLabel(u"Ispr."_s);
    h.addCalculatedField(u"ZakljNaziv"_s).setDisplayLabel(u"Status"_s);
    if (k <= 3) {
        h.addCalculatedField(u"SravnjenNaziv"_s).setDisplayLabel(u"Status"_s);
        h.addCalculatedField(k == 3 ? u"knjSr"_s : u"KnjSr"_s);
        h.addCalculatedField(k == 2 ? u"KnjPl"_s : u"knjPl"_s);
    }
    if (k != 4)
        h.addCalculatedField(u"PlacenNaziv"_s).setDisplayLabel(u"Status"_s);

    // The handler runs long after this function has returned, so it copies `k` and works only on
    // the dataset it is given.
    h.onCalcFields = [k](db::Dataset& d) {
        // BrojZahteva "000123" with suffix "24" gives "000123-24". The dash is written even when
        // both texts are empty.
        setCalc(d, u"strBrojZahtevaDispl"_s, fieldText(d, u"BrojZahteva"_s) + u'-' + fieldText(d, u"strBrojZahtevaSuf"_s));
        const QString recipient = fieldText(d, k == 5 ? u"nazivKomitenta"_s : u"NazivKomitenta"_s);
        const QString indirect = fieldText(d, k == 5 ? u"ik_Naziv"_s : u"IK_Naziv"_s);
        if (k != 3 && k != 4) {
            const QString code = fieldText(d, u"SifraKomitenta"_s);
            // Code "12" with recipient "Alfa" gives "12 Alfa". In kinds 2 and 5 an empty code
            // means the indirect user's name is shown instead.
            setCalc(d, u"KomNazKomitent"_s,
                    (k == 2 || k == 5) && code.isEmpty() ? indirect : code + u' ' + recipient);
        }
        if (k == 5) {
            const QString typed = fieldText(d, u"Primalac"_s);
            // The typed recipient wins, then the name looked up by partner code, and the indirect
            // user comes last.
            setCalc(d, u"PrimalacCalc"_s, !typed.isEmpty() ? typed : !recipient.isEmpty() ? recipient : indirect);
        }
        // Exactly 1 counts as set; 2 or -1 would show the negative text.
        const auto flag = [&d](const QString& f) { return d.field(f).asInteger() == 1; };
        setCalc(d, u"Ispr"_s, flag(u"Validate"_s) ? u"DA"_s : u"NE"_s);
        setCalc(d, u"ZakljNaziv"_s, flag(u"Zaklj"_s) ? u"Zakljucano"_s : u"Otvoreno"_s);
        if (k <= 3) {
            setCalc(d, u"SravnjenNaziv"_s, flag(u"Sravnjen"_s) ? u"Iskontirano"_s : u"Nije iskontirano"_s);
            setCalc(d, u"PlacenNaziv"_s, flag(u"Placen"_s) ? u"Proknjizeno"_s : u"Nije proknjizeno"_s);
            // Unlike the flags, RecFin and RecFin2 are tested for being below 1: 0 shows "Ne",
            // while 1 and 57 both show "Da".
            setCalc(d, u"KnjSr"_s, d.field(u"RecFin"_s).asInteger() < 1 ? u"Ne"_s : u"Da"_s);
            setCalc(d, u"KnjPl"_s, d.field(u"RecFin2"_s).asInteger() < 1 ? u"Ne"_s : u"Da"_s);
        } else if (k != 4) {
            // In kinds 5 and 6 the Placen flag is shown as approval, whereas kinds 1 to 3 show it
            // as posting. Kind 4 has no such text.
            setCalc(d, u"PlacenNaziv"_s, flag(u"Placen"_s) ? u"Odobren"_s : u"Nije odobren"_s);
        }
    };
}

void declareLineFields(shell::TPodaciF& podaci, int k, db::Dataset& s)
{
    if (k == 1 || k == 2 || k == 3 || k == 6)
        lookup(podaci, s, u"NazivIndKor"_s, u"MyIndirKorisnici"_s, u"IK"_s, u"Sifra"_s, u"Naziv"_s);
    // Lines of kind 4 get none of the classification names, only the direct user's name further
    // down.
    if (k != 4) {
        lookup(podaci, s, u"NazivFK"_s, u"MyFunkcKlas"_s, u"FK"_s, u"Sifra"_s, u"Naziv"_s);
        lookup(podaci, s, u"NazivEK"_s, u"MyKonta"_s, u"EK"_s, u"Konto"_s, u"Naziv"_s);
        lookup(podaci, s, u"NazivPEK"_s, u"MyPodsifreEkKlas"_s, u"PEK"_s, u"Sifra"_s, u"Naziv"_s);
        lookup(podaci, s, u"NazivIF"_s, u"MyIzvoriFinan"_s, u"IzF"_s, u"Sifra"_s, u"Naziv"_s);
        lookup(podaci, s, u"NazivPIF"_s, u"MyPodsifreIF"_s, u"PIF"_s, u"Sifra"_s, u"Naziv"_s);
        lookup(podaci, s, u"NazivSP"_s, u"MySifreprojekta"_s, u"SP"_s, u"Sifra"_s, u"Naziv"_s);
    }
    if (k == 3 || k == 4)
        lookup(podaci, s, u"NazivDirKor"_s, u"MyDirKorisnici"_s, u"DK"_s, u"Sifra"_s, u"Naziv"_s);
    // saPO and bezPO are not names: EK finds the account's row in MyKonta, and these fields bring
    // over another column of that row.
    if (k == 1 || k == 2 || k == 5)
        lookup(podaci, s, u"saPO"_s, u"MyKonta"_s, u"EK"_s, u"Konto"_s, u"SaPO"_s);
    if (k == 1)
        lookup(podaci, s, u"bezPO"_s, u"MyKonta"_s, u"EK"_s, u"Konto"_s, u"BezPO"_s);

    s.addCalculatedField(u"Ispr"_s).setDisplayLabel(u"Ispr."_s);
    if (k <= 3)
        s.addCalculatedField(u"SravnjenoNaziv"_s);
    if (k == 1 || k == 2 || k == 6)
        s.addCalculatedField(u"NazIndKor"_s);
    if (k == 3) {
        s.addCalculatedField(u"DKNaziv"_s);
        s.addCalculatedField(u"IKNaziv"_s);
    }
    // The handler keeps this pointer as long as the dataset lives, which holds because the data
    // module owns the dataset.
    shell::TPodaciF* p = &podaci;
    s.onCalcFields = [p, k](db::Dataset& d) {
        setCalc(d, u"Ispr"_s, d.field(u"Validate"_s).asInteger() == 1 ? u"DA"_s : u"NE"_s);
        if (k <= 3)
            setCalc(d, u"SravnjenoNaziv"_s,
                    d.field(u"Sravnjeno"_s).asInteger() == 1 ? u"Iskontiran"_s : u"Nije iskontiran"_s);
        // Built anew for each calculated row, so nothing is carried over from one row to the next
        // in this handler.
        const CodeNames names(*p);
        if (k == 1 || k == 2 || k == 6)
            setCalc(d, u"NazIndKor"_s, names.indirectUser(fieldText(d, u"IK"_s)));
        if (k == 3) {
            const QString dk = fieldText(d, u"DK"_s);
            // In kind 3 the indirect user is named within its direct user, so without DK both
            // names stay empty even when IK is filled.
            setCalc(d, u"DKNaziv"_s, dk.isEmpty() ? QString() : names.directUser(dk));
            setCalc(d, u"IKNaziv"_s, dk.isEmpty() ? QString() : names.indirectUser(fieldText(d, u"IK"_s), dk));
        }
    };
}

/// The request's total and its invalid lines, as the line rules re-open them.
void createTotals(shell::TPodaciF& podaci, const RequestKind& kind)
{
    // Both queries share this clause; for kind 1 it reads "from priloggla1 g, prilogstavke1 s". As
    // created they select header record 0, not the request on screen.
    const QString from = u"from "_s + kind.headerTable + u" g, "_s + kind.lineTable + u" s"_s;
    auto& sum = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, kind.sumDataset,
        QStringList{u"select sum(s.iznos) as sumIznos"_s, from, u"where s.recfin=g.record"_s, u"and g.record=0"_s});
    sum.readOnly = true;
    // Gives one row for each line with validate=false, so an empty result means that no line of
    // the header is invalid.
    auto& invalid = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, kind.invalidDataset,
        QStringList{u"select s.validate "_s, from, u"where s.recfin=g.record"_s, u"and g.record=0"_s,
                    u"and s.validate=false"_s});
    invalid.readOnly = true;
}

/// Runs `adjust` on the fields of `ds` whenever it opens (its fields are
/// made when it opens), before the handler it had.
void onEveryOpen(db::Dataset& ds, std::function<void(db::Dataset&)> adjust)
{
    // Each call wraps the handler found at that moment, so the adjustment added last runs first. A
    // later plain assignment to afterOpen would drop the whole chain.
    ds.afterOpen = [previous = ds.afterOpen, adjust = std::move(adjust)](db::Dataset& d) {
        adjust(d);
        if (previous)
            previous(d);
    };
}

/// Columns a post may not leave empty, besides those the table requires;
/// each gets its caption unless a list already named it.
void require(db::Dataset& ds, const QStringList& names)
{
    onEveryOpen(ds, [names](db::Dataset& d) {
        for (const QString& n : names)
            if (db::Field* f = d.findField(n)) {
                f->required = true;
                // A label equal to the field's name counts as not captioned. DatumIsplate, already
                // labelled "Ocek datum isplate" by then, keeps that text.
                if (f->displayLabel() == f->name())
                    f->setDisplayLabel(RequestFieldCaption(n));
            }
    });
}

// Kind 4 adds nothing to what its table requires; kinds 5 and 6 take the default.
QStringList requiredHeaderColumns(int k)
{
    switch (k) {
    case 1:
        return {u"DatumIsplate"_s, u"BrojDok"_s, u"Modul"_s, u"GenBroj"_s, u"SifraKomitenta"_s,
                u"PratecaDokumentacija"_s};
    case 2:
    case 3:
        return {u"DatumIsplate"_s, u"PratecaDokumentacija"_s};
    case 4:
        return {};
    default:
        return {u"DatumIsplate"_s};
    }
}

/// The state lists: payment requests (and, where named, cancellations)
/// whose flag `column` is 0, with the kind's short code.
void createStateList(shell::TPodaciF& podaci, const QString& name, const QString& column, bool withCancellations)
{
    QStringList sql;
    // Kinds 1 to 3 are the payment requests and kind 4 the cancellations, so the upper bound alone
    // decides whether cancellations join.
    for (int k = 1; k <= (withCancellations ? 4 : 3); ++k) {
        const RequestKind& kind = Kind(k);
        // Each select after the first is led by "union", which drops rows alike in all five
        // columns. The kind number in vrsta keeps rows of different kinds apart.
        sql << (k == 1 ? QString() : u"union"_s)
                + u" select '"_s + QString::number(k) + u"' as vrsta, BrojZahteva, BrojNaloga, DatumIsplate, iznos from "_s
                + kind.headerTable + u" where "_s + column + u"=0"_s;
    }
    auto& list = podaci.createDataset<db::QueryDataset>(podaci.budzet, name, sql);
    list.readOnly = true;
    list.addCalculatedField(u"KomNaz"_s);
    list.onCalcFields = [](db::Dataset& d) {
        static const QStringList codes = {u"BPO"_s, u"SPO"_s, u"TS"_s, u"OT"_s};
        // vrsta comes back as text: "3" picks index 2, "TS". Text that is no number becomes 0,
        // fails the range test and leaves the name empty.
        const int k = fieldText(d, u"vrsta"_s).toInt();
        setCalc(d, u"KomNaz"_s, k >= 1 && k <= 4 ? codes[k - 1] : QString());
    };
}

/// What the standard edition's request datasets lack: the program activity
/// on lines (and the second account of commitments), and a reference number
/// of 20 characters.
void narrowForStandardEdition(db::Dataset& ds, int kind, bool header)
{
    // Hidden columns stay in the dataset and only lose their visibility, so code can still find
    // them by name.
    QStringList hidden;
    if (!header && kind != 4)
        hidden << u"PASifra"_s;
    if (!header && kind == 5)
        hidden << u"EK2"_s;
    onEveryOpen(ds, [header, hidden](db::Dataset& d) {
        if (db::Field* f = header ? d.findField(u"GenBroj"_s) : nullptr)
            f->size = 20;
        for (const QString& n : hidden)
            if (db::Field* f = d.findField(n))
                f->visible = false;
    });
}

} // namespace

void LabelRequestFields(db::Dataset& ds, int kind, bool header)
{
    QList<std::pair<QString, QString>> labels;
    if (header)
        labels = {{u"DatumIsplate"_s, u"Ocek datum isplate"_s},
                  {u"DatumPlacanja"_s, kind >= 5 ? u"Datum dokumenta"_s : u"Datum isplate"_s},
                  {u"finbroj"_s, u"Br knj"_s},
                  {u"blnTrezor"_s, u"Trezor"_s},
                  {u"blnPlacanje"_s, u"Plac."_s},
                  {u"strZahtevZaPlacanje"_s, u"Zaht za plac"_s}};
    else
        labels = {{u"Obavezaizmirenja"_s, u"Izmireno"_s}};
    // The labels are copied into the handler. Columns a table lacks are skipped, so one list can
    // serve headers with different columns.
    onEveryOpen(ds, [labels](db::Dataset& d) {
        for (const auto& [name, label] : labels)
            if (db::Field* f = d.findField(name))
                f->setDisplayLabel(label);
    });
}

void CreateRequestDatasets(shell::TPodaciF& podaci, const edition::Policy& policy)
{
    const RequestEditionRules rules = RequestRulesOf(policy);
    // Stored before the loop, so whatever asks the module for its edition while the datasets are
    // being made already gets this one.
    podaci.setProperty(kRulesProperty, policy.isProgramBudget());
    // Kind() also knows kinds 7 and 8, but no datasets are made for them here.
    for (int k = 1; k <= 6; ++k) {
        const RequestKind& kind = Kind(k);
        auto& header = podaci.createDataset<db::TableDataset>(podaci.budzet, kind.headerDataset, kind.headerTable);
        if (k == 1 || k == 2 || k == 3 || k == 5)
            header.setSortFields(u"BrojNaloga"_s);
        declareHeaderFields(podaci, k, header);
        detail::installHeaderRules(podaci, kind, header);

        auto& line = podaci.createDataset<db::TableDataset>(podaci.budzet, kind.lineDataset, kind.lineTable);
        // The line's RecFin holds the header's Record, the same join createTotals writes in SQL.
        // The header has a RecFin of its own, read for KnjSr, which is not this link.
        line.setMaster(&header, u"RecFin"_s, u"Record"_s);
        declareLineFields(podaci, k, line);
        // Only the line rules receive the edition rules; the header rules above are installed
        // without them.
        detail::installLineRules(podaci, kind, line, rules);
        // The windows' rows: their rules weigh each one as it is saved.
        header.setInsertsChecked(true);
        line.setInsertsChecked(true);
        RefuseChangesInClosedYear(podaci, header, line);
        require(header, requiredHeaderColumns(k));
        if (k == 2)
            require(line, {u"RedniBroj"_s, u"Opis"_s, u"BrojZahteva"_s, u"PodRB"_s, u"IK"_s, u"FK"_s, u"EK"_s,
                           u"PEK"_s, u"IzF"_s, u"PIF"_s, u"Iznos"_s, u"Obavezaizmirenja"_s});
        // Has to come after require(): handlers added later run earlier, so these captions are in
        // place when require() looks for fields still without one.
        LabelRequestFields(header, k, true);
        LabelRequestFields(line, k, false);
        createTotals(podaci, kind);
        if (!policy.isProgramBudget()) {
            narrowForStandardEdition(header, k, true);
            narrowForStandardEdition(line, k, false);
        }
    }
    // Split rows are details of line datasets, so the loop must have created those first.
    detail::createSplitRows(podaci);
    // Kind 4 appears only in the two lists that ask for cancellations, zaklj and validate; its
    // header has no display text for sravnjen or placen either.
    createStateList(podaci, u"Nesravnjeni"_s, u"sravnjen"_s, false);
    createStateList(podaci, u"Neplaceni"_s, u"placen"_s, false);
    createStateList(podaci, u"Nezakljucani"_s, u"zaklj"_s, true);
    createStateList(podaci, u"Nevalidni"_s, u"validate"_s, true);
    CreateRecipientTotals(podaci);
}

} // namespace requests
