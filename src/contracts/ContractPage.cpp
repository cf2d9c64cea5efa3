/*
 * Builds the page on which a calculation's header and one of its lines are entered, and holds the
 * checks that can refuse them. TFrame22 creates the boxes an edition needs and files them in lists
 * by role, from which bind later attaches the two datasets. The check functions do not touch the
 * widgets: they read the datasets and the year's tables and return an empty text, or the message
 * to show. ContractLineRefusal builds on ContractLineNames, so for several codes finding a name is
 * the test that the code exists.
 */
#include "contracts/ContractPage.h"

#include "requests/data/RevenueProposal.h"
#include "shell/PersonNames.h"

#include "codelists/KonstanteF.h"
#include "contracts/UnosAutoriF.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Field.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/entry/EntryLookupBox.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

#include <QApplication>
#include <QGridLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <tuple>

using namespace Qt::StringLiterals;

namespace contracts {

const QString kLineNumberDigitsOnly =
    u"\"Broj dokumenta:\" je redni broj stavke obračuna i prima samo cifre (npr. 1). Broj ugovora, npr. AH-1, upisuje "
    "se u \"Broj ugovora:\"."_s;

namespace {

// One table holds many code lists, told apart by its column `Sifrarnik`. That is why a lookup in
// it has to pass a list name to nameIn: the same code may stand in several lists.
const QString kCodes = u"sifrarnicistalni"_s;

QString refusal(const QString& field)
{
    return u"Nije pravilno popunjeno polje <"_s + field + u">.\r\nOperacija otkazana."_s;
}

QString trimmedText(const db::Dataset& d, const QString& field)
{
    // A field the dataset lacks reads as empty, so the checks below refuse an absent field just as
    // they do a blank one.
    const db::Field* f = d.findField(field);
    return f ? f->asString().trimmed() : QString();
}

/// The name (`nameExpression`) of `code` in the year's table `table`, of
/// the code list `list` when given, under the further SQL condition
/// `extra`; empty for an empty code or one the table lacks.
QString nameIn(shell::TPodaciF& podaci, const QString& table, const QString& keyColumn, const QString& code,
               const QString& list = {}, const QString& extra = {}, const QString& nameExpression = u"Naziv"_s)
{
    // A blank code is answered without touching the connection, so checking a half-filled line
    // costs no needless queries.
    if (code.isEmpty())
        return {};
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    // For code 421 in `konta` this asks for Naziv where Konto is 421, limited to one row. Only the
    // code and the list name are made into literals; `table`, `keyColumn`, `nameExpression` and
    // `extra` are SQL text as they stand, and `extra` must begin with a blank and `and`.
    QString sql = u"select "_s + nameExpression + u" from "_s + table + u" where "_s + keyColumn + u"="_s
        + db::sql::text(code);
    if (!list.isEmpty())
        sql += u" and Sifrarnik="_s + db::sql::text(list);
    return c.scalar(sql + extra + u" limit 1"_s).toString().trimmed();
}

} // namespace

// The order of building matters: the code boxes come first, then their name boxes, then the
// pickers, because the last two find their place by looking for what is already in the grid. No
// dataset is attached here; the boxes get their data in bind.
TFrame22::TFrame22(core::Edition edition, QWidget* parent) : QWidget(parent)
{
    setObjectName(u"Frame221"_s);
    const bool pb = edition == core::Edition::ProgramBudget;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    auto* headerPanel = new QGroupBox(u"Obracun"_s, this);
    headerPanel->setObjectName(u"headerPanel"_s);
    auto* hg = new QGridLayout(headerPanel);
    addEdit(hg, 0, 0, u"Broj obracuna:"_s, u"BrojObracuna"_s, true);
    addEdit(hg, 0, 3, u"Datum obračuna:"_s, u"DatumIsplate"_s, true);
    addEdit(hg, 1, 0, u"Datum plaćanja:"_s, u"dtDatumPlacanja"_s, true);
    addEdit(hg, 1, 3, u"OVP:"_s, u"strPPP_OVP"_s, true);
    hg->addWidget(new QLabel(u"Vrsta obracuna:"_s, headerPanel), 2, 0);
    Vrstaobracuna = new ui::DbComboBox(headerPanel);
    Vrstaobracuna->setObjectName(u"Vrstaobracuna"_s);
    Vrstaobracuna->addItems({u"normirani"_s, u"stvarni"_s});
    Vrstaobracuna->setDataField(u"VrstaObracuna"_s);
    hg->addWidget(Vrstaobracuna, 2, 1);
    headerControls_ << Vrstaobracuna;
    addEdit(hg, 2, 3, u"Procenat normiranih troskova:"_s, u"ProcNormTroskova"_s, true);
    // addEdit returns the box and not its caption, so the label is fetched back from the grid cell
    // where it was placed; the coordinates must follow those of the line above.
    percentLabel = hg->itemAtPosition(2, 3) ? qobject_cast<QLabel*>(hg->itemAtPosition(2, 3)->widget()) : nullptr;
    addEdit(hg, 3, 0, u"Sifra ind.korisnika budzeta:"_s, u"IK"_s, true, u"IKNaziv"_s);
    // In the program-budget edition the functional classification belongs to the line (`strFK`)
    // and row 4 stays empty. The rows below keep their numbers in both editions.
    if (!pb)
        addEdit(hg, 4, 0, u"Sifra funkc klasifikacije:"_s, u"FK"_s, true, u"NazivFK"_s);
    addEdit(hg, 5, 0, u"Overava:"_s, u"overava"_s, true, u"overavaIme"_s);
    addEdit(hg, 6, 0, u"Odobrava:"_s, u"odobrava"_s, true, u"odobravaIme"_s);
    // The standard edition's functional classification has its picker too.
    for (const QString& field : {u"IK"_s, u"FK"_s, u"overava"_s, u"odobrava"_s})
        addPicker(hg, field, true);
    auto* hb = new QHBoxLayout;
    headerAccept = ui::formButton(u"buttonPrihvati"_s, u"Prihvati"_s, headerPanel);
    headerCancel = ui::formButton(u"buttonOdustani"_s, u"Odustani"_s, headerPanel);
    hb->addWidget(headerAccept);
    hb->addWidget(headerCancel);
    hb->addStretch(1);
    hg->addLayout(hb, 7, 0, 1, 6);
    headerControls_ << headerAccept << headerCancel;
    layout->addWidget(headerPanel);

    auto* linePanel = new QGroupBox(u"Stavka obracuna"_s, this);
    linePanel->setObjectName(u"linePanel"_s);
    auto* lg = new QGridLayout(linePanel);
    // Counts the grid rows of the line part: `row++` closes a row, while a plain `row` leaves it
    // open for the second field from column 4. A wrong increment would put two fields on top of
    // each other.
    int row = 0;
    ui::DbLineEdit* lineNumber = addEdit(lg, row, 0, u"Broj dokumenta:"_s, u"BrojDokumenta"_s, false);
    lineNumber->setToolTip(u"Redni broj stavke obračuna: ceo broj, program predlaže sledeći. Broj ugovora se unosi u "
                           "\"Broj ugovora:\"."_s);
    // An ordinal above zero takes digits alone (a sign would let "AH-1"
    // become -1), and a refused key says where a contract's number goes.
    lineNumber->setValidator(new QRegularExpressionValidator(QRegularExpression(u"\\d*"_s), lineNumber));
    // The pattern also accepts an empty box and a zero, so those two are left for
    // ContractLineRefusal to catch.
    lineNumber->setRejectedInputHint(kLineNumberDigitsOnly);
    // Codes in columns 0 to 3 (caption, code, name, picker), a second field
    // of a row from column 4.
    addEdit(lg, row++, 4, u"Broj ugovora:"_s, u"Brojugovora"_s, false);
    addEdit(lg, row++, 0, u"Ime i prezime:"_s, u"SifraZaposlenog"_s, false, u"Zaposleni"_s);
    addEdit(lg, row++, 0, u"Ekonomska klasifikacija:"_s, u"Konto"_s, false);
    addEdit(lg, row++, 0, u"Podsifra ekonomske klasifikacije:"_s, u"PEK"_s, false);
    addEdit(lg, row, 0, u"Sifra izvora finansiranja:"_s, u"IzF"_s, false);
    ui::DbLineEdit* closing = addEdit(lg, row++, 4, u"Konto prihoda:"_s, u"KontoPlac"_s, false);
    closing->setPlaceholderText(requests::RevenueAccountPlaceholder());
    closing->setToolTip(requests::RevenueAccountHint());
    addEdit(lg, row++, 0, u"Podsifra izvora finansiranja:"_s, u"PIF"_s, false);
    lg->addWidget(new QLabel(u"Vrsta isplate:"_s, linePanel), row, 0);
    Vrstaisplate = new ui::DbComboBox(linePanel);
    Vrstaisplate->setObjectName(u"Vrstaisplate"_s);
    Vrstaisplate->addItems(
        {u"u bruto iznosu"_s, u"u neto iznosu bez doprinosa za PIO"_s, u"u neto iznosu sa doprinosom za PIO"_s});
    Vrstaisplate->setDataField(u"Vrstaisplate"_s);
    lg->addWidget(Vrstaisplate, row++, 1, 1, 2);
    lineControls_ << Vrstaisplate;
    addEdit(lg, row, 0, u"Iznos:"_s, u"Iznos"_s, false);
    addEdit(lg, row++, 4, u"Odbitak:"_s, u"dblOdbitak2"_s, false);
    addEdit(lg, row, 0, u"Troškovi:"_s, u"Troskovi"_s, false);
    // Taken from the cell just filled, so it has to stand before the row counter moves on.
    costsLabel = qobject_cast<QLabel*>(lg->itemAtPosition(row, 0)->widget());
    ++row;
    // What a work contract's line took from its gross as services tax, and
    // the gross its tax and contributions came from, once it is calculated.
    for (const auto& [column, caption, field] :
         {std::tuple{0, u"Bruto bez poreza na usluge:"_s, u"Bruto"_s},
          std::tuple{4, u"Porez na usluge:"_s, u"PorezUsluge"_s}}) {
        // These boxes show results and take no input. They join `lineEdits_` so that bind fills
        // them, but not `lineControls_`. Box and caption both go into `servicesTax_`, so that
        // showServicesTax hides them together.
        const auto [e, name] = AddFieldEdit(lg, row, column, caption, field, {}, 2, {});
        e->setFieldReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setProperty("infoColour", true);
        lineEdits_ << e;
        servicesTax_ << e << lg->itemAtPosition(row, column)->widget();
    }
    ++row;
    PIOFond = new ui::TJRDBCheckBoxMySQL(linePanel);
    PIOFond->setObjectName(u"PIOFond"_s);
    PIOFond->setText(u"Uplacivanje PIO fondu"_s);
    PIOFond->setDataField(u"PIOFond"_s);
    lg->addWidget(PIOFond, row, 0, 1, 2);
    Zdravstveno = new ui::TJRDBCheckBoxMySQL(linePanel);
    Zdravstveno->setObjectName(u"Zdravstveno"_s);
    Zdravstveno->setText(u"Doprinos za obavezno zdravstveno osiguranje"_s);
    Zdravstveno->setDataField(u"Zdravstveno"_s);
    lg->addWidget(Zdravstveno, row++, 4, 1, 3);
    lineControls_ << PIOFond << Zdravstveno;
    addEdit(lg, row++, 0, u"Šifra plaćanja:"_s, u"strPlacanje_Sifra"_s, false);
    // A purpose longer than its column is cut: the box says how long it may be.
    addEdit(lg, row++, 0, u"Svrha plac.:"_s, u"strPlacanjeSvrha_Sifra"_s, false)->setShowLengthLimit(true);
    addLookup(lg, row++, 0, u"Šifra programa:"_s, u"strProgram_Sifra"_s);
    // In this edition `SP` is a lookup box and not a plain edit. edit() therefore does not find
    // it, and the name box and picker requested for `SP` further down are left out.
    if (pb) {
        addLookup(lg, row, 0, u"Funkc. klasifikacija:"_s, u"strFK"_s);
        addLookup(lg, row++, 4, u"Programska aktivnost:"_s, u"strPASifra"_s);
        addLookup(lg, row, 0, u"Projekat:"_s, u"SP"_s);
    } else {
        addEdit(lg, row, 0, u"Sifra projekta:"_s, u"SP"_s, false);
    }
    // Shares its row with the project field of either branch above, which is why neither of them
    // advances `row`.
    addLookup(lg, row++, 4, u"Evidencioni racun:"_s, u"strEvidRacSifra"_s);
    if (!pb) {
        // The standard edition leaves the evidence account as laid out:
        // line entry does not switch it.
        lineControls_.removeOne(lookups_.value(u"strEvidRacSifra"_s));
    }
    if (pb)
        addEdit(lg, row++, 0, u"Konto klase 2 (Neto):"_s, u"EK2"_s, false);
    // Pairs of a code field and the object name of its name box. The list serves both editions: a
    // code without an edit box, such as `EK2` in the standard edition, is passed over by
    // addNameBox.
    const std::pair<const char16_t*, const char16_t*> names[] = {
        {u"Konto", u"NazivKonta"},
        {u"PEK", u"NazivPEK"},
        {u"IzF", u"NazivIzF"},
        {u"PIF", u"NazivPIF"},
        {u"SP", u"NazivSP"},
        {u"strPlacanje_Sifra", u"strPlacanje_Naziv"},
        {u"strPlacanjeSvrha_Sifra", u"strPlacanjeSvrha_Naziv"},
        {u"EK2", u"EK2Naziv"},
    };
    for (const auto& [field, name] : names)
        addNameBox(lg, QString::fromUtf16(field), QString::fromUtf16(name));
    // `KontoPlac` has no name box, so its button stands directly beside the code. The order of
    // this list is kept in `pickerOrder_`, after the header's pickers.
    for (const QString& field : {u"SifraZaposlenog"_s, u"Konto"_s, u"PEK"_s, u"IzF"_s, u"KontoPlac"_s, u"PIF"_s,
                                 u"SP"_s, u"strPlacanje_Sifra"_s, u"strPlacanjeSvrha_Sifra"_s, u"EK2"_s})
        addPicker(lg, field, false);
    // The line's commands in a row of their own, which the window keeps in
    // sight under the scrolled page: the line's "Prihvati" is never below
    // the fold of a small screen.
    const LineCommandRow commands = MakeLineCommandRow(linePanel, u"Obriši"_s);
    lineButtons = commands.row;
    lineNew = commands.add, lineDelete = commands.remove, lineAccept = commands.accept;
    lineCancel = commands.cancel, lineBack = commands.back;
    for (QPushButton* b : {lineNew, lineDelete, lineAccept, lineCancel, lineBack})
        lineControls_ << b;
    // The navigator gets a function and not a dataset, because bind has not run yet; it asks for
    // `lines_` when it needs it and so follows a later change of dataset.
    lineNavigator = new ui::DbNavigator(u"NavigatorChild"_s, lineButtons, [this] { return lines_; }, ui::runGuarded);
    commands.layout->addWidget(lineNavigator);
    commands.layout->addStretch(1);
    lg->addWidget(lineButtons, row, 0, 1, 6);
    layout->addWidget(linePanel);
    layout->addStretch(1);
}

ui::DbLineEdit* TFrame22::addEdit(QGridLayout* grid, int row, int column, const QString& caption,
                                  const QString& field, bool header, const QString& nameField)
{
    // The box is filed twice: among the edits, which bind and edit() go through, and among the
    // controls of its part. A name box joins the edits alone, so it is filled from the dataset but
    // not listed as a control.
    const auto [e, name] = AddFieldEdit(grid, row, column, caption, field, nameField, 2, {});
    (header ? headerEdits_ : lineEdits_) << e;
    (header ? headerControls_ : lineControls_) << e;
    if (name)
        (header ? headerEdits_ : lineEdits_) << name;
    return e;
}

const QList<std::pair<QString, QString>>& TFrame22::LookupLists()
{
    // Tells which dataset offers the rows for which lookup field. It covers both editions, so it
    // may name a field whose lookup box this page does not have. Being static, it outlives the
    // call and can be returned by reference.
    static const QList<std::pair<QString, QString>> lists = {
        {u"strProgram_Sifra"_s, u"MySifrePrograma_LookUp"_s}, {u"strFK"_s, u"FK_LookUp"_s},
        {u"strPASifra"_s, u"tabPB_PA_LookUp"_s},             {u"SP"_s, u"SP_LookUp"_s},
        {u"strEvidRacSifra"_s, u"EvidencioniRacuni_LookUp"_s}};
    return lists;
}

void TFrame22::addLookup(QGridLayout* grid, int row, int column, const QString& caption, const QString& field)
{
    grid->addWidget(new QLabel(caption, grid->parentWidget()), row, column);
    auto* box = new requests::EntryLookupBox(grid->parentWidget());
    box->setObjectName(field);
    grid->addWidget(box, row, column + 1, 1, 2);
    // The field name is the key here and also what bind passes to the box as its data field, so it
    // must be spelled as in the line dataset.
    lookups_.insert(field, box);
    lineControls_ << box;
}

void TFrame22::addNameBox(QGridLayout* grid, const QString& field, const QString& objectName)
{
    ui::DbLineEdit* e = edit(field);
    if (!e)
        return; // not on this edition's page
    int row = 0, column = 0, rows = 0, columns = 0;
    // The row and column are read from the code's own box, so a code can be moved in the layout
    // without a change here. The name goes into the next column, which must still be free.
    grid->getItemPosition(grid->indexOf(e), &row, &column, &rows, &columns);
    QLineEdit* box = CodeNameBox(objectName, grid->parentWidget());
    grid->addWidget(box, row, column + 1);
    nameBoxes_.insert(field, box);
}

void TFrame22::addPicker(QGridLayout* grid, const QString& field, bool header)
{
    ui::DbLineEdit* e = edit(field);
    if (!e)
        return; // not on this edition's page
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(grid->indexOf(e), &row, &column, &rows, &columns);
    // After the code's name where it shows one, else after the code.
    const bool named = grid->itemAtPosition(row, column + 1) != nullptr;
    QPushButton* b = CodePickerButton(u"picker_"_s + field, grid->parentWidget());
    // With the code in column 1 and its name in column 2 the button goes into column 3; without a
    // name it takes column 2. A name box added after this would land on the button.
    grid->addWidget(b, row, column + (named ? 2 : 1));
    pickers_.insert(field, b);
    pickerOrder_ << field;
    (header ? headerControls_ : lineControls_) << b;
}

ui::DbLineEdit* TFrame22::edit(const QString& field) const
{
    // Compares without regard to case and tries the header's boxes before the line's, so a field
    // name present in both gives the header's. Combo, check and lookup boxes are not searched.
    // Null means the page has no such edit box, which addNameBox and addPicker rely on to skip a
    // code.
    for (ui::DbLineEdit* e : headerEdits_ + lineEdits_)
        if (e->dataField().compare(field, Qt::CaseInsensitive) == 0)
            return e;
    return nullptr;
}

void TFrame22::showServicesTax(bool shown)
{
    for (QWidget* w : servicesTax_)
        w->setVisible(shown);
}

// Boxes in the two edit lists are attached by loop, the combo and check boxes by name, and the
// lookups by their key. A new control of another type needs its own line here, or it stays without
// data. `lines` may be null as far as the label step is concerned.
void TFrame22::bind(db::Dataset* header, db::Dataset* lines)
{
    for (ui::DbLineEdit* e : headerEdits_)
        e->setDataSource(header);
    Vrstaobracuna->setDataSource(header);
    for (ui::DbLineEdit* e : lineEdits_)
        e->setDataSource(lines);
    Vrstaisplate->setDataSource(lines);
    PIOFond->setDataSource(lines);
    Zdravstveno->setDataSource(lines);
    // The lines' grid heads the two switches as their boxes say them.
    for (const ui::TJRDBCheckBoxMySQL* box : {PIOFond, Zdravstveno})
        if (db::Field* f = lines ? lines->findField(box->dataField()) : nullptr)
            f->setDisplayLabel(box->text());
    for (auto it = lookups_.cbegin(); it != lookups_.cend(); ++it)
        it.value()->bind(lines, it.key());
    // From here on the navigator's function answers with this dataset.
    lines_ = lines;
}

// --- checks -------------------------------------------------------------------------

QString ContractHeaderRefusal(shell::TPodaciF& podaci, const db::Dataset& header, core::Edition edition)
{
    const QString ik = trimmedText(header, u"IK"_s);
    QString ikName = trimmedText(header, u"IKNaziv"_s);
    // The name carried by the header row is used when there is one; the table is asked only when
    // it is blank. The refusal therefore covers a blank code as well as one the table does not
    // know.
    if (ikName.isEmpty())
        ikName = nameIn(podaci, u"myindirkorisnici"_s, u"Sifra"_s, ik);
    if (ikName.isEmpty())
        return refusal(u"Sifra indirektnog korisnika"_s);
    if (edition == core::Edition::Standard && trimmedText(header, u"FK"_s).isEmpty())
        return refusal(u"Sifra funkcionalne klasifikacije"_s);
    // For the two signatories it is enough that a code is present; their names are not looked up.
    // The first failing check returns, so the user sees one message at a time.
    if (trimmedText(header, u"overava"_s).isEmpty())
        return refusal(u"Overava"_s);
    if (trimmedText(header, u"odobrava"_s).isEmpty())
        return refusal(u"Odobrava"_s);
    return {};
}

QHash<QString, QString> ContractLineNames(shell::TPodaciF& podaci, const db::Dataset& line, core::Edition edition)
{
    const bool pb = edition == core::Edition::ProgramBudget;
    const QString account = trimmedText(line, u"Konto"_s);
    const QString source = trimmedText(line, u"IzF"_s);
    // Keyed by the code's field name. A blank or unknown code is stored with an empty name, and a
    // field the edition does not use has no entry; value() gives an empty text for both.
    QHash<QString, QString> names;
    names.insert(u"Konto"_s, nameIn(podaci, u"konta"_s, u"Konto"_s, account));
    // Sub-codes belong to their account and to their source.
    names.insert(u"PEK"_s, nameIn(podaci, kCodes, u"Sifra"_s, trimmedText(line, u"PEK"_s), u"Podsifre ek klas"_s,
                                  u" and RecGla in (select Record from konta where Konto="_s + db::sql::text(account)
                                      + u')'));
    names.insert(u"IzF"_s, nameIn(podaci, kCodes, u"Sifra"_s, source, u"Izvori finansiranja"_s));
    // The subquery ties the sub-code to its source by `RecGla`. If sub-code 01 exists only under
    // source 07 and the line has source 04, no name is found, and ContractLineRefusal then refuses
    // the line.
    names.insert(u"PIF"_s, nameIn(podaci, kCodes, u"Sifra"_s, trimmedText(line, u"PIF"_s), u"Podsifre IF"_s,
                                  u" and RecGla in (select Record from sifrarnicistalni where "
                                  "Sifrarnik='Izvori finansiranja' and Sifra="_s
                                      + db::sql::text(source) + u')'));
    if (!pb)
        names.insert(u"SP"_s, nameIn(podaci, kCodes, u"Sifra"_s, trimmedText(line, u"SP"_s), u"Sifre projekta"_s));
    names.insert(u"strPlacanje_Sifra"_s, nameIn(podaci, kCodes, u"Sifra"_s, trimmedText(line, u"strPlacanje_Sifra"_s),
                                                u"Sifre placanja"_s));
    names.insert(u"strPlacanjeSvrha_Sifra"_s,
                 nameIn(podaci, kCodes, u"Sifra"_s, trimmedText(line, u"strPlacanjeSvrha_Sifra"_s),
                        u"Svrhe placanja"_s));
    if (pb)
        names.insert(u"EK2"_s, nameIn(podaci, u"konta"_s, u"Konto"_s, trimmedText(line, u"EK2"_s)));
    return names;
}

// The checks run from top to bottom and the first failure is returned, so their order decides
// which message appears when several fields are wrong. An empty result means the line passed them
// all.
QString ContractLineRefusal(shell::TPodaciF& podaci, const db::Dataset& line, core::Edition edition)
{
    const bool pb = edition == core::Edition::ProgramBudget;
    if (pb) {
        if (trimmedText(line, u"strProgram_Sifra"_s).isEmpty())
            return refusal(u"Sifra programa"_s);
        if (trimmedText(line, u"strFK"_s).isEmpty())
            return refusal(u"Funkcionalna kalsifikacija"_s);
        // Comparing the two tests catches both bad cases at once: both blank gives true and true,
        // both filled gives false and false, and either pair is refused. Exactly one filled field
        // passes.
        if (trimmedText(line, u"strPASifra"_s).isEmpty() == trimmedText(line, u"SP"_s).isEmpty())
            return u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili "
                   "oba polja prazna).\r\nOperacija otkazana."_s;
    }
    const QString account = trimmedText(line, u"Konto"_s);
    // Only the first digit counts at this point: 421 goes on, while 711 or a blank is refused.
    // Whether the account exists is settled below by its name.
    if (!account.startsWith(u'4') && !account.startsWith(u'5') && !account.startsWith(u'6'))
        return refusal(u"Sifra ekonomske klasifikacije"_s);
    // A blank gets its own message before the number is read. After that 0 and negative numbers
    // are refused as below 1, and 1 is the lowest that passes.
    if (trimmedText(line, u"BrojDokumenta"_s).isEmpty())
        return refusal(u"Broj dokumenta"_s);
    // The line's number in its series: a whole number above zero.
    if (const db::Field* number = line.findField(u"BrojDokumenta"_s); number && number->asInteger() < 1)
        return u"Polje <Broj dokumenta> je redni broj stavke obračuna i mora biti ceo broj veći od nule (uneto je "_s
            + trimmedText(line, u"BrojDokumenta"_s) + u").\r\nOperacija otkazana."_s;
    // The person's name as the line shows it, "Ime (Imeoca) Prezime".
    const QString person = nameIn(podaci, u"zaposleni"_s, u"Sifra"_s, trimmedText(line, u"SifraZaposlenog"_s), {},
                                  u" and Status='autor'"_s,
                                  shell::NameWithFatherSql(u"Ime"_s, u"Imeoca"_s, u"Prezime"_s));
    // No name can mean two things: the code is blank, or no row of `zaposleni` with Status 'autor'
    // has it. The two get different messages, and the second quotes the code so that a typing
    // error can be seen.
    if (person.trimmed().isEmpty()) {
        const QString code = trimmedText(line, u"SifraZaposlenog"_s);
        if (code.isEmpty())
            return refusal(u"Ime i prezime"_s);
        // A code typed that names no person under contract.
        return u"Lice sa šifrom ["_s + code
            + u"] nije u \"Sifrarnik angazovanih lica po ugovoru\"; izaberite ga dugmetom pored polja.\r\n"
              "Operacija otkazana."_s;
    }
    // The names are fetched this late so that a line refused above does not run their queries.
    const QHash<QString, QString> names = ContractLineNames(podaci, line, edition);
    if (names.value(u"Konto"_s).isEmpty())
        return refusal(u"Ekonomska klasifikacija"_s);
    // For `PEK` and `KontoPlac` it is enough that they are filled in; the other codes tested from
    // here to the end need a name found in their table.
    if (trimmedText(line, u"PEK"_s).isEmpty())
        return refusal(u"Podsifra ekonomske klasifikacije"_s);
    if (names.value(u"IzF"_s).isEmpty())
        return refusal(u"Sifra izora finansiranja"_s);
    if (trimmedText(line, u"KontoPlac"_s).isEmpty())
        return refusal(u"Konto prihoda"_s);
    if (names.value(u"PIF"_s).isEmpty())
        return refusal(u"Podsifra izvora finansiranja"_s);
    if (!pb && names.value(u"SP"_s).isEmpty())
        return refusal(u"Sifra projekta"_s);
    if (names.value(u"strPlacanje_Sifra"_s).isEmpty())
        return refusal(u"Šifra plaćanja"_s);
    // ContractLineNames also looks up the payment purpose and, for the program budget, `EK2`, but
    // a missing name for these does not refuse the line.
    return {};
}

QString ContractConstantsRefusal(shell::TPodaciF& podaci, const QString& menu)
{
    // Has to come before the dataset is asked for by name. The rows are then made current only
    // when the dataset is closed; an open one is read as it stands.
    codelists::EnsureConstantsDatasets(podaci);
    db::Dataset* k = podaci.dataset(u"KonstAutori"_s);
    if (k && !k->active())
        podaci.RefreshIfChanged(*k, u"Sifrarnik='Konstante' and konstante='autor'"_s);
    // The rates as the constants' window captions them.
    const std::pair<const char16_t*, const char16_t*> rates[] = {{u"AutoriPD", u"Stopa poreza na dohodak:"},
                                                                 {u"AutoriPIO", u"Stopa doprinosa na PIO:"},
                                                                 {u"Porodiljsko", u"Stopa dopr za zdravstvo:"}};
    QStringList missing;
    for (const auto& [rate, caption] : rates) {
        // Without a dataset, or with a closed or empty one, the field is null for each rate and
        // all three are reported. A rate of 0 counts as filled in, since only null and blank text
        // are missing.
        const db::Field* f = k && k->active() && !k->isEmpty() ? k->findField(QString::fromUtf16(rate)) : nullptr;
        if (!f || f->isNull() || f->asString().trimmed().isEmpty())
            missing << u"„"_s + QString::fromUtf16(caption) + u'”';
    }
    if (missing.isEmpty())
        return {};
    // All missing rates go into one message, unlike the line checks, which stop at the first. If
    // just `AutoriPIO` is blank, the list holds only "Stopa doprinosa na PIO:". `menu` is put in
    // as given, as the first step of the path shown to the user.
    return shell::CodedMessageText(2062) + u"\r\nNije popunjeno: "_s + missing.join(u", "_s)
           + u".\r\nUnosi se u „"_s + menu
           + u"” → „Konstante potrebne za obracun” (prozor „"_s + codelists::ConstantsCaption(codelists::ConstantsMode::Contracts)
           + u"”), grupa „Stope poreza i doprinosa potrebne za obracun”."_s;
}

} // namespace contracts
