// A payment request with a commitment made from a locked commitment, and
// its deletion, which frees the commitment again.

#include "requests/lists/ListCommands.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/RequestWrites.h"
#include "requests/data/CommitmentChecks.h"
#include "requests/data/DraftSession.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "requests/data/RequestDatasets.h"
#include "requests/data/RequestKinds.h"
#include "requests/data/RequestRecords.h"
#include "shell/MessageCatalogue.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "schema/CommitmentLines.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

const QString kAlreadyMade =
    u"Na osnovu izabrane obaveze već je kreiran zahtev za plaćanje.\r\noperacija otkazana."_s;
const QString kNotLocked = u"Zahtev mora biti zaključan.\r\noperacija otkazana."_s;
const QString kNumberTaken = u"Uneseni broj zahteva za plaćanje već postoji."_s;
const QString kOnlyAdministrator =
    u"Samo korisnik sa rolom <administrator> moze da brise zahtev za placanje.\r\noperacija otkazana."_s;
const QString kNotMade = u"Zahtev za plaćanje nije kreiran."_s;
const QString kAssigned = u"Zahtev za placanje je proknjižen ili iskontiran, prvo otknjižite ili odkontirajte "
                          u"zahtev.\r\noperacija otkazana."_s;

/// The commitment's mark names a payment request that draws nothing on it.
QString notItsPayment(const QString& number)
{
    return u"Zahtev za plaćanje %1 ne vuče sa ove obaveze (obrisan je ili je taj broj dobio drugi zahtev), pa se ne "
           u"briše.\r\noperacija otkazana."_s.arg(number);
}

/// What the parameters dialog gave for the new payment request.
struct PaymentParams {
    QDate dueDate;
    QString purpose;
    QString paymentCode;
    QString typedNumber; ///< empty: the next number of the user's series
};

/// The commitment the commands act on: the current header of the
/// commitment list.
std::optional<qint64> currentCommitment(const ListContext& list)
{
    if (list.kind != 5 || list.draft || !list.header || !list.header->active() || list.header->isEmpty())
        return std::nullopt;
    const db::Field& key = list.header->field(u"Record"_s);
    return key.isNull() ? std::nullopt : std::optional<qint64>(key.asInteger());
}

/// The commitment's header row as stored now; empty when it is gone.
db::ResultSet commitmentRow(db::Connection& c, qint64 record, bool forUpdate)
{
    return c.query(u"select * from priloggla5 where Record="_s + db::sql::integer(record)
                   + (forUpdate ? u" for update"_s : QString()));
}

std::optional<PaymentParams> askPaymentParams(shell::TPodaciF& podaci)
{
    db::Dataset* codes = podaci.dataset(u"SifrePlacanja"_s);
    if (codes)
        podaci.RefreshIfChanged(*codes, u"Sifrarnik='Sifre placanja'"_s);
    TfrmBrenvik_HelpPregled& d = TfrmBrenvik_HelpPregled::of(podaci);
    d.showOnly(d.Panel1);
    d.fitHeight(136);
    d.cxTextEdit1->clear();
    d.cxDateEdit1->setDate(Today(podaci));
    if (codes)
        TfrmBrenvik_HelpPregled::fillLookup(d.cxLookupComboBox1, *codes, u"Sifra"_s, u"KomNaz"_s);
    d.cxLookupComboBox1->setCurrentIndex(-1);
    d.HelpPregledMode = u"KreiranjePlac"_s;
    d.Label18->setText(u"Unos zahteva za plaćanje"_s);
    d.cxCheckBox2->setChecked(true);
    const int result = d.showModal();
    if (result != QDialog::Accepted)
        return std::nullopt;
    PaymentParams p;
    p.dueDate = TfrmBrenvik_HelpPregled::dateEmpty(d.cxDateEdit1) ? QDate() : d.cxDateEdit1->date();
    p.purpose = d.cxTextEdit1->text();
    p.paymentCode = TfrmBrenvik_HelpPregled::lookupKey(d.cxLookupComboBox1);
    if (!d.cxCheckBox2->isChecked())
        p.typedNumber = d.cxTextEdit2->text();
    return p;
}

/// Writes the payment request of the commitment `record` with its lines and
/// marks the commitment used, all in one transaction; the commitment is
/// read again under a row lock, so a second workstation doing the same
/// waits and is then refused. Answers the new request's key.
std::optional<qint64> writePayment(shell::TPodaciF& podaci, qint64 record, const PaymentParams& p)
{
    db::Connection& c = podaci.budzet;
    const RequestKind& kind = Kind(2);
    // The commitment lines, given back after the commit; what is refused
    // under the locks is said once they and the unit are given back.
    BudgetLineHold held(podaci);
    CommandNumbers numbers(podaci, kind.headerTable);
    std::optional<qint64> key;
    c.transaction([&](db::Transaction& unit) {
        const db::ResultSet g = commitmentRow(c, record, true);
        if (g.empty())
            return;
        if (Cell(g, 0, u"blnPlacanje"_s).toInt() == 1) {
            ui::showAfterUnit(kAlreadyMade);
            return;
        }
        if (Cell(g, 0, u"Zaklj"_s).toInt() == 0) {
            ui::showAfterUnit(kNotLocked);
            return;
        }

        RowValues header;
        QString number;
        if (p.typedNumber.isEmpty()) {
            header = numbers.take();
            number = numbers.lastNumber();
        } else {
            number = p.typedNumber;
            if (c.scalar(u"select count(*) from priloggla where BrojZahteva="_s + db::sql::text(number)).toLongLong() > 0) {
                ui::showAfterUnit(kNumberTaken);
                return;
            }
            header = numbers.numberColumns(number.toLongLong());
        }

        const QString commitmentNumber = Cell(g, 0, u"BrojZahteva"_s).toString();
        const db::ResultSet lines =
            c.query(u"select RedniBroj, EK, PEK, FK, IzF, PIF, SP, Iznos, IK, strProgram_Sifra, PASifra "
                    "from prilogstavke5 where RecFin="_s
                    + db::sql::integer(record) + u" order by RedniBroj, Record"_s);
        core::Money total;
        // Each payment line is held against its commitment line as a stored
        // line is: a positive amount within what the commitment line has left,
        // and marked when it settles it.
        QList<bool> settles;
        for (const auto& line : lines.rows) {
            const core::Money amount = core::Money::fromAmount(line[7].toDouble());
            if (amount <= core::Money()) {
                ui::showAfterUnit(kAmountNotPositive);
                return;
            }
            HoldCommitmentLine(podaci, commitmentNumber, schema::CommitmentLineText(line[0].toLongLong()));
            const CommitmentRest rest = PaymentCommitmentRest(
                c, {commitmentNumber, schema::CommitmentLineText(line[0].toLongLong()), 0, amount});
            if (rest.exceeded()) {
                ui::showAfterUnit(kCommitmentExceeded);
                return;
            }
            settles.append(rest.settles());
            total += amount;
        }

        const shell::Session& session = podaci.session();
        const QDate today = Today(podaci);
        const auto copied = [&g](const QString& name) { return db::sql::value(Cell(g, 0, name)); };
        header << RowValues{{u"strBrojZahtevaPO"_s, db::sql::text(commitmentNumber)},
                            {u"strSvrha"_s, db::sql::text(p.purpose)},
                            {u"SifraPlacanja"_s, db::sql::text(p.paymentCode)},
                            {u"DatumIsplate"_s, db::sql::date(p.dueDate)}};
        for (const QString& name : {u"SifraKomitenta"_s, u"nazivPrimaoca"_s, u"RacunKomitenta"_s, u"BrojDok"_s,
                                    u"Modul"_s, u"GenBroj"_s, u"strDocType"_s, u"strDocSubType"_s, u"SvrhaPlacanja"_s,
                                    u"Odobrava"_s, u"Overava"_s, u"IK"_s})
            header.append({name, copied(name)});
        header << RowValues{{u"Validate"_s, u"1"_s},
                            {u"Zaklj"_s, u"1"_s},
                            {u"Sravnjen"_s, u"0"_s},
                            {u"Placen"_s, u"0"_s},
                            {u"Iznos"_s, total.plainText()},
                            {u"PratecaDokumentacija"_s, db::sql::text(u"Racun"_s)},
                            {u"SifraKorisnika"_s, db::sql::text(ActiveDirectUser(podaci))},
                            {u"SifraPriprema"_s, db::sql::integer(session.UserId)},
                            {u"Priprema"_s, db::sql::text(session.UserFullName)},
                            {u"pripremaDatum"_s, db::sql::date(today)},
                            {u"odobravaDatum"_s, db::sql::date(today)},
                            {u"overavaDatum"_s, db::sql::date(today)},
                            {u"blnKonDok"_s, u"1"_s},
                            {u"blnTrezor"_s, u"0"_s},
                            {u"dattimCreated"_s, db::sql::dateTime(QDateTime(today, QTime(0, 0)))},
                            {u"dattimDokument"_s, db::sql::dateTime(QDateTime(today, QTime(0, 0)))}};
        const qint64 written = WriteRequestHeader(podaci, kind.headerTable, header);

        // Changing a code of a program-budget line clears the codes below it: a
        // commitment line with both a project and a program activity gives a
        // payment line with the program activity only.
        const bool clearProject = RequestRulesOf(podaci).clearDependentCodes;
        const QString directUser = ActiveDirectUser(podaci);
        int count = 0;
        for (const auto& line : lines.rows) {
            ++count;
            const QString sp = line[6].toString(), pa = line[10].toString();
            RowValues row{{u"RecFin"_s, db::sql::integer(written)},
                          {u"RedniBroj"_s, db::sql::integer(count)},
                          {u"DK"_s, db::sql::text(directUser)},
                          {u"EK"_s, db::sql::text(line[1].toString())},
                          {u"PEK"_s, db::sql::text(line[2].toString())},
                          {u"IzF"_s, db::sql::text(line[4].toString())},
                          {u"PIF"_s, db::sql::text(line[5].toString())},
                          {u"strProgram_Sifra"_s, db::sql::value(line[9])},
                          {u"FK"_s, db::sql::text(line[3].toString())},
                          {u"SP"_s, sp.isEmpty() || (clearProject && !pa.isEmpty()) ? u"NULL"_s : db::sql::text(sp)},
                          {u"PASifra"_s, pa.isEmpty() ? u"NULL"_s : db::sql::text(pa)},
                          {u"Iznos"_s, core::Money::fromAmount(line[7].toDouble()).plainText()},
                          {u"BrojZahteva"_s, db::sql::text(commitmentNumber)},
                          // The commitment line this one draws on, by its number.
                          {u"PodRB"_s, db::sql::text(schema::CommitmentLineText(line[0].toLongLong()))},
                          {u"Obavezaizmirenja"_s, settles[count - 1] ? u"1"_s : u"0"_s},
                          {u"intRBIzF"_s, db::sql::integer(shell::NextNumberInTable(
                                              c, kind.lineTable, u"intRBIzF"_s,
                                              u"where T.izf="_s + db::sql::text(line[4].toString())))},
                          {u"Sravnjeno"_s, u"0"_s},
                          {u"Validate"_s, u"1"_s},
                          {u"Zaklj"_s, u"1"_s},
                          {u"IK"_s, db::sql::value(line[8])}};
            // Lines of one source are numbered one after the other.
            WriteRequestLines(podaci, kind.lineTable, {row});
        }
        c.exec(u"update priloggla5 set blnPlacanje=1, strZahtevZaPlacanje="_s + db::sql::text(number)
               + u" where Record="_s + db::sql::integer(record));
        if (db::Dataset* payments = podaci.dataset(kind.headerDataset))
            podaci.WriteRefreshNote(*payments, shell::ChangeNote, u"insert"_s, QString(), 0);
        unit.commit();
        key = written;
    });
    return key;
}

/// The payment requests and the commitment list shown again after a change.
void refreshAfterChange(const ListContext& list)
{
    shell::TPodaciF& podaci = *list.podaci;
    for (const QString& name : {Kind(2).headerDataset, Kind(2).lineDataset})
        if (db::Dataset* ds = podaci.dataset(name))
            podaci.RefreshIfChanged(*ds);
    if (list.header)
        podaci.RefreshKeepPosition(*list.header);
}

} // namespace

void CreatePaymentFromCommitment(const ListContext& list)
{
    const std::optional<qint64> record = currentCommitment(list);
    if (!record)
        return;
    shell::TPodaciF& podaci = *list.podaci;
    const db::ResultSet g = commitmentRow(podaci.budzet, *record, false);
    if (g.empty())
        return;
    if (Cell(g, 0, u"blnPlacanje"_s).toInt() == 1) {
        ui::showMessage(kAlreadyMade);
        return;
    }
    if (Cell(g, 0, u"Zaklj"_s).toInt() == 0) {
        ui::showMessage(kNotLocked);
        return;
    }
    const std::optional<PaymentParams> params = askPaymentParams(podaci);
    if (!params)
        return;
    try {
        ui::BusyCursor busy;
        if (!writePayment(podaci, *record, *params))
            return;
    } catch (const db::Abort&) {
        return;
    }
    refreshAfterChange(list);
}

void DeletePaymentOfCommitment(const ListContext& list)
{
    const std::optional<qint64> record = currentCommitment(list);
    if (!record)
        return;
    shell::TPodaciF& podaci = *list.podaci;
    db::Connection& c = podaci.budzet;
    const db::ResultSet g = commitmentRow(c, *record, false);
    if (g.empty())
        return;
    if (!podaci.session().IsAdministrator && Cell(g, 0, u"Zaklj"_s).toInt() == 1) {
        ui::showMessage(kOnlyAdministrator);
        return;
    }
    if (Cell(g, 0, u"blnPlacanje"_s).toInt() == 0) {
        ui::showMessage(kNotMade);
        return;
    }
    const QString number = Cell(g, 0, u"strZahtevZaPlacanje"_s).toString();
    // The payment request made from this commitment: the one of that number
    // whose lines draw on the commitment. A number of the series is handed
    // out again once its request is deleted, so the number alone may name
    // another commitment's payment.
    const QString commitmentNumber = Cell(g, 0, u"BrojZahteva"_s).toString();
    const auto findPayment = [&c, &number, &commitmentNumber](bool locking) {
        return c.query(u"select p.Record, p.Sravnjen from priloggla p where p.BrojZahteva="_s + db::sql::text(number)
                       + u" and exists(select 1 from prilogstavke s where s.RecFin=p.Record and s.BrojZahteva="_s
                       + db::sql::text(commitmentNumber) + u") order by p.Record limit 1"_s
                       + (locking ? u" for update"_s : QString()));
    };
    // Why the payment found may not be deleted: not found, or assigned.
    const auto refusalOf = [&number](const db::ResultSet& payment) {
        if (payment.empty())
            return notItsPayment(number);
        return payment.rows.front()[1].toInt() == 1 ? kAssigned : QString();
    };
    if (const QString refusal = refusalOf(findPayment(false)); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return;
    }
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;

    {
        ui::MessagesAfterUnit messages;
        bool undone = false;
        c.transaction([&](db::Transaction& unit) {
            const db::ResultSet now = commitmentRow(c, *record, true);
            if (now.empty())
                return;
            // Read again under the locks: deleted or assigned meanwhile on
            // another workstation is refused as above, nothing changed.
            const db::ResultSet p = findPayment(true);
            if (const QString refusal = refusalOf(p); !refusal.isEmpty()) {
                ui::showAfterUnit(refusal);
                return;
            }
            // Its deletion frees the commitment (deleteRequestRows).
            detail::deleteRequestRows(podaci, Kind(2), p.rows.front()[0].toLongLong());
            if (db::Dataset* payments = podaci.dataset(Kind(2).headerDataset))
                podaci.WriteRefreshNote(*payments, shell::ChangeNote, u"delete"_s, QString(), 0);
            unit.commit();
            undone = true;
        });
        if (!undone)
            return;
    }
    refreshAfterChange(list);
}

} // namespace requests
