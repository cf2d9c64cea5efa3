#pragma once

// The statement a DBA writes for the lines of a ledger card of one account
// over 2024: the account's lines by the account index with their journals by
// key, the same 28 columns the card reads, in the card's order. Written apart
// from the program's statement, as the card benches' yardstick; and the check
// that a card prints what it answers.

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/report/PageDocument.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace bench {

inline QString cardYardstick(const QString& account)
{
    return QStringLiteral(
               "select d.Datum, d.DatumValute, d.BrojKnjizenja, d.Broj, d.SifraDokumenta, d.BrZahteva, s.st, "
               "s.BrZahteva, s.PodRB, s.sifraDir, s.SifraIndir, s.FK, s.SifraKonta, s.konto4, s.PEK, s.IzF, s.PIF, "
               "s.SP, s.prilogBr, s.Opis, s.SifProj, s.Dug, s.Potrazivanje, s.VrstaDok, s.VrstaStavke, "
               "s.SifraPartnera, s.strKontoStari, s.DatumValute from finstavke s join finglava d on d.Record=s.RecGla"
               " where s.SifraKonta='%1' and s.VrstaKnjige='Pomocna' and d.Datum between '2024-01-01' and "
               "'2024-12-31' order by d.Datum, d.BrojKnjizenja, s.Record")
        .arg(account);
}

/// Stops the bench before it measures unless `card`, the card of `account`
/// laid out, prints the lines of cardYardstick() on `c`, one for one in its
/// order (the dates, the journal, the debit and the credit to the cent of
/// each) and their total; `lines`, when not negative, is how many lines the
/// account has. The card is read a page at a time and the yardstick's rows
/// as the server sends them, so the check holds no more than a page.
inline void checkCardYardstick(db::Connection& c, const std::optional<report::PageDocument>& card,
                               const QString& account, qint64 lines = -1)
{
    int page = 0;
    size_t onPage = 0;
    std::vector<const report::PagePrimitive*> dates, journals, debits, credits;
    qint64 rows = 0;
    core::Money debit, credit;
    QString differs;
    db::RowCursor yardstick = c.openRows(cardYardstick(account));
    while (differs.isEmpty() && yardstick.next()) {
        const char* const* cells = yardstick.cells();
        const unsigned long* lengths = yardstick.lengths();
        const auto cell = [&](int i) { return QString::fromLatin1(cells[i], static_cast<qsizetype>(lengths[i])); };
        const auto date = [&](int i) {
            return cells[i] ? QDate::fromString(cell(i), QStringLiteral("yyyy-MM-dd")).toString(QStringLiteral("dd.MM.yyyy"))
                            : QString();
        };
        const core::Money d = core::Money::fromAmount(cell(21).toDouble()), p = core::Money::fromAmount(cell(22).toDouble());
        debit += d;
        credit += p;
        const QString line = QStringList{date(0) + u' ' + date(1), cell(2) + u'-' + cell(3) + u'-' + cell(4), d.text(),
                                         p.text()}
                                 .join(u'|');
        while (card && onPage >= dates.size() && page < card->pageCount()) {
            const report::Page& at = card->page(page++);
            dates = at.named(QStringLiteral("datum"));
            journals = at.named(QStringLiteral("nalog"));
            debits = at.named(QStringLiteral("dug"));
            credits = at.named(QStringLiteral("potr"));
            onPage = 0;
        }
        const QString printed = onPage < dates.size()
            ? QStringList{dates[onPage]->text, journals[onPage]->text, debits[onPage]->text, credits[onPage]->text}.join(u'|')
            : QStringLiteral("(none)");
        ++onPage;
        if (printed != line)
            differs = line + QStringLiteral(" / ") + printed;
        ++rows;
    }
    yardstick.close();
    const bool more = card && (onPage < dates.size() || (page < card->pageCount()
                                                         && !card->page(page).named(QStringLiteral("datum")).empty()));
    const QString total = QStringLiteral("Ukupno:\t%1\t%2\t%3").arg(debit.text(), credit.text(), (debit - credit).text());
    if (differs.isEmpty()
        && (more || rows == 0 || (lines >= 0 && rows != lines)
            || !card->page(card->pageCount() - 1).lines().contains(total)))
        differs = QStringLiteral("%1 rows; the card has more lines, or another total than %2").arg(rows).arg(total);
    if (!differs.isEmpty()) {
        std::fprintf(stderr, "the yardstick's lines differ from the card's: %s\n", qPrintable(differs));
        std::exit(2);
    }
}

} // namespace bench
