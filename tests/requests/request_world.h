#pragma once

// The world of the request record tests: the data module's world with Ana
// logged in on firm 1 (direct user 12345), her data module holding the code
// lists and the request datasets of the edition under test, and a few codes
// of the budget classification.

#include "codelists/CodeLists.h"
#include "edition/EditionPolicy.h"
#include "platform/db/SqlLiteral.h"
#include "requests/data/RequestDatasets.h"
#include "requests/data/RequestKinds.h"
#include "testutil/PodaciWorld.h"

namespace requesttest {

using namespace Qt::StringLiterals;

class RequestWorld : public podacitest::PodaciWorld {
protected:
    void SetUp() override { setUpEdition(core::Edition::ProgramBudget); }

    void setUpEdition(core::Edition edition)
    {
        PodaciWorld::SetUp();
        admin.exec(QStringLiteral("insert into kor (Broj, SifraDir, NazivFirme) values (1, '12345', 'Dom zdravlja')"));
        seedCodes();
        policy = std::make_unique<edition::Policy>(edition);
        w = &workstation(1, QStringLiteral("ana"), QStringLiteral("Ana Anic"));
    }

    /// A workstation logged in as a user of firm 1 with every request dataset.
    podacitest::Workstation& workstation(int id, const QString& user, const QString& fullName)
    {
        podacitest::Workstation& s = login(id, user, fullName);
        codelists::CreateCodeListDatasets(*s, policy->edition());
        requests::CreateRequestDatasets(*s, *policy);
        EXPECT_TRUE(s->OpenTableChecked(*s->MyAktFirma));
        EXPECT_TRUE(s->MyAktFirma->locate(QStringLiteral("Broj"), 1));
        EXPECT_TRUE(s->OpenTableChecked(*s->MyOpcije));
        return s;
    }

    void seedCodes()
    {
        const QString y = QStringLiteral("Kor1God2024.");
        admin.exec(u"insert into "_s + y
                   + u"mydirkorisnici (Sifrarnik, Sifra, Naziv) values ('Direktni korisnici', '12345', 'Dom zdravlja')"_s);
        admin.exec(u"insert into "_s + y
                   + u"myindirkorisnici (Sifra, Naziv, RecGla) select '00001', 'Ambulanta', Record from "_s + y
                   + u"mydirkorisnici where Sifra='12345'"_s);
        admin.exec(u"insert into "_s + y
                   + u"sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
                     "('Funkcionalne klasifikacije', '760', 'Zdravstvo'), ('Izvori finansiranja', '01', 'Budzet'), "
                     "('Izvori finansiranja', '13', 'Preneta sredstva'), ('Podsifre IF', '00', 'Bez podizvora'), "
                     "('Sifre projekta', '0001', 'Redovna delatnost')"_s);
        admin.exec(u"insert into "_s + y
                   + u"konta (konto, naziv, tipkonta, SaPO, BezPO) values "
                     "('463111', 'Tekuci transferi', 'analiticki', 0, 1), "
                     "('494111', 'Transfer sredstava', 'analiticki', 0, 1), "
                     "('425111', 'Tekuce popravke', 'analiticki', 1, 0)"_s);
    }

    /// A request header of `kind` made directly in the year database; its key.
    qint64 addHeader(int kind, const QString& number, const QString& dueDate = QStringLiteral("2024-03-01"))
    {
        const QString table = kind == 2 ? QStringLiteral("priloggla") : u"priloggla"_s + QString::number(kind);
        admin.exec(u"insert into Kor1God2024."_s + table
                   + u" (BrojNaloga, BrojZahteva, DatumIsplate, PratecaDokumentacija, Validate, Zaklj) values ("_s
                   + db::sql::integer(number.toLongLong()) + u", "_s + db::sql::text(number) + u", "_s
                   + db::sql::text(dueDate) + u", 'Racun', 1, 0)"_s);
        return static_cast<qint64>(admin.lastInsertId());
    }

    /// A line made directly in the year database; its key.
    qint64 addLine(const QString& table, qint64 header, int number, const QString& columns = {},
                   const QString& values = {})
    {
        admin.exec(u"insert into Kor1God2024."_s + table + u" (RecFin, RedniBroj"_s
                   + (columns.isEmpty() ? QString() : u", "_s + columns) + u") values ("_s
                   + db::sql::integer(header) + u", "_s + db::sql::integer(number)
                   + (values.isEmpty() ? QString() : u", "_s + values) + u')');
        return static_cast<qint64>(admin.lastInsertId());
    }

    db::Dataset& ds(const QString& name)
    {
        db::Dataset* d = (*w)->dataset(name);
        EXPECT_NE(d, nullptr) << name.toStdString();
        return *d;
    }

    /// Opens a header dataset on the request `record`, with its lines.
    db::Dataset& openHeader(const QString& name, qint64 record)
    {
        db::Dataset& h = ds(name);
        (*w)->RefreshIfChanged(h);
        h.refresh();
        const requests::RequestKind* kind = requests::KindOfHeaderDataset(name);
        EXPECT_NE(kind, nullptr) << name.toStdString();
        (*w)->RefreshIfChanged(ds(kind->lineDataset));
        EXPECT_TRUE(h.locate(QStringLiteral("Record"), record)) << name.toStdString();
        return h;
    }

    QVariant value(const QString& sql) { return admin.scalar(sql); }

    std::unique_ptr<edition::Policy> policy;
    podacitest::Workstation* w = nullptr;
};

} // namespace requesttest
