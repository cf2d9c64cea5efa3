/*
 * Turns the filter controls of a card page into SQL conditions, a date range and header captions,
 * and looks up the names of analytics. CardPageControls gives the control names of a page, and the
 * other functions read the request through them, so one code path serves all three pages. The
 * edition and the condition set decide which filters count, and an empty code filter adds no
 * condition.
 */
#include "ledger/CardConditions.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

// A value 42 becomes `like '42%'` and finds 42 and 421. The closing `%` is added after the value
// went through likePattern, so it stays a wildcard.
QString prefix(const QString& column, const QString& value)
{
    return u" and "_s + column + u" like "_s + db::sql::text(db::sql::likePattern(value) + u'%');
}

QString equal(const QString& column, const QString& value)
{
    return u" and "_s + column + u" = "_s + db::sql::text(value);
}

} // namespace

const CardControls& CardPageControls(const QString& page)
{
    // The values are matched to the fields of CardControls by position, so a field added or moved
    // there must be added or moved in all three tables. Being static, they outlive the returned
    // reference.
    static const CardControls page0{
        u"DateTimePicker38"_s, u"DateTimePicker37"_s, u"Edit52"_s,
        u"Edit5"_s,  u"Edit19"_s, u"Edit17"_s, u"Edit18"_s, u"Edit46"_s,
        u"Edit6"_s,  u"cxLookupComboBox12"_s,
        u"cxLookupComboBox9"_s, u"cxLookupComboBox10"_s, u"cxLookupComboBox11"_s, u"cxLookupComboBox14"_s,
        u"Edit38"_s, u"Edit39"_s, u"Edit40"_s,
        u"CheckBox1"_s, u"DBGrid1"_s, u"CheckBox21"_s};
    static const CardControls page1{
        u"DateTimePicker8"_s, u"DateTimePicker9"_s, u"Edit9"_s,
        u"Edit8"_s,  u"Edit14"_s, u"Edit15"_s, u"Edit16"_s, u"Edit45"_s,
        u"Edit11"_s, u"cxLookupComboBox8"_s,
        u"cxLookupComboBox1"_s, u"cxLookupComboBox2"_s, u"cxLookupComboBox7"_s, u"cxLookupComboBox13"_s,
        u"Edit37"_s, u"Edit27"_s, u"Edit29"_s,
        u"CheckBox2"_s, u"DBGrid2"_s, u"CheckBox20"_s};
    static const CardControls page3{
        u"DateTimePicker7"_s, u"DateTimePicker10"_s, u"Edit10"_s,
        u"Edit20"_s, u"Edit21"_s, u"Edit23"_s, u"Edit24"_s, u"Edit44"_s,
        u"Edit22"_s, u"cxLookupComboBox6"_s,
        u"cxLookupComboBox3"_s, u"cxLookupComboBox4"_s, u"cxLookupComboBox5"_s, u"Edit47"_s,
        u"Edit41"_s, u"Edit42"_s, u"Edit43"_s,
        u"CheckBox3"_s, u"DBGrid4"_s, u"CheckBox22"_s};
    if (page == u"0"_s)
        return page0;
    if (page == u"3"_s)
        return page3;
    // Every page other than "0" and "3" ends here, an unknown one too.
    return page1;
}

QString CodeConditions(const ReportRequest& r, const CardControls& c, ConditionSet set)
{
    const bool pb = r.edition == core::Edition::ProgramBudget;
    // A request without any value for the check box is treated like a ticked one, so the list's
    // user does not narrow it.
    QString out;
    // The hidden "svi korisnici" stays ticked; without it the list's
    // current indirect user narrows the report.
    if (r.values.contains(c.allUsers) && !r.checked(c.allUsers) && !r.text(c.usersGrid).isEmpty())
        out += prefix(u"s.sifraindir"_s, r.text(c.usersGrid));
    const auto like = [&](const QString& column, const QString& control) {
        if (!r.text(control).isEmpty())
            out += prefix(column, r.text(control));
    };
    like(u"s.IzF"_s, c.source);
    // The lookup needs both the program budget and the set's flag; the standard edition reads the
    // plain edit even with the flag on.
    like(u"s.SP"_s, pb && set.projectFromLookup ? c.projectLookup : c.projectEdit);
    like(u"s.PIF"_s, c.subSource);
    like(u"s.PEK"_s, c.subAccount);
    like(u"s.FK"_s, c.fk);
    const auto same = [&](const QString& column, const QString& control) {
        if (!r.text(control).isEmpty())
            out += equal(column, r.text(control));
    };
    // Applies in both editions, unlike the blocks after it.
    if (set.evidence)
        same(u"s.strEvidRacSifra"_s, c.evidence);
    if (pb && set.programCodes) {
        // The exact classification is added to the prefix on the same column, so the two must
        // agree: prefix 09 with exact 111 finds nothing.
        same(u"s.strProgram_sifra"_s, c.program);
        same(u"s.FK"_s, c.fkExact);
        same(u"s.PASifra"_s, c.activity);
    }
    if (pb && set.oldProject)
        same(u"s.strStariProjekatSifra"_s, c.oldProject);
    // One code of the pair alone adds no condition.
    if (set.users && !r.text(c.direct).isEmpty() && !r.text(c.indirect).isEmpty())
        out += equal(u"s.sifraDir"_s, r.text(c.direct)) + equal(u"s.sifraIndir"_s, r.text(c.indirect));
    return out;
}

QString WithoutYearClosing(const QString& alias)
{
    // In SQL a null document code does not pass `not in` either, so such a journal is left out
    // too.
    return u" and ("_s + alias + u".SifraDokumenta not in ('101X3','102X3','103X3'))"_s;
}

QString AccountCaption(const QString& code, const QString& name)
{
    // Code 42 prints as 420000 and the name; a code longer than six characters is kept whole.
    return code.leftJustified(6, u'0') + u' ' + name;
}

QString CardDates(const ReportRequest& r, const CardControls& c, bool endIncluded, const QString& alias)
{
    // With `endIncluded` false the comparison is strict and the end day itself drops out.
    const QDate from = r.values.value(c.from).toDate();
    const QDate to = r.values.value(c.to).toDate();
    return u'(' + alias + u".Datum>="_s + db::sql::date(from) + u" and "_s + alias
        + (endIncluded ? u".Datum<="_s : u".Datum<"_s) + db::sql::date(to) + u')';
}

QHash<QString, QString> AnalyticNames(shell::TPodaciF& podaci, const QStringList& codes)
{
    return AnalyticNames(podaci.budzet, codes);
}

QHash<QString, QString> AnalyticNames(db::Connection& year, const QStringList& codes)
{
    QHash<QString, QString> out;
    // An empty `in ()` is not valid MySQL, so no query is sent.
    if (codes.isEmpty())
        return out;
    QStringList literals;
    for (const QString& c : codes)
        literals << db::sql::text(c);
    const db::ResultSet rows = year.query(u"select Sifra, Naziv, Prezime, Ime from zaposleni where Sifra in ("_s
                                          + literals.join(u',') + u')');
    for (const auto& r : rows.rows) {
        const QString code = r[0].toString();
        // The first row read for a code wins. A code that is not in the table has no entry in the
        // result.
        if (out.contains(code))
            continue;
        QString name = r[1].toString().trimmed();
        // A null or blank `Naziv` falls back to surname and first name; the second trim drops the
        // joining blank when one of them is missing.
        if (name.isEmpty())
            name = (r[2].toString() + u' ' + r[3].toString()).trimmed();
        out.insert(code, name);
    }
    return out;
}

Captions FilterCaptions(const ReportRequest& r, const CardControls& c, bool full)
{
    const bool pb = r.edition == core::Edition::ProgramBudget;
    // Empty values keep their caption. The exact classification replaces the prefix only when
    // filled, whereas the project comes from the lookup even when that is empty.
    Captions out = {
        {u"funkc.kl.:"_s, pb && full && !r.text(c.fkExact).isEmpty() ? r.text(c.fkExact) : r.text(c.fk)},
        {u"podekon.kl.:"_s, r.text(c.subAccount)},
        {u"izvor finan.:"_s, r.text(c.source)},
        {u"podizvor finan.:"_s, r.text(c.subSource)},
        {u"šifra projekta:"_s, pb && full ? r.text(c.projectLookup) : r.text(c.projectEdit)},
        {u"šifra dir.kor.:"_s, r.text(c.direct)},
        {u"šifra indir.kor.:"_s, r.text(c.indirect)},
    };
    if (pb) {
        if (full) {
            out.emplace_back(u"evidencioni racun:"_s, r.text(c.evidence));
            out.emplace_back(u"program:"_s, r.text(c.program));
            out.emplace_back(u"programska aktivnost:"_s, r.text(c.activity));
        }
        // Depends on the edition alone, not on `full`.
        out.emplace_back(u":stari projekat"_s, r.text(c.oldProject));
    }
    return out;
}

} // namespace ledger
