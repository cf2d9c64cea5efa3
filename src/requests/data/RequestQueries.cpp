/*
 * Builds the query of recipients' totals and gives query fields their export titles.
 * CreateRecipientTotals joins four branch selects into one statement whose line positions are
 * fixed, because callers later write conditions into its empty lines by index. Changing the number
 * of lines in the head or in a branch therefore means changing the index functions in the header
 * too.
 */
#include "requests/data/RequestQueries.h"

#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace requests {

void OfferFieldsForExport(db::Dataset& query, std::vector<std::pair<QString, QString>> fieldTitles)
{
    // The handler already set is captured and called after the titles are applied, so repeated
    // calls add up and an earlier handler can still override a title. Names the query does not
    // have are skipped.
    query.afterOpen = [previous = query.afterOpen, titles = std::move(fieldTitles)](db::Dataset& d) {
        for (const auto& [name, title] : titles)
            if (db::Field* f = d.findField(name)) {
                f->setDisplayLabel(title);
                f->tag = 1;
            }
        if (previous)
            previous(d);
    };
}

namespace {

/// One branch of the recipients' totals: its select, tables and join, an
/// empty period line and eight empty filter lines.
QStringList recipientBranch(int branch)
{
    // Branches 0 to 3 are kind 1, kind 2, kind 1 paid and kind 2 paid.
    const bool paid = branch >= 2;
    const bool withCommitment = branch % 2 == 1;
    const QString name =
        u"if(((z.status='autor') or (z.status='stalno zaposlen') or (z.status='stipendista')),"
        "concat(z.prezime,' ',z.ime),z.naziv) as naziv,z.pib,z.ziroracun"_s;
    // The union matches columns by position and takes their names from the first branch, so the
    // paid branches need no aliases. Branch 0 also opens the parenthesis that
    // CreateRecipientTotals closes.
    QStringList lines{
        (branch == 0 ? u"(select g.sifrakomitenta,"_s : u"select g.sifrakomitenta,"_s)
            + (paid ? u"0.00,s.Iznos,"_s : u"s.Iznos as ukupno,0.00 as placeno,"_s) + name,
        withCommitment ? u"from priloggla g, prilogstavke s,zaposleni z"_s
                       : u"from priloggla1 g, prilogstavke1 s,zaposleni z"_s,
        u"where g.record=s.recfin and g.sifrakomitenta=z.sifra"_s + (paid ? u" and g.placen=1"_s : QString())};
    // Three text lines, these nine and the "union all" between branches make the step of 13: the
    // period line is 5 in branch 0 and 18 in branch 1.
    for (int i = 0; i < 9; ++i)
        lines << QString();
    return lines;
}

} // namespace

void CreateRecipientTotals(shell::TPodaciF& podaci)
{
    QStringList sql{u"select u.sifrakomitenta,u.naziv,u.pib,u.ziroracun,sum(u.ukupno) as ukupno, sum(u.placeno) "
                    "as placeno,sum(u.ukupno)-sum(u.placeno) as razlika"_s,
                    u"from"_s};
    // A paid line comes up twice, once in each amount column. With 100 paid and 50 unpaid,
    // `ukupno` is 150, `placeno` 100 and `razlika` 50. A plain union would merge equal rows and
    // lose amounts.
    for (int branch = 0; branch < kRecipientTotalsBranches; ++branch) {
        if (branch > 0)
            sql << u"union all"_s;
        sql << recipientBranch(branch);
    }
    sql << u") u"_s << u"group by u.sifrakomitenta"_s << u"order by u.naziv"_s;

    auto& q = podaci.createDataset<db::QueryDataset>(podaci.budzet, u"PrimaociZaht"_s, sql);
    q.readOnly = true;
    // Without `SviPrimaoci` there is no `KomNaz`, and the calculation below then leaves the name
    // part empty.
    if (db::Dataset* payees = podaci.dataset(u"SviPrimaoci"_s))
        q.addLookupField(u"KomNaz"_s, {payees, u"sifrakomitenta"_s, u"Sifra"_s, u"KomNaz"_s});
    db::Field& full = q.addCalculatedField(u"KomNaz2"_s);
    full.setDisplayLabel(u"Naziv primaoca"_s);
    full.tag = 1;
    q.onCalcFields = [](db::Dataset& d) {
        const db::Field* name = d.findField(u"KomNaz"_s);
        d.field(u"KomNaz2"_s).setValue((name ? name->asString() : QString()) + u", PIB: "_s
                                       + d.field(u"pib"_s).asString() + u", Racun: "_s
                                       + d.field(u"ziroracun"_s).asString());
    };
    OfferFieldsForExport(q, {{u"ukupno"_s, u"Ukupno"_s}, {u"placeno"_s, u"Placeno"_s}, {u"razlika"_s, u"Razlika"_s}});
}

} // namespace requests
