/*
 * Marks a stored request and its lines as locked after a series of checks, each of which can end
 * the attempt. The sums, the line count, the saving of the header and the user's answer come
 * first, outside the transaction. The header row is then read again inside it, because its state
 * may have changed meanwhile, and the mark is written there. The outcome leaves the transaction as
 * a message number in `refusal` and is shown once the transaction call has returned.
 */
#include "requests/data/RequestLock.h"

#include "platform/core/Money.h"
#include "platform/db/CurrentFieldText.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/LineValidators.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"

using namespace Qt::StringLiterals;

namespace requests {

namespace {

const QString kError = u"Greska"_s;

bool editing(const db::Dataset& ds)
{
    return ds.state() == db::Dataset::State::Insert || ds.state() == db::Dataset::State::Edit;
}

/// The header's key; 0 for a request not saved yet.
qint64 headerRecord(const db::Dataset& header)
{
    const db::Field* f = header.findField(u"Record"_s);
    return f && !f->isNull() ? f->asInteger() : 0;
}

core::Money amount(const QVariant& v)
{
    // A sum over no rows comes back as NULL and counts as zero here. Converting to Money first
    // keeps the comparison of sums off raw doubles.
    return v.isNull() ? core::Money() : core::Money::fromAmount(v.toDouble());
}

/// The "plus" and "minus" columns of a change request's lines agree.
bool changeSumsAgree(shell::TPodaciF& podaci, db::Dataset& lines, qint64 record)
{
    if (record == 0)
        return true;
    const db::ResultSet rs = podaci.budzet.query(u"select sum(plus), sum(minus) from "_s + lines.tableName()
                                                 + u" where recfin="_s + db::sql::integer(record));
    if (rs.empty())
        return true;
    // For a request without lines both sums are NULL, so zero equals zero and the refusal is left
    // to the line count in LockRequest.
    return amount(rs.rows[0][0]) == amount(rs.rows[0][1]);
}

qint64 lineCount(shell::TPodaciF& podaci, db::Dataset& lines, qint64 record)
{
    // Without a key there is nothing to count, so LockRequest refuses an unsaved request as one
    // without lines.
    if (record == 0)
        return 0;
    return podaci.budzet.scalar(u"select count(*) from "_s + lines.tableName() + u" where recfin="_s
                                + db::sql::integer(record))
        .toLongLong();
}

/// What is wrong with the first incomplete line of request `record`, as
/// the line rules say it; empty when no held line tells.
QString firstLineFault(shell::TPodaciF& podaci, int kind, db::Dataset& lines, qint64 record)
{
    if (!lines.active() || kind == 2 || kind == 3 || !lines.findField(u"Validate"_s) || !lines.findField(u"RecFin"_s))
        return {};
    const db::Dataset::Bookmark at = lines.bookmark();
    QString fault;
    QString number;
    // locate moves the dataset's own cursor, so the fault and the line number are read before the
    // bookmark puts the user back. A `Validate` of 0 marks an incomplete line; when the dataset
    // holds none, the fault stays empty.
    if (lines.locate(u"RecFin;Validate"_s, {record, 0})) {
        fault = LineFault(podaci, kind, lines);
        number = db::currentFieldText(&lines, u"RedniBroj"_s);
    }
    if (at.valid())
        lines.gotoBookmark(at);
    if (fault.isEmpty())
        return {};
    // Line number 3 with fault F gives "Stavka 3: F"; without a number it is "Stavka: F".
    return u"Stavka"_s + (number.isEmpty() ? QString() : u" "_s + number) + u": "_s + fault;
}

} // namespace

bool LockRequest(shell::TPodaciF& podaci, int kind, db::Dataset& header, db::Dataset& lines)
{
    if ((kind == 7 || kind == 8) && !changeSumsAgree(podaci, lines, headerRecord(header))) {
        shell::ShowCodedMessage(2089, kError, shell::CodedOk);
        return false;
    }
    if (lineCount(podaci, lines, headerRecord(header)) == 0) {
        ui::showMessage(kNoLinesToLock);
        return false;
    }
    // What the user changed in the header is saved before the lock, which
    // is written past the dataset.
    if (editing(header) && !shell::PostWithRecovery(header))
        return false;
    // Asked before the transaction starts, so that the header row is not held for update while the
    // user decides.
    if (shell::ShowCodedMessage(1016, u"Obavestenje"_s, shell::CodedYesNo) != static_cast<int>(ui::Button::Yes))
        return false;

    const qint64 record = headerRecord(header);
    const QString rec = db::sql::integer(record);
    int refusal = 0;
    {
        podaci.budzet.transaction([&](db::Transaction& unit) {
            refusal = 0;
            // A second workstation locking the same request waits at this read until the first
            // one's unit ends, then finds `zaklj` = 1.
            const db::ResultSet state = podaci.budzet.query(u"select zaklj, validate from "_s + header.tableName()
                                                            + u" where record="_s + rec + u" for update"_s);
            if (state.empty()) {
                refusal = -1;
                return;
            }
            // The lock mark is tested first, so a locked request whose `validate` is 0 answers
            // 2072, not 2071. NULL converts to 0: in `zaklj` it means not locked, in `validate` it
            // refuses.
            if (state.rows[0][0].toInt() == 1)
                refusal = 2072;
            else if (state.rows[0][1].toInt() == 0)
                refusal = 2071;
            if (refusal == 0) {
                podaci.budzet.exec(u"update "_s + lines.tableName() + u" set zaklj=1 where recfin="_s + rec);
                podaci.budzet.exec(u"update "_s + header.tableName() + u" set zaklj=1"_s
                                   + (kind >= 5 ? u", sravnjen=1"_s : QString()) + u" where record="_s + rec);
                // Only this path commits; a refusal or a missing row leaves the unit with nothing
                // written.
                unit.commit();
            }
        });
    }
    // The header row no longer existed when it was read; the attempt ends without a message.
    if (refusal == -1)
        return false;
    if (refusal == 2071) {
        // Say which line is incomplete and where its missing code is entered.
        const QString fault = firstLineFault(podaci, kind, lines, record);
        // Put together here instead of through ShowCodedMessage, because the line's fault is
        // appended to the catalogue text.
        ui::Prompter& p = ui::prompter();
        p.message(shell::CodedMessageText(refusal) + (fault.isEmpty() ? QString() : u"\r\n"_s + fault),
                  shell::CodedMessageCaption(refusal, kError), ui::Buttons::Ok, ui::Icon::None);
        p.setBusyCursor(false);
        return false;
    }
    if (refusal != 0) {
        shell::ShowCodedMessage(refusal, kError, shell::CodedOk);
        return false;
    }
    // Both updates went straight to the tables, so the datasets would go on showing the old
    // `zaklj` until they are read again.
    podaci.RefreshKeepPosition(header);
    if (lines.active())
        podaci.RefreshKeepPosition(lines);
    return true;
}

} // namespace requests
