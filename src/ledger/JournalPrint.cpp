#include "ledger/JournalPrint.h"

#include "ledger/IzvestajF.h"

#include "ledger/Journals.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

QString dateText(const QVariant& v)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(u"dd.MM.yyyy"_s) : QString();
}

} // namespace

report::PageDocument LayOutJournal(shell::TPodaciF& podaci, const QString& book, qint64 key)
{
    const db::ResultSet head = podaci.budzet.query(
        u"select g.BrojKnjizenja, g.Broj, g.Datum, g.SifraDokumenta, d.Naziv from finglava g left join sifrarnici d "
        "on d.Sifrarnik='Dokument glavna knjige' and d.Sifra=g.SifraDokumenta where g.Record="_s
        + db::sql::integer(key));
    const db::ResultSet lines = podaci.budzet.query(
        u"select s.SifraIndir, s.FK, s.SifraKonta, k.Naziv, s.PEK, s.IzF, s.PIF, s.SP, s.Opis, s.Dug, s.Potrazivanje "
        "from finstavke s left join konta k on k.Konto=s.SifraKonta where s.RecGla="_s
        + db::sql::integer(key) + u" order by s.Record"_s);

    report::MemoryDataSource source({u"rb"_s, u"sifre"_s, u"konto"_s, u"opis"_s, u"dug"_s, u"potr"_s});
    core::Money debit, credit;
    int n = 0;
    for (const auto& r : lines.rows) {
        const core::Money d = core::Money::fromAmount(r[9].toDouble());
        const core::Money c = core::Money::fromAmount(r[10].toDouble());
        debit += d;
        credit += c;
        const QString codes = r[0].toString() + u'-' + r[1].toString() + u'-' + r[4].toString() + u'-'
            + r[5].toString() + r[6].toString() + u'-' + r[7].toString();
        source.addRow({++n, codes, r[2].toString() + u' ' + r[3].toString(), r[8].toString(), d.text(), c.text()});
    }

    report::ReportDefinition def;
    def.title = u"Nalog za knjiženje"_s;
    def.page = report::PageSetup::a4(report::PageSetup::Orientation::Landscape);
    def.source = &source;
    const double width = def.page.contentRect().width();
    report::FontSpec big;
    big.pointSize = 12;
    big.bold = true;
    def.titleBand.height = 30;
    def.titleBand.addLabel({0, 0, width, 5}, podaci.session().ActiveFirmName).bold();
    def.titleBand.addLabel({0, 7, width, 7},
                           book == kGeneralBook ? u"Nalog za knjiženje glavne knjige"_s
                                                : u"Nalog za knjiženje pomoćne knjige"_s)
        .withFont(big)
        .align(int(Qt::AlignHCenter | Qt::AlignVCenter));
    if (!head.empty()) {
        const auto& h = head.rows[0];
        def.titleBand.addLabel({0, 16, width, 5},
                               u"Broj knjiženja: "_s + h[0].toString() + u"    Broj promene: "_s + h[1].toString()
                                   + u"    Datum: "_s + dateText(h[2]) + u"    Promena: "_s + h[3].toString()
                                   + u' ' + h[4].toString());
    }
    const struct {
        const char16_t* heading;
        const char16_t* field;
        double left, w;
        int align;
    } cols[] = {
        {u"R.br.", u"rb", 0, 10, Qt::AlignRight},
        {u"Šifre (IK-FK-PEK-IF-SP)", u"sifre", 12, 55, Qt::AlignLeft},
        {u"Konto", u"konto", 69, 75, Qt::AlignLeft},
        {u"Opis", u"opis", 146, 60, Qt::AlignLeft},
        {u"Duguje", u"dug", 208, 34, Qt::AlignRight},
        {u"Potražuje", u"potr", 243, 34, Qt::AlignRight},
    };
    def.columnHeader.height = 7;
    def.detail.height = 5;
    for (const auto& c : cols) {
        def.columnHeader.addLabel({c.left, 0, c.w, 5}, QString::fromUtf16(c.heading))
            .bold()
            .align(c.align | int(Qt::AlignVCenter));
        def.detail.addField({c.left, 0, c.w, 4.5}, QString::fromUtf16(c.field)).align(c.align | int(Qt::AlignVCenter));
    }
    def.columnHeader.addLine({0, 6, width, 6});
    def.summary.height = 12;
    def.summary.addLine({0, 1, width, 1});
    def.summary.addLabel({146, 2, 60, 5}, u"Ukupno:"_s).bold();
    def.summary.addLabel({208, 2, 34, 5}, debit.text()).bold().align(int(Qt::AlignRight | Qt::AlignVCenter));
    def.summary.addLabel({243, 2, 34, 5}, credit.text()).bold().align(int(Qt::AlignRight | Qt::AlignVCenter));
    def.pageFooter.height = 6;
    def.pageFooter.addPageNumber({0, 0, width, 5}, u"Strana %1 od %2"_s).align(int(Qt::AlignRight | Qt::AlignVCenter));
    report::ReportLayoutEngine engine;
    return engine.run(def);
}

void PrintJournal(shell::TPodaciF& podaci, const QString& book, qint64 key)
{
    report::PageDocument doc;
    {
        ui::BusyCursor busy;
        doc = LayOutJournal(podaci, book, key);
    }
    PreviewReport(ReportRequest{}, doc);
}

} // namespace ledger
