/*
 * Runs bulk corrections over the accounting lines in finstavke and the code lists, and writes one
 * report of advances. Each correction hands its statements to run(), which checks for an
 * administrator, executes them in a transaction and reports the outcome. The filling corrections
 * take codes from the source documents and touch only columns that are still empty, so codes
 * already entered are kept. The report changes no table; it does its own administrator check and
 * error handling.
 */
#include "admin/Repairs.h"

#include "platform/core/Cp1250.h"
#include "platform/core/PrivateFile.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/office/ViewingFolder.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "admin/SqlTools.h"
#include "schema/RowRefusals.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace admin {

namespace {

QString lit(const QVariant& v)
{
    return db::sql::text(v.toString());
}

/// "(<column> is null or <column>='')"
QString empty(const QString& column)
{
    // The parentheses matter because callers append this after other conditions with "and".
    // Without them, "recfindod=5 and izf is null or izf=''" would also match the empty lines of
    // every other document.
    return u'(' + column + QStringLiteral(" is null or ") + column + QStringLiteral("='')");
}

} // namespace

Repairs::Repairs(shell::TPodaciF& podaci)
    : podaci_(podaci)
{
}

// Returns true only when the work went through; a refusal or any std::exception gives false. An
// empty `done` suppresses the closing message.
template <typename Work>
bool Repairs::run(Work&& work, const QString& done)
{
    if (!RequireAdministrator(podaci_.session()))
        return false;
    {
        ui::BusyCursor busy;
        try {
            podaci_.budzet.ensureConnected();
            // The mark takes the connection, so it is set after connecting, and it is declared
            // ahead of the transaction so that it is in force for all of it.
            const schema::RowWriterMark rowWriter(podaci_.budzet, schema::RowWriter::Posting);
            podaci_.budzet.transaction(work);
        } catch (const std::exception& e) {
            // BusyCursor is declared outside the try and is still alive here, so the cursor is
            // reset by hand before the box waits for the user.
            ui::prompter().setBusyCursor(false);
            ShowErrorBox(ErrorText(e));
            return false;
        }
    }
    if (!done.isEmpty())
        ui::showMessage(done);
    return true;
}

// Works from the general to the particular: the unit code for all lines with a header, then codes
// from invoices and advances, then from contract calculations. Since each update skips filled
// columns, a value set by an earlier step is not replaced by a later one.
bool Repairs::FillEmptyClassifications()
{
    return run(
        [this] {
            db::Connection& c = podaci_.budzet;
            c.exec(QStringLiteral("update finstavke set sifproj='' where sifproj is null"));

            // The unit code is in the catalogue database, which has its own connection, while
            // run() has connected only the budget one.
            podaci_.konfig.ensureConnected();
            const QVariant sifraDir = podaci_.konfig.scalar(QStringLiteral("select SifraDir from kor where Broj=")
                                                            + db::sql::integer(podaci_.session().ActiveFirmNumber));
            c.exec(QStringLiteral("update finglava g, finstavke s set s.sifradir=") + lit(sifraDir)
                   + QStringLiteral(" where g.record=s.recgla and ") + empty(QStringLiteral("s.sifradir")));

            // Invoices and advances: the source and the functional class of their payments.
            const struct {
                const char* header;
                const char* kind;
            } documents[] = {{"ulracuni", "ulracun"}, {"UlAvansi", "UlAvans"}};
            for (const auto& d : documents) {
                const db::ResultSet rs = c.query(QStringLiteral("select g.record,s.izf, s.fk from ")
                                                 + QLatin1String(d.header)
                                                 + QStringLiteral(" g, ulplacanja s where g.record=s.RecGla "
                                                                  "group by g.record,s.izf"));
                // A document paid from several sources comes back once per source. If invoice 12
                // yields '01' and then '04', the first pass puts '01' in its empty lines and the
                // second finds none left to fill.
                for (const auto& r : rs.rows) {
                    const QString lines = QStringLiteral(" where vrstadod=") + db::sql::text(QLatin1String(d.kind))
                        + QStringLiteral(" and recfindod=") + db::sql::integer(r[0].toLongLong());
                    c.exec(QStringLiteral("update finstavke set izf=") + lit(r[1]) + lines + QStringLiteral(" and ")
                           + empty(QStringLiteral("izf")));
                    // Kept apart from the izf update so that each column is tested by itself: a
                    // line that has izf but lacks fk still receives fk.
                    c.exec(QStringLiteral("update finstavke set fk=") + lit(r[2]) + lines + QStringLiteral(" and ")
                           + empty(QStringLiteral("fk")));
                }
            }

            // Contract calculations: every code of the calculation and its items.
            const db::ResultSet contracts = c.query(QStringLiteral(
                "select g.VrstaUgovora, g.sifraVrstaUgovora, g.brojobracuna, s.izf, g.ik, g.fk, s.pek, s.pif, s.sp "
                "from ugovorigl g, ugovoristavke s where g.record=s.RecGla group by g.VrstaUgovora, "
                "g.sifraVrstaUgovora, g.brojobracuna, s.izf, g.ik, g.fk, s.pek, s.pif, s.sp"));
            // Grouping by all selected columns leaves one row for each distinct combination of
            // codes, which saves repeating the same updates for every contract item.
            for (const auto& r : contracts.rows) {
                const QString kind = r[0].toString();
                // The document type is the contract kind with "Obr" added, so "delo" is looked up
                // as "deloObr". For that kind alone the subtype must match too, through vrstadod2.
                QString where = QStringLiteral(" where g.record=s.recgla and  g.vrstadod=")
                    + db::sql::text(kind + QStringLiteral("Obr"));
                if (kind.compare(QLatin1String("delo"), Qt::CaseInsensitive) == 0)
                    where += QStringLiteral(" and g.vrstadod2=") + lit(r[1]);
                where += QStringLiteral(" and g.recfindod=") + db::sql::integer(r[2].toLongLong());
                // The numbers are positions in the select list above, so the two must be changed
                // together. Position 4, for example, is g.ik, which goes into sifraindir.
                const struct {
                    const char* column;
                    int value;
                } targets[] = {{"izf", 3}, {"sifraindir", 4}, {"fk", 5}, {"pek", 6}, {"pif", 7}, {"sp", 8}};
                for (const auto& t : targets) {
                    const QString column = QStringLiteral("s.") + QLatin1String(t.column);
                    c.exec(QStringLiteral("update finglava g, finstavke s set ") + column + u'=' + lit(r[t.value])
                           + where + QStringLiteral(" and ") + empty(column));
                }
            }
        },
        kDone);
}

bool Repairs::MarkPerDiemPostings()
{
    return run(
        [this] {
            // Only a null prilog is set; a line that already holds 0 or another value keeps it.
            // The inner parentheses make the null test apply to both document types.
            podaci_.budzet.exec(QStringLiteral("update finstavke set prilog=1 where ((vrstadod=\"putZatv\") or "
                                               "(vrstadod=\"devizneZatv\")) and prilog is null"));
        },
        kDone);
}

bool Repairs::FillForeignPayPostings()
{
    return run(
        [this] {
            db::Connection& c = podaci_.budzet;
            const db::ResultSet rs = c.query(QStringLiteral(
                "select g.intBrojObracuna,s.strizf from devzar_zagl g, devzar_stavke s where g.record=s.RecGla "
                "group by g.record,s.strizf"));
            for (const auto& r : rs.rows) {
                // Lines are matched by the calculation number, intBrojObracuna, and not by the
                // header's record as for invoices.
                const QString lines = QStringLiteral(" where (vrstadod='devzarPl' or vrstadod='devzarObr') and "
                                                     "recfindod=")
                    + db::sql::integer(r[0].toLongLong());
                c.exec(QStringLiteral("update finstavke set izf=") + lit(r[1]) + lines + QStringLiteral(" and ")
                       + empty(QStringLiteral("izf")));
                // A fixed code that does not depend on the row read. When a calculation has
                // several sources, the later passes find pek already filled and change nothing.
                c.exec(QStringLiteral("update finstavke set pek='00'") + lines + QStringLiteral(" and ")
                       + empty(QStringLiteral("pek")));
            }
        },
        kDone);
}

bool Repairs::DeleteProgramCodeLists()
{
    if (podaci_.session().ActiveYear != 2015) {
        // In another year run() is not reached, so the administrator check is made here: others
        // get the refusal, and only an administrator is told about the year. For 2015 the check is
        // left to run(), so it is made once either way.
        if (RequireAdministrator(podaci_.session()))
            ui::showMessage(kOnly2015);
        return false;
    }
    return run(
        [this] {
            // Each list is deleted whole, and all three within the one transaction.
            for (const char* list : {"Sifre programa", "Funkcionalne klasifikacije", "Sifre projekta"})
                podaci_.budzet.exec(QStringLiteral("delete from sifrarnicistalni where Sifrarnik=")
                                    + db::sql::text(QLatin1String(list)));
        },
        kDoneScript);
}

bool Repairs::RemoveContractAnalytics()
{
    return run(
        [this] {
            // The codes are cleared to null, not to an empty string; a later
            // FillEmptyClassifications() would turn those nulls into ''.
            for (const char* code : {"01U", "02U", "03U", "04U"})
                podaci_.budzet.exec(QStringLiteral("update finstavke set sifproj=null where sifproj=")
                                    + db::sql::text(QLatin1String(code)));
        },
        kDoneScript);
}

// Does no administrator check and lets database errors through; ListLargerAdvances() takes care of
// both.
QStringList Repairs::LargerAdvanceLines()
{
    db::Connection& c = podaci_.budzet;
    c.ensureConnected();
    // Totals are compared per recgla after multiplying by quantity and rate. A settlement of 3000
    // against an advance of 5000 is listed; equal totals are not, nor is an advance whose
    // settlement is still 0, because of "obr>0".
    const db::ResultSet rs = c.query(
        QStringLiteral("select t.recgla,sum(t.iznos*t.KolicinaIznos*t.kurs2Zatv) as Obr, "
                       "sum(t.Akont*t.KolicinaAkont*t.kurs2Akont) as Akont,\n"
                       "sum(t.iznos*t.KolicinaIznos) as Obr2, sum(t.Akont*t.KolicinaAkont) as Akont2\n"
                       "from naknadeTroskovi t, zaposleni k\n"
                       "where t.sifraNaknade=k.sifra and k.status=")
        + db::sql::text(QStringLiteral("NaknadeKategorije"))
        + QStringLiteral("\ngroup by t.recgla\nhaving Obr<Akont and obr>0"));
    QStringList lines;
    for (const auto& r : rs.rows) {
        const db::ResultSet doc = c.query(QStringLiteral("select brojdokumenta,recgla,mesec from naknadestavke where record=")
                                          + db::sql::integer(r[0].toLongLong()));
        // Items whose document row no longer exists are left out of the report.
        if (doc.rows.empty())
            continue;
        const auto& d = doc.rows.front();
        const db::ResultSet person = c.query(QStringLiteral("select prezime,ime,sifra from zaposleni where record=")
                                             + db::sql::integer(d[1].toLongLong()));
        // A missing employee does not drop the line: month and number are still listed, with code
        // and names blank.
        QString surname, name, code;
        if (!person.rows.empty()) {
            surname = person.rows.front()[0].toString();
            name = person.rows.front()[1].toString();
            code = person.rows.front()[2].toString();
        }
        lines << QStringLiteral("Mesec (") + d[2].toString() + QStringLiteral(") : Broj (") + d[0].toString()
                + QStringLiteral(") : Zaposleni (") + code + u' ' + surname + u' ' + name + u')';
    }
    return lines;
}

// Does not use run(), since nothing is written to the database and the closing message needs the
// folder, which is known only after the work.
bool Repairs::ListLargerAdvances()
{
    if (!RequireAdministrator(podaci_.session()))
        return false;
    QString folder;
    {
        ui::BusyCursor busy;
        try {
            const QStringList lines = LargerAdvanceLines();
            QByteArray bytes;
            // Each line is converted to code page 1250 and ended with CR LF. With no matching
            // advances the file is still written, empty, and success is reported.
            for (const QString& line : lines)
                bytes += core::toCp1250(line) + "\r\n";
            // Names and amounts of employees: owner-only, in the program's own
            // folder, and a link of that name is replaced, never followed.
            folder = office::ViewingFolder();
            core::WritePrivateFile(QDir(folder).filePath(kReportFile), bytes);
        } catch (const std::exception& e) {
            ui::prompter().setBusyCursor(false);
            ShowErrorBox(ErrorText(e));
            return false;
        }
    }
    ui::showMessage(QStringLiteral("Uspesno kreiran fajl: ") + kReportFile + QStringLiteral("\r\nFolder: ")
                    + QDir::toNativeSeparators(folder));
    return true;
}

} // namespace admin
