// Delete in the entry lists of the request list window.

#include "requests/lists/PregledF.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "schema/RowRefusals.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

namespace requests {

using namespace Qt::StringLiterals;

void TPregledF::deleteRequest()
{
    if (!gore_->active() || gore_->isEmpty()) {
        shell::ShowCodedMessage(2011, u"greska"_s, shell::CodedOk);
        return;
    }
    const bool administrator = podaci_.session().IsAdministrator;
    const bool commitment = RequestKind == 5 && !Draft;
    const QString record = db::sql::integer(gore_->field(u"Record"_s).asInteger());
    // The request as it stands in the database now, not as the list read it.
    // A commitment is paid by any payment line that names it, whichever
    // command wrote it: it goes only after them, or they would draw on
    // nothing.
    const db::ResultSet now = gore_->connection().query(
        u"select zaklj, recfindod, sravnjen, placen"_s
        + (commitment ? u", blnPlacanje, exists(select 1 from prilogstavke s where s.BrojZahteva=g.BrojZahteva)"_s
                      : QString())
        + u" from "_s + db::sql::identifier(gore_->tableName()) + u" g where g.record="_s + record);
    if (now.empty())
        return;
    const std::vector<QVariant>& row = now.rows.front();
    const auto paidCommitment = [&](const std::vector<QVariant>& r) {
        if (!commitment || (r[4].toInt() != 1 && r[5].toInt() != 1))
            return false;
        ui::prompter().message(schema::kCommitmentPaid, ui::kApplicationTitle);
        return true;
    };
    if (paidCommitment(row))
        return;
    if (RequestKind == 2 && !administrator) {
        ui::prompter().message(u"Zahtevi za plaćanje se brišu iz preuzetih obaveza."_s, ui::kApplicationTitle);
        return;
    }
    if (!administrator && row[0].toInt() == 1) {
        ui::prompter().message(u"Samo korisnik sa rolom <administrator> moze da pristupi ovom meniju"_s,
                               ui::kApplicationTitle);
        return;
    }
    if (!administrator && row[1].toLongLong() > 0) {
        shell::ShowCodedMessage(2084, u"Upozorenje"_s, shell::CodedOk);
        return;
    }
    if (shell::ShowCodedMessage(RequestKind == 2 ? 1033 : 1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    // A payment written while the question waited keeps its commitment too.
    if (commitment) {
        const db::ResultSet again = gore_->connection().query(
            u"select 0, 0, 0, 0, blnPlacanje, exists(select 1 from prilogstavke s where s.BrojZahteva=g.BrojZahteva)"
            " from priloggla5 g where g.record="_s
            + record);
        if (!again.empty() && paidCommitment(again.rows.front()))
            return;
    }
    gore_->remove();
    podaci_.WriteRefreshNote(*gore_, shell::ChangeNote, u"delete"_s, QString(), 0);
    if (dole_)
        podaci_.WriteRefreshNote(*dole_, shell::ChangeNote, u"delete"_s, QString(), 0);
}

} // namespace requests
