/*
 * Turns a row of the calculation's request list, or a posting order's number, into a
 * requests::ListContext for the request lists' print code; a request needs its datasets refreshed
 * and positioned first, a journal only its number.
 */
#include "contracts/ContractRequestPrint.h"

#include "contracts/ContractCalculationData.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/lists/ListCommands.h"
#include "requests/lists/ListContext.h"
#include "requests/lists/RequestPrinting.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

using namespace Qt::StringLiterals;

namespace contracts {

bool PrintGeneratedRequest(shell::TPodaciF& podaci, shell::TGlavnaF* window, const QString& vrsta,
                           const QString& number)
{
    struct Kind {
        int kind;
        QString table, header, lines;
    };
    // Keyed by the row's text: "sa preuzetom obavezom" gives kind 2, the table priloggla for the
    // direct query and the datasets MyPrilogGla and MyPrilogStavke.
    const QHash<QString, Kind> kinds{
        {kWithoutCommitmentRow, {1, u"priloggla1"_s, u"MyPrilogGla1"_s, u"MyPrilogStavke1"_s}},
        {kWithCommitmentRow, {2, u"priloggla"_s, u"MyPrilogGla"_s, u"MyPrilogStavke"_s}},
        {kCommitmentRow, {5, u"priloggla5"_s, u"MyPrilogGla5"_s, u"MyPrilogStavke5"_s}}};
    const auto kind = kinds.constFind(vrsta);
    if (kind == kinds.constEnd() || number.isEmpty())
        return false;
    db::Dataset* header = podaci.dataset(kind->header);
    db::Dataset* lines = podaci.dataset(kind->lines);
    if (!header || !lines)
        return false;
    const shell::Session& s = podaci.session();
    if (s.OwnDocumentsOnly) {
        // Asked of the table itself, because the header dataset is narrowed to the user's own rows
        // below: there another user's request would merely not be found, and the refusal could not
        // be told from a missing request.
        const QVariant preparer = podaci.budzet.scalar(u"select SifraPriprema from "_s + kind->table
                                                       + u" where BrojZahteva="_s + db::sql::text(number)
                                                       + u" order by Record limit 1"_s);
        if (!preparer.isNull() && preparer.toLongLong() != s.UserId) {
            ui::showMessage(OthersRequestsRefusal());
            return false;
        }
    }
    ui::BusyCursor busy;
    podaci.RefreshIfChanged(*header, s.OwnDocumentsOnly
                                         ? u"SifraPriprema = "_s + db::sql::text(QString::number(s.UserId))
                                         : QString());
    podaci.RefreshIfChanged(*lines);
    // The print receives the dataset, not the number, so the row found here decides what is
    // printed; a failed search must stop before the hand-over.
    if (!header->locate(u"BrojZahteva"_s, number))
        return false;
    requests::ListContext list;
    list.podaci = &podaci;
    list.window = window;
    list.kind = kind->kind;
    list.header = header;
    list.lines = lines;
    requests::PrintRequest(list);
    return true;
}

void PrintContractJournal(shell::TPodaciF& podaci, shell::TGlavnaF* window, qint64 order)
{
    if (order == 0)
        return;
    // Kind, header and lines keep their defaults, since the job is built from the order number
    // alone.
    requests::ListContext list;
    list.podaci = &podaci;
    list.window = window;
    requests::HandPrintJob(list, requests::PostingOrderPrintJob(order));
}

} // namespace contracts
