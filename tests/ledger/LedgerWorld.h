#pragma once

// The ledger's world: the data module's world with Ana logged in on firm 1
// (year 2024), her data module holding the code lists and the ledger
// datasets of the edition under test, and the document codes of journals.

#include "codelists/CodeLists.h"
#include "ledger/Journals.h"
#include "schema/RowRefusals.h"
#include "testutil/PodaciWorld.h"

namespace ledgertest {

class LedgerWorld : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        admin.exec(QStringLiteral("insert into Kor1God2024.sifrarnici (Sifrarnik, Sifra, Naziv) values "
                                  "('Dokument glavna knjige', '016X3', 'Ulazni racuni'), "
                                  "('Dokument glavna knjige', '017X3', 'Ulazni avansi')"));
        admin.exec(QStringLiteral("insert into konfiguracija.kor (Broj, SifraDir, FK) values (1, '01234', '130')"));
        w = &login(1, QStringLiteral("ana"), QStringLiteral("Ana Anic"));
        codelists::CreateCodeListDatasets(**w, edition());
        ledger::CreateLedgerDatasets(**w, edition());
    }

    virtual core::Edition edition() const { return core::Edition::ProgramBudget; }

    db::Dataset& ds(const QString& name) { return *(*w)->dataset(name); }

    /// A journal of `book` written behind the data module's back; its key.
    qint64 addJournal(const QString& book, const QString& code, int number,
                      const QString& date = QStringLiteral("2024-06-30"))
    {
        admin.exec(QStringLiteral("insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, "
                                  "Datum, Opis) values (")
                   + db::sql::text(book) + u',' + db::sql::integer(number) + u',' + db::sql::integer(number) + u','
                   + db::sql::text(code) + u',' + db::sql::text(date) + QStringLiteral(", 'Nalog')"));
        return static_cast<qint64>(admin.lastInsertId());
    }

    /// A line of journal `key` written behind the data module's back (as a
    /// posting writes its lines, when `extra` names a posting's marks).
    void addLine(qint64 key, const QString& book, const QString& account, double debit, double credit,
                 const QString& fk = QStringLiteral("130"), const QString& extra = {}, const QString& extraValues = {})
    {
        const schema::RowWriterMark asPosting(admin, schema::RowWriter::Posting);
        admin.exec(QStringLiteral("insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, "
                                  "Potrazivanje, FK, IzF, PIF, PEK, sifraDir, SifraIndir, SP, SifProj")
                   + extra + QStringLiteral(") values (") + db::sql::integer(key) + u',' + db::sql::text(book) + u','
                   + db::sql::text(account) + u',' + db::sql::number(debit) + u',' + db::sql::number(credit) + u','
                   + db::sql::text(fk) + QStringLiteral(", '01', '00', '00', '01234', '12345', '0003', ''") + extraValues
                   + u')');
    }

    podacitest::Workstation* w = nullptr;
};

} // namespace ledgertest
