// The session tables of the catalogue: datasets, their handlers and
// calculated fields, and the routines that open them (methods of TPodaciF).

#include "shell/SessionTables.h"
#include "shell/PasswordHash.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <initializer_list>

namespace shell {

namespace {

const QString kHiddenPassword = QStringLiteral("??????????");

QString str(const db::Dataset& d, const char* name)
{
    return d.field(QString::fromLatin1(name)).asString();
}

void set(db::Dataset& d, const char* name, const QVariant& v)
{
    d.field(QString::fromLatin1(name)).setValue(v);
}

/// Marks the columns a dataset requires on post (they must hold a value).
/// Fields exist once the dataset is open, so this runs after each opening.
db::Dataset::Handler requireColumns(std::initializer_list<const char*> names)
{
    QStringList list;
    for (const char* n : names)
        list.append(QString::fromLatin1(n));
    return [list](db::Dataset& d) {
        for (const QString& n : list)
            if (db::Field* f = d.findField(n))
                f->required = true;
    };
}

} // namespace

QString DisplayedPassword(const QVariant& administator, const QString& activeUser, const QString& loginName,
                          const QString& role, const QString& password)
{
    // Stored passwords are Argon2id hashes (a plain one only until its
    // owner's next login): neither is ever shown, whoever looks.
    Q_UNUSED(administator);
    Q_UNUSED(activeUser);
    Q_UNUSED(loginName);
    Q_UNUSED(role);
    Q_UNUSED(password);
    return kHiddenPassword;
}

QStringList DefaultProhibitionStatements(const QString& role, qint64 userRecord)
{
    static const QStringList tails{
        QStringLiteral(",'TMenuItem','Unos1', 1, '', 'Unos naloga');"),
        QStringLiteral(",'TMenuItem','Sravnjivanje1', 1, '', 'Sravnjivanje naloga');"),
        QStringLiteral(",'TMenuItem','Placanje1', 1, '', 'Placanje naloga');"),
    };
    qsizetype from = tails.size();
    if (role == QLatin1String("gost"))
        from = 0;
    else if (role == QLatin1String("unos"))
        from = 1;
    else if (role == QLatin1String("sravnjivanje"))
        from = 2;
    QStringList out;
    for (qsizetype i = from; i < tails.size(); ++i)
        out.append(QStringLiteral("insert into korisnici1(RecGla, Tip, Name, Nedostupno,Modul, Caption) values(")
                   + db::sql::integer(userRecord) + tails[i]);
    return out;
}

void TPodaciF::createSessionTables()
{
    // --- firms and their years -----------------------------------------------
    MyAktFirma = &createDataset<db::TableDataset>(konfig, QStringLiteral("MyAktFirma"), QStringLiteral("kor"));
    // The lookups NazivDir (direct users of the firm-year database),
    // "Naziv opstine" and FKNaziv need the code lists of the firm-year
    // database; the code lists add them to this dataset when they are
    // installed (codelists::CreateCodeListDatasets).
    MyAktFirma->addCalculatedField(QStringLiteral("KomNaz")).setDisplayLabel(QStringLiteral("Naziv i sediste korisnika"));
    MyAktFirma->addCalculatedField(QStringLiteral("KomnazMesto"));
    MyAktFirma->addCalculatedField(QStringLiteral("KomNaz1"));
    MyAktFirma->afterOpen = requireColumns({"Record", "Broj", "SifraDir", "Telefoni", "Email", "PIB", "RegBroj"});
    MyAktFirma->onCalcFields = [](db::Dataset& d) {
        set(d, "KomNaz", str(d, "SifraDir") + u' ' + str(d, "NazivFirme") + QStringLiteral(", ") + str(d, "MestoSedista"));
        set(d, "KomnazMesto", str(d, "PttBrojSedista") + u' ' + str(d, "MestoSedista"));
        set(d, "KomNaz1", str(d, "NazivFirme") + QStringLiteral(", ") + str(d, "AdresaSedista") + QStringLiteral(", ")
                              + str(d, "MestoSedista"));
    };
    MyAktFirma->afterInsert = [](db::Dataset& d) {
        set(d, "Broj", NextNumber(d, QStringLiteral("Broj"), QString()));
    };
    MyAktFirma->beforePost = [this](db::Dataset& d) {
        // The firm's name is the direct user's name. Without the lookup (the
        // code lists are not installed), or when it finds no direct user (no
        // firm-year database connected), the name the firm has stays.
        if (const db::Field* dir = d.findField(QStringLiteral("NazivDir")); dir && !dir->asString().isEmpty())
            set(d, "NazivFirme", dir->value());
        ConventionBeforePost(d);
    };
    MyAktFirma->afterPost = [this](db::Dataset& d) { ConventionAfterPost(d); };
    MyAktFirma->afterCancel = [this](db::Dataset& d) { ConventionAfterCancel(d); };
    MyAktFirma->beforeDelete = [this](db::Dataset& d) {
        // The firm's years go first.
        UvozKonfig.setScript(QStringList{
            QStringLiteral("Delete from godine where (Rec_Fir=") + db::sql::integer(d.field(QStringLiteral("Record")).asInteger())
                + QStringLiteral(");"),
        });
        UvozKonfig.executeInTransaction();
    };
    MyAktFirma->afterDelete = [this](db::Dataset& d) { ConventionAfterDelete(d); };

    MyAktGodina = &createDataset<db::TableDataset>(konfig, QStringLiteral("MyAktGodina"), QStringLiteral("godine"));
    MyAktGodina->setMaster(MyAktFirma, QStringLiteral("Rec_Fir"), QStringLiteral("Record"));
    MyAktGodina->afterOpen = requireColumns({"Record", "Godina", "Rec_Fir"});
    InstallCommitConvention(*MyAktGodina);

    // --- users and their prohibitions ------------------------------------------
    MyKorisnici = &createDataset<db::TableDataset>(konfig, QStringLiteral("MyKorisnici"), QStringLiteral("korisnici"));
    MyKorisnici->addCalculatedField(QStringLiteral("KomNazAktKor"));
    MyKorisnici->addCalculatedField(QStringLiteral("Sifra1"));
    // A user who never logged in has no last login, and a new user may be
    // saved before "Promena šifre" (see beforePost).
    MyKorisnici->afterOpen = requireColumns({"Record", "KorisnickoIme", "ImeIPrezimeKorisnika", "Administrator"});
    MyKorisnici->onCalcFields = [this](db::Dataset& d) {
        set(d, "KomNazAktKor", str(d, "TrenAktFirmNaziv") + QStringLiteral(" - ") + QString::number(session_->ActiveYear)
                                   + QStringLiteral(". godina  (Trenutno ulogovani korisnik: ") + session_->UserFullName
                                   + u')');
        QVariant administator;
        QString activeUser;
        if (MyOpcije->active() && !MyOpcije->isEmpty()) {
            administator = MyOpcije->field(QStringLiteral("Administator")).value();
            activeUser = MyOpcije->field(QStringLiteral("TrenutnoAktivniKorisnik")).asString();
        }
        set(d, "Sifra1", DisplayedPassword(administator, activeUser, str(d, "KorisnickoIme"), str(d, "Rola"),
                                           str(d, "Sifra")));
    };
    MyKorisnici->afterInsert = [this](db::Dataset& d) {
        set(d, "Administrator", 0);
        set(d, "Rola", QStringLiteral("gost"));
        set(d, "SamoSvoje", 0);
        set(d, "TrenAktGod", session_->ActiveYear);
        set(d, "TrenAktFirm", session_->ActiveFirmNumber);
        set(d, "TrenAktFirmNaziv", session_->ActiveFirmName);
    };
    MyKorisnici->beforePost = [this](db::Dataset& d) {
        userPostIsInsert_ = d.state() == db::Dataset::State::Insert;
        // A user saved without a password gets the one every installation
        // starts with: it opens nothing until the user has chosen another
        // at the first login.
        if (userPostIsInsert_ && str(d, "Sifra").isEmpty())
            set(d, "Sifra", HashPassword(kFirstPassword));
        ConventionBeforePost(d);
    };
    MyKorisnici->afterPost = [this](db::Dataset& d) {
        // The role's default prohibitions go with the post that creates the
        // user; later posts in the same editor session (the last-login date,
        // corrections) add none.
        const bool created = userPostIsInsert_;
        userPostIsInsert_ = false;
        if (EditMode == QLatin1String("insert") && created) {
            const QStringList inserts
                = DefaultProhibitionStatements(str(d, "Rola"), d.field(QStringLiteral("Record")).asInteger());
            if (!inserts.isEmpty()) {
                UvozKonfig.setScript(inserts);
                UvozKonfig.executeInTransaction();
            }
            RefreshIfChanged(*MyPPris);
        }
        ConventionAfterPost(d);
    };
    MyKorisnici->afterCancel = [this](db::Dataset& d) {
        userPostIsInsert_ = false;
        ConventionAfterCancel(d);
    };
    MyKorisnici->beforeDelete = [this](db::Dataset& d) {
        // The user's prohibitions go first.
        UvozKonfig.setScript(QStringList{
            QStringLiteral("delete from korisnici1 where recgla=") + db::sql::integer(d.field(QStringLiteral("Record")).asInteger())
                + u';',
        });
        UvozKonfig.executeInTransaction();
        RefreshIfChanged(*MyPPris);
    };
    MyKorisnici->afterDelete = [this](db::Dataset& d) { ConventionAfterDelete(d); };

    // Components and prohibitions have no commit handlers: their changes stay
    // in konfig's transaction until the prohibitions editor commits (or a
    // note commits them).
    MyKompon = &createDataset<db::TableDataset>(konfig, QStringLiteral("MyKompon"), QStringLiteral("kompon"));
    MyKompon->afterOpen = requireColumns({"Caption", "Tip", "Name", "Modul"});

    MyPPris = &createDataset<db::TableDataset>(konfig, QStringLiteral("MyPPris"), QStringLiteral("korisnici1"));
    MyPPris->setMaster(MyKorisnici, QStringLiteral("RecGla"), QStringLiteral("Record"));
    MyPPris->afterInsert = [this](db::Dataset& d) {
        const auto from = [this](const char* name) {
            const db::Field* f = MyKompon->findField(QString::fromLatin1(name));
            return f ? f->value() : QVariant();
        };
        set(d, "Name", from("Name"));
        set(d, "modul", from("Modul"));
        set(d, "Caption", from("Caption"));
        set(d, "Tip", from("Tip"));
        for (const char* flag : {"Nedostupno", "Unos", "Izmena", "Brisanje"})
            set(d, flag, 0);
    };

    // --- logins, default values, options -----------------------------------------
    Log = &createDataset<db::TableDataset>(konfig, QStringLiteral("Log"), QStringLiteral("log"));
    Log->addLookupField(QStringLiteral("KorisnickoIme"),
                        {MyKorisnici, QStringLiteral("RecGla"), QStringLiteral("Record"), QStringLiteral("KorisnickoIme")})
        .setDisplayLabel(QStringLiteral("Korisnicko ime"));
    Log->addLookupField(QStringLiteral("ImeIPrezimeKorisnika"),
                        {MyKorisnici, QStringLiteral("RecGla"), QStringLiteral("Record"),
                         QStringLiteral("ImeIPrezimeKorisnika")})
        .setDisplayLabel(QStringLiteral("Ime i prezime korisnika"));
    InstallCommitConvention(*Log);

    Def = &createDataset<db::TableDataset>(konfig, QStringLiteral("Def"), QStringLiteral("defaultvalues"));
    InstallCommitConvention(*Def);

    MyOpcije = &createDataset<db::TableDataset>(konfig, QStringLiteral("MyOpcije"), QStringLiteral("opcije"));
    MyOpcije->afterOpen = requireColumns({"PutDoPodataka", "US", "TrenutnoAktivniKorisnik", "Administator",
                                          "PodsetnihBackup", "BrojDanaBackup", "KratkiSaveti", "Sestocifreno",
                                          "footer"});
    InstallCommitConvention(*MyOpcije);

    // --- queries of the firm and year forms -----------------------------------------
    QFirme = &createDataset<db::QueryDataset>(konfig, QStringLiteral("QFirme"),
                                  QStringList{QStringLiteral("select record, nazivFirme, AdresaSedista,SifraDir,broj from kor")});
    QFirme->addCalculatedField(QStringLiteral("KomNaz")).setDisplayLabel(QStringLiteral("Direktni korisnik"));
    QFirme->onCalcFields = [](db::Dataset& d) {
        set(d, "KomNaz", str(d, "SifraDir") + u' ' + str(d, "nazivFirme") + QStringLiteral(", ") + str(d, "AdresaSedista"));
    };

    QGodine = &createDataset<db::QueryDataset>(konfig, QStringLiteral("QGodine"), QStringList{QStringLiteral("select * from godine")});
    QGodine->setMaster(QFirme, QStringLiteral("rec_fir"), QStringLiteral("record"));

    qFirIGod = &createDataset<db::QueryDataset>(konfig, QStringLiteral("qFirIGod"),
                                    QStringList{QStringLiteral("select k.nazivfirme,k.broj, g.godina"), QStringLiteral("from kor k, godine g"),
                                     QStringLiteral("where"), QStringLiteral("k.record=g.rec_fir"),
                                     QStringLiteral("order by k.broj, g.godina")});
    qFirIGod->readOnly = true;

    QAdminPristup = &createDataset<db::QueryDataset>(konfig, QStringLiteral("QAdminPristup"),
                                         QStringList{QStringLiteral("select * from kompon"), QStringLiteral("order by broj")});
    QAdminPristup->setUpdateTable(QStringLiteral("kompon"));
    QAdminPristup->afterInsert = [this](db::Dataset& d) {
        konfig.ensureConnected();
        const QVariant next = konfig.scalar(QStringLiteral("select max(broj)+1 from kompon where modul=")
                                            + db::sql::text(str(d, "Modul")));
        set(d, "broj", next.isNull() ? 0 : next.toLongLong());
    };
    // The convention without the insert note; the delete note names the table.
    QAdminPristup->afterPost = [this](db::Dataset& d) { ConventionAfterPost(d); };
    QAdminPristup->afterCancel = [this](db::Dataset& d) { ConventionAfterCancel(d); };
    QAdminPristup->afterDelete = [this](db::Dataset& d) {
        d.connection().commit();
        WriteRefreshNoteForQuery(d, QStringLiteral("kompon"), ChangeNote, QStringLiteral("delete"), QString(), 0);
    };
}

bool TPodaciF::OpenSessionTables()
{
    bool all = true;
    for (db::Dataset* d : {static_cast<db::Dataset*>(MyOpcije), static_cast<db::Dataset*>(MyKorisnici),
                           static_cast<db::Dataset*>(MyKompon), static_cast<db::Dataset*>(MyPPris),
                           static_cast<db::Dataset*>(Log), static_cast<db::Dataset*>(Def)})
        all = OpenTableChecked(*d) && all;
    return all;
}

bool TPodaciF::OpenFirmYearTables()
{
    bool all = OpenTableChecked(*MyAktFirma);
    all = OpenTableChecked(*MyAktGodina) && all;
    // The posting schemes belong to the ledgers; open them once they exist.
    if (db::Dataset* knjizenja = dataset(QStringLiteral("Knjizenja")))
        all = OpenTableChecked(*knjizenja) && all;
    return all;
}

} // namespace shell
