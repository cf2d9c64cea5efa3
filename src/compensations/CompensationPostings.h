#pragma once

// The postings of the compensation advances into the subsidiary ledger and
// their undo:
// - the commuting calculation ("036X3", `VrstaDod` "prevozObr"): the gross
//   on 131211 against the nets owed to the employees (232111) and the income
//   tax owed to the municipalities (232211);
// - the payment of a commuting calculation's requests ("039X3", "prevoz"):
//   four lines per request line, the requests without a commitment and those
//   under one;
// - the payment of an advance item's requests (business trip "040X3", private
//   car "041X3", foreign per diems "046X3"): four lines per cost row of the
//   advance and per exchange difference.
//
// Each posting and each undo is one db::Transaction on the firm-year
// connection: the journal (new, or lines added to the one chosen, which is
// read again and locked inside the unit), its lines and totals, the requests
// marked paid and the document's flag land together or not at all. The
// document's row is locked and its flags read again inside the unit, so a
// second workstation or a retry finds the step done (or undone) and writes
// nothing. New journal numbers are taken under the series' named locks.
// Amounts are in cents.

#include "platform/core/Edition.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace shell {
class TPodaciF;
}

namespace compensations {

/// What a posting asks of the journal chooser.
struct JournalQuestion {
    QString mode;             ///< "prevozObr", "prevoz", "put", "automobil", "devizne"
    QDate date;               ///< the date proposed
    bool keepDate = false;    ///< the proposed date stays when shown (else today)
    bool calculation = false; ///< "Datum obračuna:" instead of "Datum plaćanja:"
    bool sourceField = false; ///< "Izv.fin.:", prefilled "01"
    /// Under the option `UlRacNY` the business years of the firm's
    /// databases are offered, the active one first.
    bool years = false;
    QString code = {}; ///< the document code of the journal the posting writes: the existing ones listed
};

/// The chooser's answer.
struct JournalChoice {
    QDate date;
    std::optional<qint64> existing = {}; ///< `Record` of the existing journal chosen; none: a new one
    QString source = {};                 ///< the "Izv.fin.:" text when it was shown
    int year = 0;                        ///< the business year chosen; 0: the active one
};

/// Asks where a posting goes; nothing when the user cancels.
using JournalChooser = std::function<std::optional<JournalChoice>(const JournalQuestion&)>;

/// The program's chooser: "Izbor naloga za knjiženje" (requests::TKonPlF)
/// in the question's mode, listing the journals of the mode's code on the
/// date; an existing journal is taken by the key its list entry carries.
JournalChooser DialogJournalChooser(shell::TPodaciF& podaci, QWidget* parent = nullptr);

/// The document codes of the compensation postings: of the commuting
/// calculation, and of the payments by kind ("prevoz" "039X3", "put"
/// "040X3", "automobil" "041X3", "devizne" "046X3"); empty for another kind.
QString CalculationJournalCode();
QString PaymentJournalCode(const QString& kind);

/// "Knjiženje naknade" of commuting header `header` (`naknadegla.Record`):
/// refused when posted already; the chooser in mode "prevozObr" (with
/// "Izv.fin.:" when the option `knjObrSifre` is 1); one gross line per
/// budget classification, one net line per permanent employee and
/// classification, one tax line per municipality and classification (the
/// standard edition: no classification, every line's source of financing
/// the chooser's "Izv.fin.:" when shown, else empty); `RecFin3` = 1. An
/// employee who is not permanently employed, or taxed without a
/// municipality, stops the posting (named) before anything is written.
/// Answers true when it posted. Throws db::DbError.
bool PostCommutingCalculation(shell::TPodaciF& podaci, qint64 header, core::Edition edition,
                              const JournalChooser& chooser);

/// "Otknjižavanje naknade" after question 1006: the calculation's lines
/// ("prevozObr" and its number) deleted, each journal left without lines
/// deleted and the others' totals summed again, `RecFin3` = 0. Refused
/// while the payment of its closing's requests is posted (`RecFin3Zatv`).
bool UnpostCommutingCalculation(shell::TPodaciF& podaci, qint64 header);

/// "Knjiženje plaćanja naknade" of commuting header `header`: refused when
/// posted already or without requests; the requests must be visible to the
/// user and, for a user restricted to own documents, all prepared by them;
/// the chooser in mode "prevoz" dated today; four lines per line of every
/// request, those without a commitment first (`st` 1) and then those under
/// one (`st` 2): the line's expense debited, 131211 credited ("01NK"),
/// 232111 (a request to an employee of the calculation's lines, not under
/// the tax model 97, with the employee's code) or 232211 debited, and the
/// user's counter account ("Stavke JP" `f2`, 791111 without it) credited;
/// every request of the calculation paid on the chooser's date, and
/// `RecFin2` = 1 last.
bool PostCommutingPayment(shell::TPodaciF& podaci, qint64 header, core::Edition edition,
                          const JournalChooser& chooser);

/// "Otknjižavanje plaćanja naknade" of a commuting header after question
/// 1006: refused ("Ova naknada nije proknjižena.") when not posted; its
/// payment lines deleted, journals left empty deleted and the others'
/// totals summed again, its requests unpaid, `RecFin2` = 0.
bool UnpostCommutingPayment(shell::TPodaciF& podaci, qint64 header);

/// "Knjiženje plaćanja naknade" of advance item `item` (`naknadestavke`) of
/// `kind` ("put", "automobil", "devizne"): refused when posted already or
/// without requests, and for a user restricted to own documents when
/// another user prepared one of its requests; the chooser in the kind's
/// mode on the item's payment date; per cost row of the advance and per
/// exchange difference above 0 four lines (the category's account debited,
/// 291221 credited, the advance account 122141, for foreign per diems
/// 122142, debited with the employee's code, the item's payment account
/// credited); the item's requests paid and its `RecFin2` = 1 last.
bool PostAdvanceItemPayment(shell::TPodaciF& podaci, qint64 item, const QString& kind, core::Edition edition,
                            const JournalChooser& chooser);

/// "Otknjižavanje plaćanja naknade" of advance item `item` after question
/// 1006: refused ("Ova naknada nije proknjižena.") when not posted; its
/// payment lines deleted, journals left empty deleted and the others'
/// totals summed again, its requests unpaid, its Treasury receipts
/// (`primanja_trezor` "naknAkont") deleted, `RecFin2` = 0.
bool DeleteCompensationPostings(shell::TPodaciF& podaci, qint64 item, const QString& kind);

/// The document codes of the standard edition's advance calculation
/// postings: "put" "037X3", "automobil" "038X3"; empty for another kind.
QString AdvanceCalculationJournalCode(const QString& kind);

/// "Knjiženje ugovora" of the standard edition's business-trip and
/// private-car windows: the advance of document `item` (`naknadestavke`,
/// one employee's advance, its calculation number `BrojObracuna`) off the
/// advance account: 122141 credited with the advance given (its cost rows'
/// advances in dinars, as the payment debited them; the employee's code and
/// name) against 291221 debited, `VrstaDod` the kind + "Obr", `RecFinDod`
/// the number, every line's source of financing the chooser's "Izv.fin.:"
/// when the option `knjObrSifre` shows it, else empty. Refused when posted
/// already (lines of the kind's code under that link), when the document
/// has its final calculation (the closing's posting settles the advance)
/// and when it has no advance. The chooser in mode kind + "Obr" with
/// "Datum obračuna:". One unit under the row's lock. Throws db::DbError.
bool PostAdvanceItemCalculation(shell::TPodaciF& podaci, qint64 item, const QString& kind,
                                const JournalChooser& chooser);

/// "Otknjižavanje ugovora" of those windows after question 1006: refused
/// ("Obračun ove naknade nije proknjizen.") when not posted; the lines of
/// the kind's code under the document's link deleted (the closing's
/// posting of the same document stays), journals left empty deleted and
/// the others' totals summed again. One unit under the row's lock.
bool UnpostAdvanceItemCalculation(shell::TPodaciF& podaci, qint64 item, const QString& kind);

/// The document codes of the older closing view's calculation posting
/// (business trips "037X3", private cars "038X3", foreign per diems
/// "047X3") and of the posting of its requests' payment (public transport
/// "039X3", business trips "044X3", private cars "045X3", foreign per diems
/// "049X3"); empty for another kind.
QString ClosingHeaderCalculationCode(const QString& kind);
QString ClosingHeaderPaymentCode(const QString& kind);

/// Whether the older closing view of `kind` posts its calculations itself:
/// business trips, private cars and foreign per diems (public transport's
/// is its own view's posting).
bool HasClosingHeaderCalculation(const QString& kind);

/// "Knjiženje obračuna" of the older closing view of business trips,
/// private cars and foreign per diems: calculation `header` (`naknadegla` of
/// `kind`, its lines one per employee) into a journal of the kind's code
/// (ClosingHeaderCalculationCode), `VrstaDod` the kind + "Obr", `RecFinDod`
/// the calculation's number. The advance settled: of trips and cars as the
/// standard edition posts an advance calculation (per permanent employee
/// and kind of cost 122141 credited with the advance's net `NetoAkont`,
/// 291221 debited with their total; per municipality and kind of cost
/// 237211 credited with the advance's tax less `PrethodniIznosPD`, 131211
/// debited), of foreign per diems 122142 credited per employee with what
/// the lines advanced, 291221 debited. Then what the closing's requests pay
/// owed (ClosingCalculationOwed): 131211 debited, each employee's net
/// credited to 237111 (foreign per diems 237112) with the employee's code,
/// the taxes to 237211. The source of financing is the chooser's when the
/// option `knjObrSifre` shows it. `RecFin3` = 1, in one unit with the
/// header's row locked. Refused when posted already, a foreign per diems'
/// calculation while not calculated, when a line with an amount names no
/// permanent employee or a tax no municipality, and for another kind.
/// Throws db::DbError.
bool PostClosingHeaderCalculation(shell::TPodaciF& podaci, qint64 header, const QString& kind,
                                  const JournalChooser& chooser);

/// "Otknjižavanje obračuna" of that view after question 1006: refused
/// ("Obračun ove naknade nije proknjizen.") while `RecFin3` is 0, and while
/// the payment of the closing's requests is posted (`RecFin3Zatv`); the
/// lines of the calculation's link (the kind + "Obr" and its number) in
/// journals of the kind's code deleted, journals left empty deleted,
/// `RecFin3` = 0.
bool UnpostClosingHeaderCalculation(shell::TPodaciF& podaci, qint64 header, const QString& kind);

/// "Knjiženje povraćaja" of the older closing view, every kind: the payment
/// of calculation `header`'s closing requests (the kind + "Zatv") posted as
/// a commuting calculation's own payment is, four lines per request line
/// (the line's expense debited, 131211 credited; the liability its
/// calculation posting owes debited, 232111 or 237111/237112 with the
/// employee's code for a net, 232211 or 237211 for a tax, and the payment
/// account credited: public transport's the user's counter account, the
/// others' the `KontoPlac` the calculation's lines of the request's source
/// name, 791111 without one), into a journal of ClosingHeaderPaymentCode
/// (the chooser in mode kind + "ZatvPovr"), `VrstaDod` the kind +
/// "ZatvPovr"; the requests paid on the chooser's date and `RecFin3Zatv` = 1,
/// in one unit. Refused when posted already, without the closing's requests,
/// and while the calculation's posting (`RecFin3`) is not there: the
/// liabilities it pays are the ones that posting owes.
bool PostClosingHeaderPayment(shell::TPodaciF& podaci, qint64 header, const QString& kind, core::Edition edition,
                              const JournalChooser& chooser);

/// "Otknjižavanje povraćaja" of that view after question 1006: refused
/// ("Obracun povraćaja ove naknade nije proknjižen.") while `RecFin3Zatv` is
/// 0; the payment's lines (the kind + "ZatvPovr" and the number, also those
/// of a refund posting the earlier program made) deleted, journals left
/// empty deleted, the closing's requests unpaid, `RecFin3Zatv` = 0.
bool UnpostClosingHeaderRefund(shell::TPodaciF& podaci, qint64 header, const QString& kind);

} // namespace compensations
