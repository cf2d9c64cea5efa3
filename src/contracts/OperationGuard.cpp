#include "contracts/OperationGuard.h"

#include "contracts/ContractRecords.h"
#include "platform/core/Transliteration.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "shell/EditGuards.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

const QStringList kOperations = {u"generisanje"_s, u"placanje"_s, u"knjizenje"_s, u"brisanje"_s};

std::optional<qint64> currentHeader(shell::TPodaciF& podaci)
{
    const db::Dataset* h = podaci.dataset(u"UgovoriGlTable"_s);
    if (!h || !h->active() || h->isEmpty())
        return std::nullopt;
    const db::Field& key = h->field(u"Record"_s);
    if (key.isNull())
        return std::nullopt;
    return key.asInteger();
}

QString calculationMarkedBy(const QString& owner)
{
    return u"U ovom trenutku korisnik <"_s + core::CyrillicToLatin(owner)
           + u"> vrsi promene na ovom ugovoru. Probajte malo kasnije.\r\nOperacija obustavljena."_s;
}

} // namespace

QString PaidCalculationGenerationRefusal()
{
    return u"Izabrani ugovor je proknjizen, nije dozvoljeno generisanje zahteva.\r\nOperacija otkazana!"_s;
}

QString PaidCalculationDeletionRefusal()
{
    return u"Izabrani ugovor je proknjizen, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s;
}

bool CheckContractOperationAllowed(shell::TPodaciF& podaci, const QString& operation, std::optional<qint64> header)
{
    if (!kOperations.contains(operation))
        return true;
    if (!header)
        header = currentHeader(podaci);
    if (!header)
        return false;

    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const QString key = db::sql::integer(*header);
    bool allowed = true;
    const auto fail = [&allowed](const QString& text) {
        ui::showMessage(text);
        allowed = false;
    };
    const auto flags = [&]() {
        const db::ResultSet rs = c.query(u"select recfin, recfin2, recfin3 from ugovorigl where record="_s + key);
        struct {
            int recfin = 0, recfin2 = 0, recfin3 = 0;
        } f;
        if (!rs.rows.empty()) {
            f.recfin = rs.rows.front().at(0).toInt();
            f.recfin2 = rs.rows.front().at(1).toInt();
            f.recfin3 = rs.rows.front().at(2).toInt();
        }
        return f;
    }();

    if (operation == u"generisanje"_s) {
        if (flags.recfin == 1)
            fail(u"Na osnovu ovog ugovora vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s);
        // A pre-order keeps its request's key in the flag: it takes no
        // requests any more. A posted calculation does: its journal is of
        // the lines, not of the requests, and its payment needs them.
        if (flags.recfin != 0 && flags.recfin != 1)
            fail(shell::CodedMessageText(2064));
        // A paid calculation whose requests are gone (deleted by an older
        // program after the payment) would be requested and paid twice.
        if (flags.recfin == 0 && flags.recfin2 == 1)
            fail(PaidCalculationGenerationRefusal());
        if (c.query(u"select record from ugovoristavke where recgla="_s + key + u" limit 1"_s).rows.empty())
            fail(u"Ugovor nema nijednu stavku.\r\nOperacija otkazana!"_s);
    } else if (operation == u"placanje"_s || operation == u"brisanje"_s) {
        if (flags.recfin2 == 1)
            fail(operation == u"placanje"_s ? u"Izabrani ugovor je proknjizen.\r\nOperacija otkazana!"_s
                                             : PaidCalculationDeletionRefusal());
        if (flags.recfin == 0)
            fail(u"Na osnovu ovog ugovora nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s);
    } else if (operation == u"knjizenje"_s) {
        if (flags.recfin3 == 1)
            fail(u"Obracun izabranog ugovora je proknjizen.\r\nOperacija otkazana!"_s);
    }

    if (const std::optional<QString> owner = shell::TableMarkOwner(podaci, kHeaderTable, *header))
        fail(calculationMarkedBy(*owner));
    return allowed;
}

CalculationMark::CalculationMark(shell::TPodaciF& podaci, qint64 header)
    : CalculationMark(podaci, header, [](const QString& owner) { ui::showMessage(calculationMarkedBy(owner)); })
{
}

CalculationMark::CalculationMark(shell::TPodaciF& podaci, qint64 header,
                                 const std::function<void(const QString&)>& refused)
    : podaci_(podaci), header_(header)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    // Whoever holds the server lock owns the one mark of the calculation
    // (the lock dies with the session). The row is written first and the
    // lock taken while the row is still locked: a second workstation's row
    // waits for this commit (or rollback), so whoever finds the lock taken
    // finds its owner's name beside it. A workstation that does not get the
    // lock rolls its row back to the owner's. Only while an owner is letting
    // the mark go may the row be gone with the lock still held: then the
    // mark is asked for again.
    std::optional<QString> owner;
    for (int attempt = 0; attempt < 3 && !lock_ && !owner; ++attempt) {
        db::Transaction unit(c);
        c.exec(u"insert into locktable(tablename, record, kor) values ("_s + db::sql::text(kHeaderTable) + u','
               + db::sql::integer(header) + u','
               + db::sql::text(core::CyrillicToLatin(podaci.session().UserFullName))
               + u") on duplicate key update kor=values(kor)"_s);
        lock_ = db::NamedLock::tryAcquire(c, shell::TableMarkLockName(kHeaderTable, header), {},
                                          db::NamedLock::Mark::Operation);
        if (lock_) {
            unit.commit();
            return;
        }
        unit.rollback();
        owner = shell::TableMarkOwner(podaci, kHeaderTable, header);
    }
    refused(owner.value_or(QString()));
}

CalculationMark::~CalculationMark()
{
    if (!lock_)
        return;
    try {
        db::Connection& c = podaci_.budzet;
        c.transaction([&] {
            c.exec(u"delete from locktable where tablename="_s + db::sql::text(kHeaderTable) + u" and record="_s
                   + db::sql::integer(header_));
        });
    } catch (...) {
        // A row left behind counts for nothing once its server lock is gone.
    }
}

} // namespace contracts
