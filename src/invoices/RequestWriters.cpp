#include "invoices/RequestWriters.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/RawRows.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/DraftSession.h"
#include "requests/data/RequestKinds.h"
#include "requests/data/RequestNumbers.h"
#include "requests/data/RequestWrites.h"
#include "shell/PodaciF.h"
#include "shell/Numbering.h"
#include "shell/Session.h"
#include "schema/CodeForms.h"
#include "schema/CommitmentLines.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

const QString kNumberTaken = u"Uneseni broj zahteva za plaćanje već postoji.\r\nOperacija otkazana."_s;

/// The purpose text of a request made from the payment.
QString purposeText(const PaymentRow& p)
{
    if (!p.purpose.isEmpty())
        return p.purpose;
    return p.advance ? u"Ulazni avansni racun"_s : u"Ulazni racun"_s;
}

} // namespace

QString RequestTarget::table(const QString& name) const
{
    return database.isEmpty() ? name : database + u'.' + name;
}

int RequestTarget::holdingYear() const
{
    return year != 0 ? year : podaci.session().ActiveYear;
}

requests::DocumentIdentity PaymentIdentity(shell::TPodaciF& podaci, const PaymentRow& payment)
{
    return {payment.advance ? u"avans"_s : u"racun"_s, payment.record, podaci.session().ActiveYear};
}

QString CommitmentLinesMatching(const QString& database, const QString& number, const std::array<QString, 6>& codes)
{
    const auto table = [&](const QString& name) {
        return db::sql::tableName(database.isEmpty() ? name : database + u'.' + name);
    };
    return u" from "_s + table(u"priloggla5"_s) + u" g, "_s + table(u"prilogstavke5"_s)
        + u" s where g.Record=s.RecFin and g.BrojZahteva="_s + db::sql::text(number) + u" and s.EK="_s + codes[0]
        + u" and s.FK="_s + codes[1] + u" and s.IzF="_s + codes[2] + u" and s.PIF="_s + codes[3] + u" and s.PEK="_s
        + codes[4] + u" and s.SP="_s + codes[5] + u" order by s.RedniBroj, s.Record"_s;
}

std::array<QString, 6> PaymentLineCodes(const PaymentRow& p)
{
    // The commitment's lines hold their codes in the year's one form; the
    // payment's are compared in it, formed here, so that the server
    // compares plain texts.
    using schema::CodeForm;
    using schema::CodeKind;
    return {db::sql::text(p.ek),
            db::sql::text(p.fk),
            db::sql::text(CodeForm(CodeKind::TwoDigit, p.izf)),
            db::sql::text(CodeForm(CodeKind::TwoDigit, p.pif)),
            db::sql::text(CodeForm(CodeKind::TwoDigit, p.pek)),
            db::sql::text(CodeForm(CodeKind::LineCode, p.sp))};
}

namespace {

/// ReadPaymentRow; `wholeRow`: every column of the payment.
std::optional<PaymentRow> readPaymentRow(db::Connection& c, qint64 record, bool forUpdate,
                                         const QString& numberedTable, const QString& requestPrefix, bool wholeRow,
                                         const std::optional<CommitmentLineOf>& lineOf)
{
    // The document's columns the request takes, in the order of PaymentRow's
    // assignments below; the types say how a packed value is read back.
    struct DocumentColumn {
        QString name;
        db::FieldType type;
    };
    static const std::vector<DocumentColumn> documentColumns{
        {u"SifraPartnera"_s, db::FieldType::Text}, {u"RacunDob"_s, db::FieldType::Text},
        {u"Poziv"_s, db::FieldType::Text},         {u"Modul"_s, db::FieldType::Integer},
        {u"BrojDok"_s, db::FieldType::Text},       {u"Opis"_s, db::FieldType::Text},
        {u"Namena"_s, db::FieldType::Text},        {u"DatumDPO"_s, db::FieldType::Date}};
    // The payment's columns the commands use: the whole row is three times as
    // many, each turned into a value three times a command.
    static const QString paymentColumns = [] {
        QString list;
        for (const char* column :
             {"vrsta", "Datum", "IznosSaPDV", "IK", "FK", "EK", "PEK", "IzF", "PIF", "SP", "strProgram_Sifra",
              "strPASifra", "strSvrha", "strPlac_Sifra", "Odobrava", "Overava", "Priprema", "SifraPriprema",
              "pripremaDatum", "odobravaDatum", "overavaDatum", "ObavezaBroj", "ObBrojStavka", "ZahtevBroj",
              "zahtevTabela", "RecGla"})
            list += (list.isEmpty() ? u"p."_s : u", p."_s) + QString::fromLatin1(column);
        return list;
    }();
    c.ensureConnected();
    // The invoice's and the advance's columns come with the payment (both by
    // key; the payment's kind picks one). A read that locks the payment takes
    // each document's columns by one sub-select, whose rows a locking read
    // leaves unlocked (the session reads committed rows), so that the
    // document stays free; the sub-select packs them into one text: its key,
    // then each column, a text as the hex of its bytes, NULL as "-".
    QString sql = u"select "_s + (wholeRow ? u"p.*"_s : paymentColumns);
    if (forUpdate) {
        static const QString packed = [] {
            QString list = u"Record"_s;
            for (const DocumentColumn& column : documentColumns)
                list += u", ifnull("_s
                    + (column.type == db::FieldType::Text ? u"hex("_s + column.name + u')' : column.name)
                    + u", '-')"_s;
            return u"concat_ws(',', "_s + list + u')';
        }();
        for (const QString& table : {u"ulracuni"_s, u"ulavansi"_s})
            sql += u", (select "_s + packed + u" from "_s + table + u" where Record=p.RecGla) as "_s
                + (table == u"ulracuni"_s ? u"racun"_s : u"avans"_s);
    } else {
        sql += u", r.Record as docRacun, a.Record as docAvans"_s;
        for (const DocumentColumn& column : documentColumns)
            sql += u", r."_s + column.name + u" as racun"_s + column.name + u", a."_s + column.name + u" as avans"_s
                + column.name;
        // The commitment the document's latest other payment was requested
        // with, which the commitment dialog offers first; the payment's kind
        // as the row's reading below tells it.
        sql += u", (select o.ObavezaBroj from ulplacanja o where o.RecGla=p.RecGla and o.vrsta="_s
               u"if(binary p.vrsta='avans', 'avans', 'racun') and o.Record<>p.Record and "_s
               u"coalesce(o.ObavezaBroj, '')<>'' order by o.Record desc limit 1) as documentCommitment"_s;
    }
    const QString numberColumn =
        numberedTable.isEmpty() ? QString() : requests::RequestNumber::nextColumn(numberedTable, requestPrefix);
    if (!numberColumn.isEmpty())
        sql += u", "_s + numberColumn + u" as nextNumber"_s;
    // The commitment line the payment would draw on, matched on the codes
    // the caller gives.
    if (lineOf)
        sql += u", (select concat(s.Record, ',', ifnull(s.RedniBroj, 0), ',', g.Record)"_s
            + CommitmentLinesMatching(lineOf->database, lineOf->number, lineOf->codes) + u" limit 1) as matchedLine"_s;
    sql += u" from ulplacanja p"_s;
    if (!forUpdate)
        sql += u" left join ulracuni r on r.Record=p.RecGla left join ulavansi a on a.Record=p.RecGla"_s;
    db::ResultSet rs;
    try {
        rs = c.query(sql + u" where p.Record="_s + db::sql::integer(record) + (forUpdate ? u" for update"_s : QString()));
    } catch (const db::DbError& e) {
        // A year whose number column the start could not add yet, or that
        // lacks a payment column: the whole row, without the number.
        constexpr unsigned int kUnknownColumn = 1054;
        if ((numberColumn.isEmpty() && wholeRow) || e.serverErrno() != kUnknownColumn)
            throw;
        return readPaymentRow(c, record, forUpdate, {}, {}, true, std::nullopt);
    }
    if (rs.empty())
        return std::nullopt;
    auto cell = [&](const QString& name) { return requests::Cell(rs, 0, name); };
    PaymentRow p;
    p.record = record;
    p.advance = cell(u"vrsta"_s).toString() == u"avans"_s;
    p.date = cell(u"Datum"_s).toDate();
    p.amount = core::Money::fromAmount(cell(u"IznosSaPDV"_s).toDouble());
    p.ik = cell(u"IK"_s).toString();
    p.fk = cell(u"FK"_s).toString();
    p.ek = cell(u"EK"_s).toString();
    p.pek = cell(u"PEK"_s).toString();
    p.izf = cell(u"IzF"_s).toString();
    p.pif = cell(u"PIF"_s).toString();
    p.sp = cell(u"SP"_s).toString();
    p.program = cell(u"strProgram_Sifra"_s).toString();
    p.activity = cell(u"strPASifra"_s).toString();
    p.purpose = cell(u"strSvrha"_s).toString();
    p.paymentCode = cell(u"strPlac_Sifra"_s).toString();
    p.approver = cell(u"Odobrava"_s).toString();
    p.verifier = cell(u"Overava"_s).toString();
    p.preparer = cell(u"Priprema"_s).toString();
    bool numeric = false;
    const qint64 key = cell(u"SifraPriprema"_s).toString().trimmed().toLongLong(&numeric);
    p.preparerKey = numeric ? QVariant(key) : QVariant();
    p.preparedOn = cell(u"pripremaDatum"_s).toDate();
    p.approvedOn = cell(u"odobravaDatum"_s).toDate();
    p.verifiedOn = cell(u"overavaDatum"_s).toDate();
    p.commitmentNumber = cell(u"ObavezaBroj"_s).toString();
    p.commitmentLine = cell(u"ObBrojStavka"_s).toString();
    p.requestNumber = cell(u"ZahtevBroj"_s).toString();
    p.requestTable = cell(u"zahtevTabela"_s).toString();
    p.document = cell(u"RecGla"_s).toLongLong();

    std::vector<QVariant> r;
    const QString kind = p.advance ? u"avans"_s : u"racun"_s;
    if (forUpdate) {
        const QVariant packed = cell(kind);
        const QList<QByteArray> parts = packed.isNull() ? QList<QByteArray>() : packed.toString().toLatin1().split(',');
        if (parts.size() == static_cast<qsizetype>(documentColumns.size()) + 1) {
            for (size_t i = 0; i < documentColumns.size(); ++i) {
                const QByteArray& part = parts.at(static_cast<qsizetype>(i) + 1);
                const db::FieldType type = documentColumns[i].type;
                const QByteArray value = type == db::FieldType::Text ? QByteArray::fromHex(part) : part;
                r.push_back(part == "-" ? QVariant()
                                        : db::decodeValue(value.constData(), static_cast<unsigned long>(value.size()),
                                                          type));
            }
        }
    } else if (!cell(p.advance ? u"docAvans"_s : u"docRacun"_s).isNull()) {
        for (const DocumentColumn& column : documentColumns)
            r.push_back(cell(kind + column.name));
    }
    if (!r.empty()) {
        p.partner = r[0].toString();
        p.partnerAccount = r[1].toString();
        p.reference = r[2].toString();
        p.model = r[3];
        p.documentNumber = r[4].toString();
        p.description = r[5].toString();
        p.purposeCode = r[6].toString();
        p.dpoDate = r[7].toDate();
    }
    if (!forUpdate)
        p.documentCommitment = cell(u"documentCommitment"_s).toString();
    if (!numberColumn.isEmpty()) {
        p.numberedTable = numberedTable;
        p.nextNumber = requests::RequestNumber::nextOfColumn(cell(u"nextNumber"_s), numberColumn, requestPrefix);
    }
    if (lineOf) {
        p.matchedCommitment = lineOf->number;
        p.matchedDatabase = lineOf->database;
        const QStringList line = cell(u"matchedLine"_s).toString().split(u',');
        if (line.size() == 3)
            p.matchedLine = PaymentRow::MatchedLine{line[0].toLongLong(), line[1].toLongLong(), line[2].toLongLong()};
    }
    return p;
}

} // namespace

std::optional<PaymentRow> ReadPaymentRow(db::Connection& c, qint64 record, bool forUpdate,
                                         const QString& numberedTable, const QString& requestPrefix,
                                         const std::optional<CommitmentLineOf>& lineOf)
{
    return readPaymentRow(c, record, forUpdate, numberedTable, requestPrefix, false, lineOf);
}

WrittenHeader WriteRequestHeader(const RequestTarget& target, PaymentRow& payment, int kind, const QString& typedNumber)
{
    shell::TPodaciF& podaci = target.podaci;
    db::Connection& c = podaci.budzet;
    const QString table = target.table(requests::Kind(kind).headerTable);
    // The number read with the payment under the same lock, else read now.
    const QString& prefix = podaci.session().RequestPrefix;
    const qint64 counted = requests::CheckRequestNumber(payment.nextNumber && payment.numberedTable == table
                                                            ? *std::exchange(payment.nextNumber, std::nullopt)
                                                            : requests::RequestNumber::next(c, table, prefix),
                                                        prefix);
    QString number = requests::RequestNumberText(counted);
    if (!typedNumber.isEmpty()) {
        // The dialog checked the number against the active year; it is
        // checked again here, under the series' lock, in the target table.
        if (c.scalar(u"select count(*) from "_s + db::sql::tableName(table) + u" where BrojZahteva="_s
                     + db::sql::text(typedNumber))
                .toLongLong()
            > 0) {
            ui::showAfterUnit(kNumberTaken);
            throw db::Abort();
        }
        number = typedNumber;
    }
    const QString suffix = requests::YearSuffix(podaci);
    const QDate today = requests::Today(podaci);
    const bool commitment = kind == 5;
    const bool standard = target.standardEdition;

    requests::RowValues row{
        {u"SifraKomitenta"_s, db::sql::text(payment.partner)},
        {u"RacunKomitenta"_s, db::sql::text(payment.partnerAccount)},
        {u"GenBroj"_s, db::sql::text(payment.reference)},
        {u"Modul"_s, db::sql::value(payment.model)},
        {u"BrojDok"_s, db::sql::text(payment.documentNumber)},
        {u"SifraKorisnika"_s, db::sql::text(requests::ActiveDirectUser(podaci))},
        {u"BrojNaloga"_s, db::sql::integer(counted)},
        {u"BrojZahteva"_s, db::sql::text(number)},
        {u"strBrojZahtevaSuf"_s, db::sql::text(suffix)},
        {u"strBrojZahtevaDispl"_s, db::sql::text(requests::RequestNumberDisplay(number, suffix))},
        {u"Odobrava"_s, db::sql::text(payment.approver)},
        {u"Overava"_s, db::sql::text(payment.verifier)},
        {u"DatumIsplate"_s, db::sql::date(commitment ? target.commitmentDate : payment.date)},
        {u"PratecaDokumentacija"_s, db::sql::text(payment.advance ? u"Predracun"_s : u"Racun"_s)},
        {u"vrstaDod"_s, db::sql::text(PaymentIdentity(podaci, payment).kind)},
        {u"RecFinDod"_s, db::sql::integer(payment.record)},
        {u"Validate"_s, u"1"_s},
        {u"Zaklj"_s, u"1"_s},
        {u"Sravnjen"_s, u"1"_s},
        {u"Iznos"_s, payment.amount.plainText()},
        {u"SifraPriprema"_s, db::sql::value(payment.preparerKey)},
        {u"Priprema"_s, db::sql::text(payment.preparer)},
        {u"pripremaDatum"_s, db::sql::date(payment.preparedOn)},
        {u"odobravaDatum"_s, db::sql::date(payment.approvedOn)},
        {u"overavaDatum"_s, db::sql::date(payment.verifiedOn)},
        {u"blnTrezor"_s, u"0"_s},
        {u"strDocType"_s, db::sql::text(payment.advance ? u"02"_s : u"03"_s)},
        {u"SifraPlacanja"_s, db::sql::text(payment.paymentCode)},
        // The program-budget edition dates a request by the invoice's DPO
        // date and a commitment by its chosen date; the standard edition
        // dates both by the day they are made.
        {u"dattimCreated"_s, db::sql::date(standard ? today : payment.dpoDate)},
        {u"dattimDokument"_s, db::sql::date(standard || !commitment ? today : target.commitmentDate)},
    };
    if (!commitment) {
        // The partner whose liability the payment settles, whomever the
        // clerk sends the money to later.
        row.append({u"SifraKomitentaGen"_s, db::sql::text(payment.partner)});
        row.append({u"strBrojZahtevaPO"_s, db::sql::text(payment.commitmentNumber)});
        row.append({u"strSvrha"_s, db::sql::text(purposeText(payment))});
    } else if (target.nextYear) {
        row.append({u"strOpis"_s, db::sql::text(purposeText(payment))});
    }
    // A request written into another year's database names the payment's
    // year: that year's own payment of the same key is another one.
    const requests::DocumentIdentity identity = PaymentIdentity(podaci, payment);
    if (identity.year != target.holdingYear())
        row.append({u"GodinaDod"_s, identity.yearIn(target.holdingYear())});
    const qint64 record = requests::WriteRequestHeader(podaci, table, row);
    if (commitment)
        payment.commitmentNumber = number;
    else
        payment.requestNumber = number;
    return {record, number};
}

int WriteRequestLine(const RequestTarget& target, PaymentRow& payment, int kind, qint64 header,
                     const std::optional<QString>& commitmentNumber, const std::optional<QString>& commitmentLine,
                     bool newHeader)
{
    shell::TPodaciF& podaci = target.podaci;
    db::Connection& c = podaci.budzet;
    const bool commitment = kind == 5;
    const QString table = target.table(requests::Kind(kind).lineTable);
    const int line = newHeader ? 1
                               : static_cast<int>(shell::NextNumberInTable(
                                     c, table, u"RedniBroj"_s, u"where (T.RecFin="_s + db::sql::integer(header) + u')'));

    // The commitment line the line refers to: a payment request's line
    // names the line its payment settles; a commitment's line carries the
    // commitment the payment holds at that moment, line "01".
    QString refNumber;
    QString refLine;
    if (commitmentNumber && *commitmentNumber != u"0"_s && commitmentLine) {
        refNumber = payment.commitmentNumber;
        refLine = payment.commitmentLine;
    } else if (!commitmentNumber || *commitmentNumber != u"0"_s) {
        refNumber = payment.commitmentNumber;
        refLine = u"01"_s;
    }
    // Invoice payments date only commitment lines; advance payments every
    // line that refers to a commitment.
    const bool dated = payment.advance ? (!commitmentNumber || *commitmentNumber != u"0"_s) : commitment;

    requests::RowValues row{
        {u"RecFin"_s, db::sql::integer(header)},
        {u"RedniBroj"_s, db::sql::integer(line)},
        {u"IK"_s, db::sql::text(payment.ik)},
        {u"FK"_s, db::sql::text(payment.fk)},
        {u"EK"_s, db::sql::text(payment.ek)},
        {u"PEK"_s, db::sql::text(payment.pek)},
        {u"IzF"_s, db::sql::text(payment.izf)},
        {u"PIF"_s, db::sql::text(payment.pif)},
        {u"SP"_s, db::sql::text(payment.sp)},
        {u"Iznos"_s, payment.amount.plainText()},
        {u"Opis"_s, db::sql::text(payment.description)},
        {u"Validate"_s, u"1"_s},
        {u"Zaklj"_s, u"1"_s},
        {u"Sravnjeno"_s, u"1"_s},
        {u"Obavezaizmirenja"_s, u"1"_s},
        {u"BrojZahteva"_s, db::sql::text(refNumber)},
        {u"PodRB"_s, db::sql::text(refLine)},
        {u"DatumPlacanja"_s, dated ? db::sql::text(target.commitmentDate.toString(u"dd.MM"_s)) : u"''"_s},
        {u"DatPl"_s, dated ? db::sql::date(target.commitmentDate) : u"NULL"_s},
    };
    if (commitment)
        row.append({u"promena"_s, u"0"_s});
    row.append({u"DK"_s, db::sql::text(requests::ActiveDirectUser(podaci))});
    row.append({u"strProgram_Sifra"_s, db::sql::text(payment.program)});
    if (!target.standardEdition) {
        row.append({u"PASifra"_s, db::sql::text(payment.activity)});
        QString ek2 = u"252111"_s;
        if (payment.advance) {
            c.ensureConnected();
            ek2 = c.scalar(u"select konto2 from zaposleni where status='Namene' and sifra="_s
                           + db::sql::text(payment.purposeCode) + u" limit 1"_s)
                      .toString();
        }
        row.append({u"EK2"_s, db::sql::text(ek2)});
    }
    requests::WriteRequestLines(podaci, table, {row});
    if (commitment)
        payment.commitmentLine = schema::CommitmentLineText(line);
    return line;
}

core::Money SumOfAmounts(db::Connection& c, const QString& table, const QString& where)
{
    return SumsOfAmounts(c, {{table, where}}).front();
}

std::vector<core::Money> SumsOfAmounts(db::Connection& c, const std::vector<std::pair<QString, QString>>& parts,
                                       const QString& also, std::pair<QVariant, QVariant>* alsoRow)
{
    QStringList selects;
    for (size_t i = 0; i < parts.size(); ++i)
        selects << u"select "_s + QString::number(i) + u" as part, Iznos, count(*) from "_s + parts[i].first
                + u" where "_s + parts[i].second + u" group by Iznos"_s;
    // The other select's row comes as part -1, its amount and number in the
    // places of the amount and the count.
    if (!also.isEmpty())
        selects << u"select -1, x.* from ("_s + also + u") x"_s;
    std::vector<core::Money> totals(parts.size());
    const db::ResultSet amounts = c.query(selects.join(u" union all "_s));
    for (const auto& r : amounts.rows) {
        const qint64 part = r[0].toLongLong();
        if (part < 0) {
            if (alsoRow)
                *alsoRow = {r[1], r[2]};
            continue;
        }
        totals[static_cast<size_t>(part)] +=
            core::Money::fromCents(core::Money::fromAmount(r[1].toDouble()).cents() * r[2].toLongLong());
    }
    return totals;
}

void HoldRequestHeader(const RequestTarget& target, int kind, qint64 record)
{
    target.podaci.budzet.exec(u"select Record from "_s
                              + db::sql::tableName(target.table(requests::Kind(kind).headerTable))
                              + u" where Record="_s + db::sql::integer(record) + u" for update"_s);
}

void RecomputeRequestTotal(const RequestTarget& target, int kind, qint64 record)
{
    db::Connection& c = target.podaci.budzet;
    const requests::RequestKind& k = requests::Kind(kind);
    // Read committed: once the header is held, the sum counts every line
    // another workstation committed to it.
    HoldRequestHeader(target, kind, record);
    const core::Money total = SumOfAmounts(c, db::sql::tableName(target.table(k.lineTable)),
                                           u"RecFin="_s + db::sql::integer(record));
    c.exec(u"update "_s + db::sql::tableName(target.table(k.headerTable)) + u" set Iznos="_s + total.plainText()
           + u" where Record="_s + db::sql::integer(record));
}

std::pair<QString, QString> RequestSeriesLock(const RequestTarget& target, const QString& headerTable)
{
    db::Connection& c = target.podaci.budzet;
    c.ensureConnected();
    return {requests::RequestNumber::lockName(headerTable), target.database.isEmpty() ? c.database() : target.database};
}

void HoldRequestSeries(const RequestTarget& target, const QString& headerTable)
{
    const auto [name, database] = RequestSeriesLock(target, headerTable);
    requests::HoldCommandLock(target.podaci, name, database);
}

QString FirmYearDatabase(shell::TPodaciF& podaci, const QString& year)
{
    return u"Kor"_s + QString::number(podaci.session().ActiveFirmNumber) + u"God"_s + year;
}


} // namespace invoices
