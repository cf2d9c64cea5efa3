#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace db {
class Connection;
}

namespace schema {

/// A column of a year table that the fresh schema holds wider than years
/// made by earlier versions (and years that reached this program's version
/// before the column was widened) do: a text column with more characters or
/// a number with more decimals. Widening keeps every value, so it is made
/// wherever the column is narrower, whatever the database's version.
struct YearColumnWidth {
    QString table;
    QString column;
    int length = 0;     ///< the characters the fresh schema gives a text column (0 for a number)
    QString definition; ///< its full definition in `godina.sql`
    int scale = 0;      ///< the decimals the fresh schema gives a number
};

/// The widened columns: the purpose of a payment request with a commitment
/// (`priloggla.strSvrha`), which holds the whole purpose of the invoice
/// payment it is generated from (255 characters); the shares of the month
/// a foreign-pay line pays as work and as sick leave (`devzar_stavke`
/// `dblKoefRS` and `dblBolovanjeKoef`), which the calculation computes to
/// eight decimals, so that a line read back computes the same amounts; the
/// dinar coefficient a foreign-pay line was calculated with
/// (`devzar_stavke.dblKoefDin`), three decimals as the employee's card keeps
/// it (earlier years stored it without decimals: 3,50 read back as 4).
const std::vector<YearColumnWidth>& LateYearColumns();

/// Widens each of LateYearColumns() in the template `praznagodina` and every
/// firm-year database ("kor<firm>god<year>") on the server where it is
/// narrower. One query finds them, so a server where every column is wide
/// costs one statement whatever the number of years. Each column is widened
/// by its own "alter table ... modify", which waits at most `lockWaitSeconds`
/// for the table: a year that another workstation holds open in a
/// transaction is left for the next start. Widening a varchar within 255
/// bytes changes only the table's definition, not its rows (more decimals
/// of a double rewrite the table's rows). Returns the
/// databases that were changed; other errors of the server throw
/// db::DbError.
QStringList WidenYearColumns(db::Connection& mysql, int lockWaitSeconds = 1);

/// A column of a year table that the fresh schema holds and years made by
/// earlier versions lack: the standard edition never runs a step above its
/// own version, and a year that reached this program's version before the
/// column came never runs that step again.
struct YearColumn {
    QString table;
    QString column;
    QString definition; ///< its full definition in `godina.sql`
    /// An update of the table ("%1", the table named with its database)
    /// that gives the rows it had their value, run right after the column
    /// is added (empty: the default is theirs). Run once: a start killed
    /// between the two leaves the default.
    QString fill = {};
};

/// The added columns: the user and the run that wrote a row of the
/// treasury recapitulation (`hr_sp_rekap` `Korisnik` and `IntRun`), so that
/// two users printing at once each read their own; the key of the previous
/// year's row that a carried advance invoice (`ulavansi.PrenetRecord`) and
/// each of its carried payments (`ulplacanja.PrenetRecord`) were copied
/// from; the code of the tax or contribution constant a foreign-pay order
/// was made from (`devzar_izv_virmani.strKonst_Sifra`), so that the files
/// take the payee the constant names when they are made; the mark of a
/// foreign-pay rate that is still the program's proposal
/// (`devplate_konst.blnPredlog`), given where a year (or the template new
/// years copy) still holds the rates the program seeded; the part of a
/// calculation a generated payment request pays (`priloggla.Komponenta`,
/// `priloggla1.Komponenta`) and the recipient it was written to
/// (`SifraKomitentaGen`), which no window edits and the payment postings
/// tell a net from a tax and whose card it settles by; the business year of the document that caused
/// a request, a commitment or a posting written into another year's
/// database (`GodinaDod` of `priloggla`, `priloggla1`, `priloggla5`,
/// `finglava`, `finstavke`; requests::DocumentIdentity).
const std::vector<YearColumn>& LateYearAddedColumns();

/// Adds each of LateYearAddedColumns() to the template `praznagodina` and
/// every firm-year database where its table lacks it, as WidenYearColumns()
/// widens: one query when nothing is missing, a year held open by a
/// workstation left for the next start. Returns the databases that were
/// changed; other errors of the server throw db::DbError.
QStringList AddMissingYearColumns(db::Connection& mysql, int lockWaitSeconds = 1);

} // namespace schema
