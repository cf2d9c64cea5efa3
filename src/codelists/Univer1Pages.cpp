/*
 * Builds the record pages of the code-list editor from short control descriptions and moves values
 * between their combo boxes and a dataset. buildFramePage picks a description list by the page
 * caption, and build turns its entries, in order, into named widgets inside a scroll area. The
 * field name, the offered list and the button handler travel on the widgets themselves, as data
 * fields or dynamic properties. showComboValue and storeComboValue later read those properties, so
 * they need no table of pages. The order of entries matters: a button joins the row made before
 * it, and a group takes in what follows it.
 */
#include "codelists/Univer1Pages.h"
#include "codelists/ForeignPayInputs.h"

#include "codelists/CodeLists.h"
#include "platform/db/Dataset.h"
#include "platform/ui/ColumnCaptions.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "shell/PodaciF.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

using namespace Qt::StringLiterals;

namespace codelists::univer1 {

namespace {

/// One control of a frame: kind, component name (a field's name for data
/// controls), label, and an extra (the list of a lookup box, the items of a
/// combo, the handler of a button).
struct Ctl {
    // Group and EndGroup make no input; they only redirect the entries that follow. Groups do not
    // nest: a Group inside an open one starts a sibling box below it, and EndGroup is needed only
    // when ungrouped controls come next.
    enum Kind { Edit, ReadOnly, Check, Lookup, Button, Combo, Group, EndGroup } kind;
    QString name;
    QString label;
    // Its meaning depends on the kind: for Lookup the dataset name, optionally followed by '|' and
    // a component name; for Combo the items separated by '|'; for Button the handler string passed
    // to the lookup callback.
    QString extra;
};

// Without a label the row is captioned by labelOf from the field name. A given label is used as it
// stands, so it must bring its own colon.
Ctl e(const QString& field, const QString& label = {}) { return {Ctl::Edit, field, label, {}}; }
Ctl r(const QString& field, const QString& label = {}) { return {Ctl::ReadOnly, field, label, {}}; }
Ctl c(const QString& field, const QString& caption) { return {Ctl::Check, field, caption, {}}; }
Ctl l(const QString& field, const QString& label, const QString& list) { return {Ctl::Lookup, field, label, list}; }
// The handler starts with the frame name because button names repeat between pages: SpeedButton1
// exists on several of them, and Frame21SpeedButton1Click and Frame41SpeedButton1Click must stay
// distinct for the one callback.
Ctl b(const QString& button, const QString& handler) { return {Ctl::Button, button, {}, handler}; }
Ctl k(const QString& field, const QString& label, const QString& items) { return {Ctl::Combo, field, label, items}; }
Ctl g(const QString& name, const QString& title) { return {Ctl::Group, name, title, {}}; }
Ctl endGroup() { return {Ctl::EndGroup, {}, {}, {}}; }
/// The label of a box captioned `text`.
QString cardCaption(const char16_t* text) { return QString::fromUtf16(text) + u':'; }

/// A lookup box whose component name differs from its field.
Ctl named(Ctl ctl, const QString& component)
{
    // For example FK_LookUp becomes FK_LookUp|cxDBLookupComboBox2, which build splits again. Use
    // it on Lookup entries only: on a Combo the suffix would turn into one more item, and on a
    // Button it would spoil the handler name.
    ctl.extra += u'|' + component;
    return ctl;
}

/// What a box whose label says too little takes: the grey text of an empty
/// box and its tooltip.
struct FieldHint {
    // Compared as a whole name without regard to case, so a hint for dblKoef does not reach
    // dblKoefDin or dblKoefDev2.
    const char16_t* field;
    const char16_t* placeholder;
    const char16_t* tooltip;
};

// The hints go by field and not by page, so an editable box for one of these fields added to
// another page gets the same text. At present employee() is the list that uses them.
const FieldHint kFieldHints[] = {
    {u"dblKoefDin", u"koeficijent, npr. 3,50",
     u"Dinarski koeficijent zaposlenog: množi bruto cenu rada iz \"Konstante (opste)\" (\"Bruto cena rada:\"). "
     "Nije iznos u dinarima."},
    {u"dblKoef", u"koeficijent, npr. 2,10",
     u"Devizni koeficijent zaposlenog: množi se sa \"Devizni koeficijent 2\" (vrednost boda u valuti)."},
    {u"dblKoefDev2", u"vrednost boda u valuti",
     u"Vrednost boda u valuti isplate: množi devizni koeficijent zaposlenog."},
};

void applyHint(ui::DbLineEdit* edit, const QString& field)
{
    // A field without an entry leaves the edit untouched, so build can call this for each editable
    // box.
    for (const FieldHint& h : kFieldHints)
        if (field.compare(QString::fromUtf16(h.field), Qt::CaseInsensitive) == 0) {
            edit->setPlaceholderText(QString::fromUtf16(h.placeholder));
            edit->setToolTip(QString::fromUtf16(h.tooltip));
        }
}

QString labelOf(const Ctl& ctl)
{
    // The colon is added only to the derived caption; adding it to given labels as well would
    // double it and would also alter the "/" label in scholar().
    return ctl.label.isEmpty() ? ui::columnCaption(ctl.name) + u':' : ctl.label;
}

/// Lays the controls out in forms, one per group.
QWidget* build(const QString& frameName, const std::vector<Ctl>& controls,
               const std::function<void(const QString&)>& lookup)
{
    // The component name goes on the inner frame, not on the scroll area that is returned. A
    // search by name from the returned page still finds the frame and its controls, because
    // findChild descends through the children.
    auto* frame = new QWidget;
    frame->setObjectName(frameName);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(2, 2, 2, 2);
    // form is the layout that takes new rows, and Group and EndGroup replace it. addRow captures
    // it by reference, so its rows follow the switch.
    auto* form = new QFormLayout;
    column->addLayout(form);
    QFormLayout* outer = form;
    QWidget* lastRow = nullptr;
    QHBoxLayout* lastRowLayout = nullptr;

    // Wraps the control in a host with a horizontal layout, so that a Button entry coming later
    // can still be put beside it. The label's name is built from the control's object name, so
    // that name must be set before the call; the box SifraBanke gets Label_SifraBanke.
    auto addRow = [&](const QString& label, QWidget* w, const QString& labelName = {}) {
        auto* host = new QWidget;
        auto* h = new QHBoxLayout(host);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(w);
        auto* lab = new QLabel(label);
        lab->setObjectName(labelName.isEmpty() ? u"Label_"_s + w->objectName() : labelName);
        form->addRow(lab, host);
        lastRow = host;
        lastRowLayout = h;
    };

    for (const Ctl& ctl : controls) {
        switch (ctl.kind) {
        case Ctl::Edit:
        case Ctl::ReadOnly: {
            auto* edit = new ui::DbLineEdit;
            edit->setObjectName(ctl.name);
            edit->setDataField(ctl.name);
            if (ctl.kind == Ctl::ReadOnly) {
                edit->setFieldReadOnly(true);
                edit->setProperty("infoColour", true);
            } else {
                // Only editable boxes get a hint, since it tells what to type.
                applyHint(edit, ctl.name);
            }
            addRow(labelOf(ctl), edit);
            break;
        }
        // The box carries its own text and gets no label. It also does not become the last row, so
        // a button listed straight after a check box would land beside the labelled control before
        // it.
        case Ctl::Check: {
            auto* box = new ui::TJRDBCheckBoxMySQL;
            box->setObjectName(ctl.name);
            box->setText(ctl.label);
            box->setDataField(ctl.name);
            form->addRow(box);
            break;
        }
        case Ctl::Lookup:
        case Ctl::Combo: {
            auto* combo = new QComboBox;
            // Both kinds share the separator but read it differently.
            // FK_LookUp|cxDBLookupComboBox2 gives a list and a component name, while
            // sinteticki|analiticki gives two items. A lookup with no second part is named after
            // its field.
            const QStringList parts = ctl.extra.split(u'|');
            // The field is kept as a property because the component name may differ from it. A
            // lookup box stays empty here; showComboValue fills it from the list named in
            // kListSource.
            combo->setProperty(kDataField, ctl.name);
            if (ctl.kind == Ctl::Lookup) {
                combo->setObjectName(parts.size() > 1 ? parts[1] : ctl.name);
                combo->setProperty(kListSource, parts[0]);
            } else {
                combo->setObjectName(ctl.name);
                combo->addItems(parts);
            }
            addRow(labelOf(ctl), combo);
            break;
        }
        case Ctl::Button: {
            auto* button = new QToolButton;
            button->setObjectName(ctl.name);
            button->setText(u"..."_s);
            button->setProperty(kHandler, ctl.extra);
            // ctl refers into the caller's temporary vector, which is gone once the page is built,
            // so the click handler must own copies of the string and of the callback. The callback
            // is copied as it is now: it must already be set, since calling an empty std::function
            // throws.
            const QString handler = ctl.extra;
            QObject::connect(button, &QToolButton::clicked, button, [lookup, handler] { lookup(handler); });
            // With no labelled row yet in the current form the button gets a row of its own.
            if (lastRowLayout)
                lastRowLayout->addWidget(button);
            else
                form->addRow(button);
            break;
        }
        case Ctl::Group: {
            auto* group = new QGroupBox(ctl.label);
            group->setObjectName(ctl.name);
            form = new QFormLayout(group);
            column->addWidget(group);
            // Cleared so that a button at the start of the group is not attached to the last row
            // above the box.
            lastRowLayout = nullptr;
            break;
        }
        case Ctl::EndGroup:
            // Rows after a group need a new form below it in the column; going back to the first
            // form would place them above the group. This leaves an empty form when another group
            // follows at once, which shows nothing.
            form = new QFormLayout;
            column->addLayout(form);
            lastRowLayout = nullptr;
            break;
        }
    }
    (void)outer;
    (void)lastRow;
    // Takes up the spare height, so that a short page keeps its rows together at the top.
    column->addStretch();

    // The layout is already in place when the frame is handed over, as QScrollArea requires. The
    // area then owns the frame and stretches it to its own width; the area itself has no parent
    // yet.
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setWidget(frame);
    return scroll;
}

std::vector<Ctl> partner()
{
    // Field names do not always tell the use: Sindikat, the union tick in employee(), holds the
    // VAT-payer tick here. SpeedButton2 follows strRacun_Naziv and so sits beside that read-only
    // name, not beside Konto1.
    return {e(u"SifraGla"_s, u"Šifra:"_s), e(u"SifraSuf"_s, u"Sufiks šifre:"_s), r(u"Sifra"_s, u"Puna šifra:"_s), e(u"Naziv"_s, u"Naziv:"_s),
            e(u"ZiroRacun"_s, u"Racun 1:"_s), e(u"Konto1"_s), r(u"strRacun_Naziv"_s),
            b(u"SpeedButton2"_s, u"Frame11SpeedButton2Click"_s), e(u"KucnaAdresa"_s, u"Adresa:"_s),
            e(u"PTTBroj"_s), e(u"Grad"_s), e(u"SifraOpstine"_s, u"Opština:"_s),
            b(u"SpeedButton1"_s, u"Frame11SpeedButton1Click"_s), r(u"OpstinaNaziv"_s),
            l(u"Drzava"_s, u"Država:"_s, u"DrzaveS"_s), e(u"PIB"_s), e(u"MaticniBroj"_s),
            e(u"RegistracioniBroj"_s), e(u"SifraDelatnosti"_s), e(u"Kucnitelefon"_s), e(u"Email"_s),
            e(u"WebPrezentacija"_s), e(u"Ostalo"_s), c(u"Sindikat"_s, u"Obveznik PDV-a"_s)};
}

std::vector<Ctl> account()
{
    // TipKonta is a fixed combo, so the chosen text itself is stored in the field and changing an
    // item's wording changes the stored value. endGroup() brings the currency rows back out of the
    // GroupBox1 frame.
    return {e(u"Konto"_s, u"Konto:"_s), e(u"Naziv"_s, u"Naziv:"_s),
            k(u"TipKonta"_s, u"Tip konta:"_s, u"sinteticki|analiticki"_s),
            c(u"Rashod"_s, u"isključivo rashodni konto"_s), c(u"Prihod"_s, u"isključivo prihodni konto"_s),
            c(u"devizniKonto"_s, u"devizni konto"_s), g(u"GroupBox1"_s, u"Dozvoljeni konto u zahtevu"_s),
            c(u"SaPO"_s, u"sa preuzetom obavezom"_s), c(u"BezPO"_s, u"bez preuzete obaveze"_s), endGroup(),
            e(u"SifraValute"_s, u"Valuta:"_s), b(u"SpeedButton1"_s, u"Frame21SpeedButton1Click"_s),
            e(u"KursValute"_s, u"Kurs:"_s), e(u"DatumKursaValue"_s, u"Datum kursa:"_s),
            e(u"SifraVrstaAnalitike"_s, u"Vrsta analitike:"_s), b(u"SpeedButton2"_s, u"Frame21SpeedButton2Click"_s)};
}

std::vector<Ctl> contractPerson()
{
    const QString f = u"Frame201"_s;
    // The full code is read from SifraUk here, where the other pages use Sifra, and Konto1 is
    // shown as the branch. The groups follow each other without endGroup() because each new one
    // closes the last, and nothing ungrouped comes after GroupBox3.
    return {e(u"SifraGla"_s, u"Šifra:"_s), e(u"SifraSuf"_s, u"Sufiks šifre:"_s), r(u"SifraUk"_s, u"Puna šifra:"_s), e(u"Ime"_s, u"Ime:"_s),
            e(u"Imeoca"_s, u"Ime oca:"_s), e(u"Prezime"_s, u"Prezime:"_s), e(u"JMBG"_s, u"JMBG:"_s),
            e(u"Brojlicnekarte"_s), e(u"Datumrodjenja"_s), e(u"Mestorodjenja"_s), e(u"Kucnaadresa"_s),
            e(u"SifraOpstine"_s, u"Opština:"_s), b(u"buttonOpstina"_s, f + u"buttonOpstinaClick"_s),
            r(u"OpstinaNaziv"_s), e(u"Grad"_s), l(u"Drzava"_s, u"Država:"_s, u"DrzaveS"_s),
            l(u"strRegija_Sifra"_s, u"Regija:"_s, u"tabRegije"_s), e(u"Kucnitelefon"_s), e(u"MobTelefon"_s),
            e(u"Email"_s), e(u"Nacinisplate"_s), e(u"Tekuciracun"_s, u"Tekući račun:"_s),
            e(u"SifraBanke"_s, u"Banka:"_s), b(u"buttonBanka"_s, f + u"buttonBankaClick"_s), r(u"BankaNaziv"_s),
            e(u"Partija"_s), e(u"SifraStatusPIO"_s, u"Status osiguranika na PIO:"_s),
            b(u"buttonStatus"_s, f + u"buttonStatusClick"_s), r(u"StatusNaziv"_s), e(u"Konto1"_s, u"Filijala:"_s),
            b(u"SpeedButton1"_s, f + u"SpeedButton1Click"_s), r(u"NazivFilijala"_s), r(u"strRacun_Naziv"_s),
            e(u"Ostalo"_s), g(u"GroupBox1"_s, u"Potrebne informacije za zbirni obračun"_s),
            e(u"strUgVrste_Sifra"_s), e(u"strUgVrste_BrUg"_s), e(u"curUgVrste_Iznos"_s),
            g(u"GroupBox2"_s, u"Potrebne informacije za obračune po principu plata"_s), e(u"strPlate_Sifra"_s),
            c(u"blnPenzioner"_s, u"Penzioner"_s), e(u"strKonto4"_s), e(u"strPEK4"_s), e(u"dblOdbitak"_s),
            g(u"GroupBox3"_s, u"PPP_PD"_s), e(u"strPPP_VrstaPrimaocaSifra"_s, u"Vrsta primaoca:"_s),
            b(u"SpeedButton2"_s, f + u"SpeedButton2Click"_s)};
}

std::vector<Ctl> employee()
{
    const QString f = u"Frame41"_s;
    // The coefficient captions come from named constants through cardCaption, which adds the
    // colon. The closing endGroup() puts the recipient kind below the foreign-pay box instead of
    // inside it.
    return {e(u"SifraGla"_s, u"Šifra:"_s), e(u"SifraSuf"_s, u"Sufiks šifre:"_s), r(u"Sifra"_s, u"Puna šifra:"_s), e(u"Ime"_s, u"Ime:"_s),
            e(u"ImeOca"_s), e(u"Prezime"_s, u"Prezime:"_s), e(u"JMBG"_s), e(u"BrojLicneKarte"_s),
            e(u"DatumRodjenja"_s), e(u"MestoRodjenja"_s), e(u"KucnaAdresa"_s), e(u"KucniTelefon"_s), e(u"MobTel"_s),
            e(u"Email"_s), e(u"NacinIsplate"_s), e(u"tekuciRacun"_s, u"Tekući račun:"_s),
            b(u"SpeedButton6"_s, f + u"SpeedButton6Click"_s), e(u"SifraOpstine"_s, u"Opština:"_s),
            b(u"SpeedButton4"_s, f + u"SpeedButton4Click"_s), r(u"NazivOpstine"_s),
            e(u"SifraBanke"_s, u"Banka:"_s), b(u"SpeedButton5"_s, f + u"SpeedButton5Click"_s), r(u"NazivBanke"_s),
            e(u"Partija"_s), e(u"Drzava"_s), e(u"Grad"_s), r(u"strRacun_Naziv"_s),
            c(u"invalid"_s, u"Invalid rada II i III kategorije"_s), c(u"Sindikat"_s, u"Clan sindikata"_s),
            g(u"GroupBox1"_s, u"Devizne zarade:"_s), e(u"strSifra_VrsteDKP"_s, u"Vrsta DKP-a:"_s),
            b(u"SpeedButton1"_s, f + u"SpeedButton1Click"_s), r(u"NazivVrsteDKP"_s, u"Naziv vrste DKP-a:"_s),
            e(u"strResenjeMEPP"_s, u"Rešenje MEPP:"_s), e(u"datResenjeMEPP"_s, u"Datum rešenja MEPP:"_s),
            e(u"strSifra_Drzave"_s, u"Država:"_s), b(u"SpeedButton2"_s, f + u"SpeedButton2Click"_s),
            r(u"NazivDrzave"_s, u"Naziv države:"_s), e(u"Sifraradnomesto"_s, u"Radno mesto:"_s),
            b(u"SpeedButton3"_s, f + u"SpeedButton3Click"_s), r(u"NazivRadnogMesta"_s, u"Naziv radnog mesta:"_s),
            e(u"dblKoef"_s, cardCaption(kForeignCoefficientCaption)),
            e(u"dblKoefDin"_s, cardCaption(kDinarCoefficientCaption)), e(u"dblKoefDev2"_s, cardCaption(kPointValueCaption)),
            e(u"intRSGod_Preth"_s),
            e(u"intRSMes_Preth"_s), e(u"intRSDan_Preth"_s), e(u"PocetakRadnogOdnosa"_s), e(u"KrajRadnogOdnosa"_s),
            e(u"dblKlimatskiDodatak"_s), e(u"dblRatniDodatak"_s), endGroup(),
            e(u"strPPP_VrstaPrimaocaSifra"_s, u"Vrsta primaoca:"_s), b(u"SpeedButton7"_s, f + u"SpeedButton7Click"_s)};
}

std::vector<Ctl> scholar()
{
    const QString f = u"Frame81"_s;
    // The municipality and bank buttons have the same component names as in employee(); only the
    // Frame81 prefix of the handler tells the two pages apart.
    return {e(u"sifraGla"_s, u"Šifra:"_s), e(u"sifraSuf"_s, u"/"_s), r(u"sifra"_s, u"Puna šifra:"_s), e(u"ime"_s, u"Ime:"_s),
            e(u"imeoca"_s), e(u"prezime"_s, u"Prezime:"_s), e(u"jmbg"_s), e(u"brojlicnekarte"_s),
            e(u"datumrodjenja"_s), e(u"mestorodjenja"_s), e(u"kucnaadresa"_s), e(u"kucnitelefon"_s), e(u"mobtel"_s),
            e(u"email"_s), e(u"tekuciracun"_s, u"Tekući račun:"_s), e(u"sifraopstine"_s, u"Opština:"_s),
            b(u"SpeedButton4"_s, f + u"SpeedButton4Click"_s), r(u"Opstinanaziv"_s), e(u"sifrabanke"_s, u"Banka:"_s),
            b(u"SpeedButton5"_s, f + u"SpeedButton5Click"_s), r(u"BankaNaziv"_s), e(u"partija"_s),
            r(u"kategorija"_s)};
}

/// The document groups of contract kinds and salary configurations: the
/// functional classification sits in the header in the standard edition and
/// in the lines, beside the program activity, in the program-budget one.
void documentGroups(std::vector<Ctl>& v, const Univer1Edition& edition, bool salary)
{
    // Read once while the page is built, so the arrangement is fixed for the life of the page.
    const bool pb = edition.programBudget();
    // The group numbers continue those the caller has used: contractKind() has GroupBox1 and gets
    // 2 and 3, salary() has 1 and 2 and gets 4 and 5. A repeated number would make a search by
    // name on that page ambiguous.
    const QString header = salary ? u"GroupBox4"_s : u"GroupBox2"_s;
    const QString fkBox = salary ? u"cxDBLookupComboBox15"_s : u"cxDBLookupComboBox2"_s;
    // Made once and inserted at one of two places below, so the box keeps its field, list and
    // component name whichever group holds it.
    const Ctl fk = named(l(u"strUgVrste_FKSifra"_s, u"Funkcionalna klasifikacija:"_s, u"FK_LookUp"_s), fkBox);
    v.push_back(g(header, u"Zaglavlje dokumenta"_s));
    v.push_back(l(u"strUgVrste_IKSifra"_s, u"Indirektni korisnik:"_s, u"IK_LookUp"_s));
    if (!pb)
        v.push_back(fk);
    v.push_back(l(u"strUgVrste_OveravaSifra"_s, u"Overava:"_s, u"OvllLica_LookUp"_s));
    v.push_back(l(u"strUgVrste_OdobravaSifra"_s, u"Odobrava:"_s, u"OvllLica_LookUp"_s));
    v.push_back(e(u"strUgVrste_BrUgovora"_s, u"Broj ugovora:"_s));
    v.push_back(g(salary ? u"GroupBox5"_s : u"GroupBox3"_s, u"Stavke dokumenta"_s));
    v.push_back(l(u"strUgVrste_EKSifra"_s, u"Ekonomska klasifikacija:"_s, u"EK_LookUp"_s));
    v.push_back(l(u"strUgVrste_PEKSifra"_s, u"Podekonomska klasifikacija:"_s, u"PEK_LookUp"_s));
    v.push_back(l(u"strUgVrste_IzFSifra"_s, u"Izvor finansiranja:"_s, u"IzF_LookUp"_s));
    v.push_back(l(u"strUgVrste_PIFSifra"_s, u"Podizvor finansiranja:"_s, u"PIF_LookUp"_s));
    if (salary) {
        // On the salary page the edition changes the label and the offered list, but the component
        // names stay the same, so code that finds the boxes by name works in both. The
        // contract-kind branch offers the same two lists in both editions.
        v.push_back(named(l(u"strUgVrste_SPSifra"_s, pb ? u"Projekat:"_s : u"Šifra projekta:"_s,
                            pb ? u"MySifreprojekta_LookUp"_s : u"SP_LookUp"_s),
                          u"cxDBLookupComboBox9"_s));
        v.push_back(named(l(u"strUgVrste_EK7Sifra"_s, u"Konto klase 7:"_s, pb ? u"EK_LookUp"_s : u"EK7_LookUp"_s),
                          u"cxDBLookupComboBox10"_s));
    } else {
        v.push_back(l(u"strUgVrste_SPSifra"_s, u"Šifra projekta:"_s, u"SP_LookUp"_s));
        v.push_back(l(u"strUgVrste_EK7Sifra"_s, u"Konto klase 7:"_s, u"EK7_LookUp"_s));
    }
    v.push_back(l(u"strUgVrste_SifPlSifra"_s, u"Šifra plaćanja:"_s, u"SifPl_LookUp"_s));
    v.push_back(l(u"strUgVrste_SvrhaPlSifra"_s, u"Svrha plaćanja:"_s, u"SvrhePl_LookUp"_s));
    v.push_back(l(u"strUgVrste_ProgramSifra"_s, salary && !pb ? u"Šifra programa:"_s : u"Program:"_s,
                  u"MySifrePrograma_LookUp"_s));
    // Exactly one of this block and the header branch above adds the functional classification, so
    // the box appears once. The class 2 account is offered only for salaries in this edition.
    if (pb) {
        v.push_back(fk);
        v.push_back(l(u"strPASifra"_s, u"Programska aktivnost:"_s, u"tabPB_PA_LookUp"_s));
        if (salary)
            v.push_back(l(u"konto2"_s, u"Konto klase 2:"_s, u"EK_LookUp"_s));
    }
    // Leaves the lines group, so that what a caller appends next starts outside it.
    v.push_back(endGroup());
}

std::vector<Ctl> contractKind(const Univer1Edition& edition)
{
    std::vector<Ctl> v = {e(u"SifraGla"_s, u"Šifra:"_s), e(u"SifraSuf"_s, u"Sufiks šifre:"_s), r(u"Sifra"_s, u"Puna šifra:"_s),
                          e(u"Naziv"_s, u"Naziv:"_s), e(u"Konto1"_s, u"Osnov za isplatu:"_s),
                          e(u"strSifraOsnovaPrimanja"_s, u"Sifra osnove primanja:"_s),
                          e(u"strPPP_OVP"_s, u"PPP_PD OVP:"_s),
                          g(u"GroupBox1"_s, u"Informacije potrebne za zbirni obračun"_s),
                          e(u"strUgVrste_VrstaIspl"_s), e(u"curUgVrste_Iznos"_s),
                          c(u"blnUgVrste_PIO"_s, u"Uplacivanje PIO fondu"_s),
                          c(u"Prekidac"_s, u"Doprinos za obavezno zdravstveno osiguranje"_s),
                          l(u"strUgVrste_OPJSifra"_s, u"OPJ:"_s, u"tabOPJVrste"_s), endGroup()};
    // Must come last: its groups are appended to v, and the order in v is the order on the page.
    documentGroups(v, edition, false);
    return v;
}

std::vector<Ctl> realEstate()
{
    // The municipality is chosen directly from a lookup list here, unlike partner(), which takes a
    // code with a button and shows the name in a separate read-only box.
    return {e(u"SifraGla"_s, u"Šifra:"_s), e(u"SifraSuf"_s, u"Sufiks šifre:"_s), r(u"Sifra"_s, u"Puna šifra:"_s), e(u"Naziv"_s, u"Naziv:"_s),
            e(u"Kucnaadresa"_s, u"Adresa:"_s), l(u"strNepokr_VrstaSifra"_s, u"Vrsta:"_s, u"tabNepokr_Vrste_LookUp"_s),
            l(u"SifraOpstine"_s, u"Opština:"_s, u"Opstine_LookUp"_s),
            l(u"strGrad_Sifra"_s, u"Grad:"_s, u"tabGradovi_LookUp"_s)};
}

std::vector<Ctl> foreignPayConstant()
{
    const QString f = u"fraBK_DevZarKonst2"_s;
    // The button numbers do not follow the order on the page: class 4 and class 2 accounts have 3
    // and 4, the payment code has 2. The handler strings depend on these numbers, so do not
    // renumber them by position.
    return {e(u"SifraGla"_s, u"Šifra:"_s), e(u"SifraSuf"_s, u"Sufiks šifre:"_s), r(u"Sifra"_s, u"Puna šifra:"_s), e(u"strNaziv"_s, u"Naziv:"_s),
            e(u"dblProcenat"_s, u"Procenat:"_s), e(u"strJR_Sifra"_s, u"Račun:"_s),
            b(u"SpeedButton1"_s, f + u"SpeedButton1Click"_s), r(u"strJR_Displ"_s), r(u"strJR_Racun"_s),
            e(u"strModel"_s, u"Model:"_s), e(u"strPozivNaBroj"_s, u"Poziv na broj:"_s),
            e(u"strKonto4"_s, u"Konto (klasa 4):"_s), b(u"SpeedButton3"_s, f + u"SpeedButton3Click"_s),
            r(u"strKonto4_Displ"_s), e(u"strKonto2"_s, u"Konto (klasa 2):"_s),
            b(u"SpeedButton4"_s, f + u"SpeedButton4Click"_s), r(u"strKonto2_Displ"_s),
            e(u"strJR_SifraPlac"_s, u"Šifra plaćanja:"_s), b(u"SpeedButton2"_s, f + u"SpeedButton2Click"_s),
            e(u"strSvrha"_s, u"Svrha:"_s)};
}

std::vector<Ctl> salary(const Univer1Edition& edition)
{
    std::vector<Ctl> v = {
        e(u"SifraGla"_s, u"Šifra:"_s), e(u"SifraSuf"_s, u"Sufiks šifre:"_s), r(u"Sifra"_s, u"Puna šifra:"_s), e(u"Naziv"_s, u"Naziv:"_s),
        e(u"Konto1"_s, u"Osnov za isplatu:"_s), e(u"strPPP_OVP"_s, u"PPP_PD OVP:"_s),
        g(u"GroupBox1"_s, u"Informacije potrebne za zbirni obračun"_s), e(u"curUgVrste_Iznos"_s),
        l(u"strUgVrste_OPJSifra"_s, u"OPJ:"_s, u"tabOPJVrste"_s), e(u"dblNajnizaOsn"_s, u"Najniža osn.:"_s),
        e(u"dblNajvisaOsn"_s, u"Najviša osn.:"_s), c(u"blnPlateMereVlade"_s, u"Mere Vlade"_s),
        g(u"GroupBox2"_s, u"Stope poreza i doprinosa"_s), e(u"dblStopaPorez"_s), e(u"dblStopaPIOZap"_s),
        e(u"dblStopaZdrZap"_s), e(u"dblStopaNezapZap"_s), e(u"dblStopaPIOPosl"_s), e(u"dblStopaZdrPosl"_s),
        e(u"dblStopaNezapPosl"_s), endGroup()};
    documentGroups(v, edition, true);
    // labels, racuni and konta are parallel: index i is the same tax or contribution in all three.
    // Insert or reorder in all of them together, and adjust the loop bounds and button numbers.
    const QString labels[] = {u"Porez:"_s,
                              u"Doprinos PIO (zaposl.):"_s,
                              u"Doprinos zdravstvo (zaposl.):"_s,
                              u"Doprinos Nezaposleni (zaposl.):"_s,
                              u"Doprinos PIO (poslod.):"_s,
                              u"Doprinos Zdravstvo (poslod.):"_s,
                              u"Doprinos Nezaposleni (poslod.):"_s};
    const QString racuni[] = {u"strRacunPorez"_s,    u"strRacunPIOZap"_s,  u"strRacunZdrZap"_s,
                              u"strRacunNezapZap"_s, u"strRacunPIOPosl"_s, u"strRacunZdrPosl"_s,
                              u"strRacunNezapPosl"_s};
    const QString konta[] = {u"strKontoPorez"_s,    u"strKontoPIOZap"_s,  u"strKontoZdrZap"_s,
                             u"strKontoNezapZap"_s, u"strKontoPIOPosl"_s, u"strKontoZdrPosl"_s,
                             u"strKontoNezapPosl"_s};
    v.push_back(g(u"GroupBox6"_s, u"Racuni"_s));
    for (int i = 0; i < 7; ++i) {
        v.push_back(e(racuni[i], labels[i]));
        // Buttons 1 to 7 belong to the payment accounts and, in the second loop, 8 to 14 to the
        // ledger accounts. For i = 2 the health contribution of the employee gets strRacunZdrZap
        // with SpeedButton3 here and strKontoZdrZap with SpeedButton10 there.
        v.push_back(b(u"SpeedButton%1"_s.arg(i + 1), u"Frame151SpeedButton%1Click"_s.arg(i + 1)));
    }
    v.push_back(e(u"strRacunOdbitak"_s, u"Odbitak:"_s));
    // Number 17 stands out of order because 8 to 16 are used in the GroupBox7 section below;
    // button names must stay unique within the page.
    v.push_back(b(u"SpeedButton17"_s, u"Frame151SpeedButton17Click"_s));
    v.push_back(g(u"GroupBox7"_s, u"Konta"_s));
    for (int i = 0; i < 7; ++i) {
        v.push_back(e(konta[i], labels[i]));
        v.push_back(b(u"SpeedButton%1"_s.arg(i + 8), u"Frame151SpeedButton%1Click"_s.arg(i + 8)));
    }
    v.push_back(e(u"strKontoNeto"_s, u"Neto:"_s));
    v.push_back(b(u"SpeedButton15"_s, u"Frame151SpeedButton15Click"_s));
    v.push_back(e(u"strKontoOdbitak"_s, u"Odbitak:"_s));
    v.push_back(b(u"SpeedButton16"_s, u"Frame151SpeedButton16Click"_s));
    return v;
}

} // namespace

// Captions are compared exactly, case included. The returned page has no parent, so the caller
// must take ownership of it, and an unknown caption gives null, which the caller has to expect.
QWidget* buildFramePage(const QString& caption, const Univer1Edition& edition,
                        const std::function<void(const QString&)>& lookup)
{
    if (caption == u"0"_s)
        return build(u"Frame11"_s, partner(), lookup);
    if (caption == u"1"_s)
        return build(u"Frame21"_s, account(), lookup);
    if (caption == u"4"_s) {
        // The hidden group's controls still exist and can be found by name. An explicit hide also
        // outlasts showing the page, so the group stays hidden until something shows it. GroupBox2
        // names a different group on other pages, hence the search within this page only.
        QWidget* page = build(u"Frame201"_s, contractPerson(), lookup);
        // The salary-principle group is shown only by the salary-principle
        // menu's command.
        if (auto* salaryGroup = page->findChild<QWidget*>(u"GroupBox2"_s))
            salaryGroup->setVisible(false);
        return page;
    }
    if (caption == u"5"_s)
        return build(u"Frame41"_s, employee(), lookup);
    if (caption == u"6"_s)
        return build(u"Frame81"_s, scholar(), lookup);
    if (caption == u"VrsteUgovora"_s)
        return build(u"Frame141"_s, contractKind(edition), lookup);
    if (caption == u"Nepokretnosti"_s)
        return build(u"freBrenvik_Nepokret1"_s, realEstate(), lookup);
    if (caption == u"DevZarKonst"_s)
        return build(u"fraBK_DevZarKonst2"_s, foreignPayConstant(), lookup);
    if (caption == u"Plate"_s)
        return build(u"Frame151"_s, salary(edition), lookup);
    return nullptr;
}

void showComboValue(QComboBox* combo, db::Dataset* list, shell::TPodaciF& podaci)
{
    const QString fieldName = combo->property(kDataField).toString();
    const QString source = combo->property(kListSource).toString();
    // Filling the box and selecting a row would otherwise emit change signals, as if the user had
    // picked a value.
    const QSignalBlocker block(combo);
    if (!source.isEmpty()) {
        // A lookup box is refilled on each call, so rows added to or removed from its list are
        // picked up. Fixed combos have no source and keep the items given by build.
        combo->clear();
        db::Dataset* offered = podaci.dataset(source);
        // The list is read when a window shows its box first (a picker opened
        // from another window found it closed, and offered nothing).
        if (offered && !offered->active())
            OpenCodeList(podaci, source);
        // Checked again because opening may not have succeeded. The box then stays empty and ends
        // with nothing selected.
        if (offered && offered->active()) {
            const db::Field* key = offered->findField(u"Sifra"_s);
            const db::Field* shown = offered->findField(u"KomNaz"_s);
            const int keyIndex = key ? key->index() : -1;
            // Each item shows KomNaz and carries Sifra as its data. Without a KomNaz field the
            // code itself is shown; without Sifra the loop below adds no items, as there would be
            // nothing to store.
            const int shownIndex = shown ? shown->index() : keyIndex;
            for (int row = 0; keyIndex >= 0 && row < offered->recordCount(); ++row)
                combo->addItem(offered->valueAt(row, shownIndex).toString(), offered->valueAt(row, keyIndex));
        }
    }
    // A missing, closed or empty list, or a field it does not have, counts as an empty value
    // instead of an error.
    db::Field* f = list && list->active() && !list->isEmpty() ? list->findField(fieldName) : nullptr;
    const QString value = f ? f->asString() : QString();
    // A lookup box is matched by the stored code, a fixed one by its text. A value not among the
    // items gives -1, which clears the selection, so the previous record's choice does not remain
    // on screen.
    const int index = source.isEmpty() ? combo->findText(value) : combo->findData(value);
    combo->setCurrentIndex(index);
}

// The counterpart of showComboValue: writes the box's choice into the current record without
// posting it. A closed list or an unknown field is passed over silently.
void storeComboValue(QComboBox* combo, db::Dataset* list)
{
    if (!list || !list->active())
        return;
    db::Field* f = list->findField(combo->property(kDataField).toString());
    if (!f)
        return;
    // The record must be in insert or edit state before a field is set. An insert or edit already
    // under way is continued, so values entered earlier in other boxes are kept.
    const auto state = list->state();
    if (state != db::Dataset::State::Insert && state != db::Dataset::State::Edit)
        list->edit();
    const bool lookupBox = !combo->property(kListSource).toString().isEmpty();
    // Stores the code for a lookup box and the text for a fixed one: a row with code 12 writes
    // "12", whatever its KomNaz says. With nothing selected in a lookup box the data is invalid
    // and an empty string is written.
    f->setValue(lookupBox ? combo->currentData().toString() : combo->currentText());
}

} // namespace codelists::univer1
