// The pickers of the advance page: each shows its code list and writes the
// chosen code (and what goes with it) into the calculation or the line. The
// employee of a commuting line is refused while open in another calculation
// and gets the line's order number in the month and what was paid earlier.

#include "codelists/ClassificationPickers.h"
#include "codelists/CodeListCommands.h"
#include "codelists/EditorWiring.h"
#include "compensations/AdvancePage.h"
#include "compensations/AdvanceWindows.h"
#include "compensations/RuleHelpers.h"
#include "contracts/ContractFormCommands.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/CurrentFieldText.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

using namespace Qt::StringLiterals;
using contracts::TUnosAutoriF;

namespace compensations {

namespace {

// The request common to the plain code lists: search by code and name, with the code column
// selected. It is returned by value, so a caller can overwrite what differs, as pickEmployee does.
codelists::Univer1PickRequest advanceListRequest(const QString& caption, const QString& dataset, const QString& mode)
{
    return codelists::Univer1PickRequest{.caption = caption,
                                         .page = u"2"_s,
                                         .dataset = dataset,
                                         .searchColumns = {u"Sifra"_s, u"Naziv"_s},
                                         .selectedColumn = 0,
                                         .pickMode = mode,
                                         .extras = {},
                                         .analyticOnlyBox = false,
                                         .analyticsView = false,
                                         .analyticsKindIndex = 0};
}

/// Puts `row` into edit when it is neither inserting nor editing.
void editRow(db::Dataset& row)
{
    // A row that is being inserted or edited is left in that state; only a row at rest is opened.
    if (!TUnosAutoriF::editing(&row))
        row.edit();
}

} // namespace

// Looks for the employee in another calculation of the same kind that is still open (obr=0) and
// answers the message naming it, or an empty string. The calculation `header` itself is left out,
// so an employee already on one of its own lines is not refused here.
QString OpenAdvanceRefusal(shell::TPodaciF& podaci, const QString& kind, const QString& employee,
                           const QString& lineKind, qint64 header)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    // A missing line kind is compared as an empty text, so lines without one match an empty
    // `lineKind`. One hit is enough to refuse; the ordering makes it the lowest calculation
    // number.
    const db::ResultSet open = c.query(
        u"select g.BrojObracuna, s.Vrsta from naknadegla g join naknadestavke s on g.Record=s.RecGla "
        "where g.obr=0 and g.Vrsta="_s
        + db::sql::text(kind) + u" and s.SifraZaposlenog="_s + db::sql::text(employee) + u" and ifnull(s.Vrsta,'')="_s
        + db::sql::text(lineKind) + u" and g.Record<>"_s
        + db::sql::integer(header) + u" order by g.BrojObracuna limit 1"_s);
    if (open.rows.empty())
        return {};
    // The columns are used in reverse: the line's kind (1) comes first in the text, the
    // calculation number (0) second.
    return u"Izabrani zaposleni (vrsta ["_s + open.rows[0][1].toString() + u"]) nalazi u akontacijama koje nisu "
           "zatvorene (Akontacija br. ["_s
        + open.rows[0][0].toString() + u"]).\r\nOperacija otkazana."_s;
}

// Derives the line's order number and the earlier amounts from the employee's lines of that kind
// and month in other calculations; lines of `header` itself are not counted.
EmployeeMonth EmployeeMonthOf(shell::TPodaciF& podaci, const QString& kind, const QString& employee,
                              const QString& lineKind, qint64 month, qint64 header)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    // Trips are counted and summed separately for each kind of cost, from IznosUk; other kinds
    // take all the employee's lines together, from Akontacija.
    const bool trip = kind == u"put"_s;
    QString where = u" from naknadegla g join naknadestavke s on g.Record=s.RecGla where g.Vrsta="_s
        + db::sql::text(kind) + u" and s.SifraZaposlenog="_s + db::sql::text(employee) + u" and g.mesec="_s
        + db::sql::integer(month) + u" and g.Record<>"_s + db::sql::integer(header);
    if (trip)
        where += u" and ifnull(s.Vrsta,'')="_s + db::sql::text(lineKind);
    const db::ResultSet r = c.query(u"select max(s.BrojDokumenta)+1, sum(s."_s
                                    + (trip ? u"IznosUk"_s : u"Akontacija"_s) + u"), sum(s.PorezDohodak)"_s + where);
    EmployeeMonth m;
    if (!r.rows.empty()) {
        const qint64 next = r.rows[0][0].toLongLong();
        // If the highest number so far is 2, the line gets 3. With no earlier line the maximum is
        // null in SQL, and a result of 0 is turned into 1, so numbering starts at 1.
        m.number = next != 0 ? next : 1;
        m.earlierAmount = r.rows[0][1].toDouble();
        m.earlierTax = r.rows[0][2].toDouble();
    }
    return m;
}

// Chooses a permanent employee for the current line. Everything that can stop the choice comes
// before the line is opened for editing, so a refusal or a cancelled list leaves it unchanged.
void AdvanceMode::pickEmployee(TUnosAutoriF& form)
{
    shell::TPodaciF& podaci = form.podaci();
    db::Dataset* line = form.UniverDS();
    db::Dataset* header = form.goreS();
    if (!line || !line->active() || !header)
        return;
    const QString kind = podaci.session().CompensationKind;
    const QString lineKind = db::currentFieldText(line, u"Vrsta"_s).trimmed();
    // The cost kind must be known first, because a trip's order number and earlier amounts are
    // looked up per cost kind.
    if (kind == u"put"_s && lineKind.isEmpty()) {
        ui::showMessage(u"Prvo izaberite vrstu troška na službenom putu, a zatim zaposlenog.\r\nOperacija otkazana."_s);
        return;
    }
    codelists::ClassificationPickers pickers(podaci);
    codelists::WireClassificationPickers(pickers, podaci, form.mainWindow().policy());
    // The list is opened through this callback, which the wiring above has to provide.
    if (!pickers.univer1)
        return;
    {
        // The block ends the busy cursor before the list opens and waits for the user.
        ui::BusyCursor busy;
        codelists::EnsurePermanentEmployees(podaci);
        podaci.RefreshIfChanged(podaci.requiredDataset(u"ZaposleniStal"_s), u"status='stalno zaposlen'"_s);
    }
    codelists::Univer1PickRequest request = advanceListRequest(u"Stalno zaposleni"_s, u"ZaposleniStal"_s,
                                                               u"zap u naknade"_s);
    // Employees are listed on another page and searched by three columns; the selected column
    // counts from 0, so 2 is the surname.
    request.page = u"5"_s;
    request.searchColumns = {u"Sifra"_s, u"Ime"_s, u"Prezime"_s};
    request.selectedColumn = 2;
    const std::optional<codelists::Univer1Pick> picked = pickers.univer1(request);
    if (!picked || picked->code.isEmpty())
        return;
    const QString employee = picked->code;
    const qint64 record = IntegerIn(*header, u"Record"_s);
    // Trips and foreign per diems skip this check, so an employee may have several of them open at
    // once.
    if (kind != u"put"_s && kind != u"devizne"_s) {
        if (const QString refused = OpenAdvanceRefusal(podaci, kind, employee, lineKind, record); !refused.isEmpty()) {
            ui::showMessage(refused);
            return;
        }
    }
    // Worked out before the line is changed, with the calculation's own month and record.
    const EmployeeMonth month = EmployeeMonthOf(podaci, kind, employee, lineKind, IntegerIn(*header, u"mesec"_s), record);
    editRow(*line);
    line->field(u"SifraZaposlenog"_s).setValue(employee);
    line->field(u"BrojDokumenta"_s).setValue(month.number);
    // The amount paid earlier is written for these two kinds only; the earlier tax below is
    // written for every kind.
    if (kind == u"prevoz"_s || kind == u"automobil"_s)
        line->field(u"PrethodniIznos"_s).setValue(month.earlierAmount);
    line->field(u"PrethodniIznosPD"_s).setValue(month.earlierTax);
    ShowNames(form);
}

// Sends a picker button's field to the list that serves it. A field matched by no branch changes
// nothing.
void AdvanceMode::Pick(TUnosAutoriF& form, const QString& field)
{
    if (field == u"SifraZaposlenog"_s) {
        pickEmployee(form);
        return;
    }
    shell::TPodaciF& podaci = form.podaci();
    // Fields of the calculation are written to the calculation's row, all others to the current
    // line.
    const bool onCalculation = TFrame11::HeaderFields().contains(field);
    db::Dataset* target = onCalculation ? calculationRow(form) : form.UniverDS();
    if (!target || !target->active())
        return;
    codelists::ClassificationPickers pickers(podaci);
    codelists::WireClassificationPickers(pickers, podaci, form.mainWindow().policy());
    db::Dataset& row = *target;
    // Set when a code was written, so that the names beside the codes are read again only then.
    bool written = false;
    if (field == u"IK"_s) {
        written = pickers.pickMasterDetail(row, u"Popis indirektnih korisnika"_s, u"IndirKor u stavke"_s, field, {});
    } else if (field == u"Overava"_s || field == u"Odobrava"_s) {
        written = pickers.pickSingle(row,
                                     advanceListRequest(u"popis ovlascenih lica"_s, u"OvlLica"_s, u"ovllica u unos"_s),
                                     u"Sifrarnik='Ovlascena lica'"_s, field);
    } else if (field == u"PEK"_s || field == u"IzF"_s || field == u"KontoPlac"_s || field == u"PIF"_s
               || field == u"SP"_s) {
        // The line's codes are picked as a contract line's are.
        contracts::PickForContractPage(form, field);
        // The outcome of that picker is not asked for, so the names are refreshed even if nothing
        // was chosen.
        written = true;
    } else if (field == u"SifraDrzave"_s) {
        // A chosen country also decides the currency, which is read from the country's konto1 by
        // the code the picker has just written into the row.
        if ((written = pickers.pickSingle(row, advanceListRequest(u"Popis drzava"_s, u"Drzave"_s,
                                                                  u"drzave u naknade"_s),
                                          u"Status='Drzave'"_s, field))) {
            podaci.budzet.ensureConnected();
            row.field(u"SifraValute"_s)
                .setValue(podaci.budzet
                              .scalar(u"select konto1 from zaposleni where Status='Drzave' and Sifra="_s
                                      + db::sql::text(row.field(field).asString()) + u" limit 1"_s)
                              .toString());
            // The rate starts again from 1 with each chosen country, so the rate of the previous
            // currency does not stay on the line.
            row.field(u"Kurs"_s).setValue(1);
        }
    } else if (field == u"FK"_s) {
        written = pickers.PickFunctionalClass(row);
    }
    if (written)
        ShowNames(form);
}

} // namespace compensations
