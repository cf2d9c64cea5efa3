/*
 * Gathers the current payment or commitment request into a self-contained record, has it laid out
 * on its official form and shows the preview. The header comes from an open dataset, the lines
 * from a fresh query on the same request, and from then on the layout works on these copies.
 * Treasury layouts need numbers that are not in the data, so those are asked for in a dialog and
 * put into the print job before it is printed.
 */
#include "treasury/RequestForms.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/PageRenderer.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "requests/data/LineValidators.h"
#include "requests/data/RequestDatasets.h"
#include "requests/data/ZahteviTempDM.h"
#include "shell/PodaciF.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

// Drafts live in a module of their own; when that module does not exist the result is null, which
// the caller treats like having no request selected.
db::Dataset* headerDataset(shell::TPodaciF& podaci, const RequestFormInfo& info)
{
    if (!info.draft)
        return podaci.dataset(info.headerDataset);
    requests::TZahteviTempDM* drafts = requests::TZahteviTempDM::of(podaci);
    return drafts ? drafts->dataset(info.headerDataset) : nullptr;
}

/// `result` of the row of the code list `list` whose `Sifra` is `code`
/// (the list is opened when no window has opened it); empty when it has no
/// such row.
QString listName(shell::TPodaciF& podaci, const QString& list, const QString& code, const QString& result)
{
    const db::Dataset* d = podaci.dataset(list);
    if (code.isEmpty() || !d)
        return {};
    const QVariant v = d->lookupValue(u"Sifra"_s, {code}, result);
    return v.isNull() ? QString() : v.toString();
}

/// Fills the names a header's look-ups left empty (or that its dataset has
/// no look-up for).
void completeNames(shell::TPodaciF& podaci, FormRecord& h)
{
    // A name that is already there wins; the code lists are asked only for empty ones. This works
    // on the copied record, so the header dataset is not changed.
    if (h.text(u"KomNazKor"_s).isEmpty() && !h.text(u"SifraKorisnika"_s).isEmpty())
        h.set(u"KomNazKor"_s, requests::CodeNames(podaci).directUser(h.text(u"SifraKorisnika"_s)));
    for (const auto& [name, code] : {std::pair{u"OveravaIme"_s, u"Overava"_s}, std::pair{u"OdobravaIme"_s, u"Odobrava"_s}})
        if (h.text(name).isEmpty())
            h.set(name, listName(podaci, u"OvlLica"_s, h.text(code), u"Naziv"_s));
    if (h.text(u"NazivKomitenta"_s).isEmpty())
        h.set(u"NazivKomitenta"_s, listName(podaci, u"SviPrimaoci"_s, h.text(u"SifraKomitenta"_s), u"komNaz1"_s));
}

} // namespace

std::optional<FormRequest> ReadFormRequest(shell::TPodaciF& podaci, RequestFormPrint print)
{
    const RequestFormInfo info = FormInfo(print);
    db::Dataset* header = headerDataset(podaci, info);
    if (!header || !header->active() || header->isEmpty())
        return std::nullopt;
    FormRequest request;
    for (const db::Field* f : header->fields())
        request.header.set(f->name(), f->value());
    completeNames(podaci, request.header);

    // Lines belong to the header through RecFin = Record. Lines with an equal RedniBroj are
    // ordered by their own Record, which keeps the printed order the same from one print to the
    // next.
    const db::ResultSet lines = podaci.budzet.query(u"select * from "_s + info.lineTable + u" where RecFin="_s
                                                    + db::sql::integer(request.header.integer(u"Record"_s))
                                                    + u" order by RedniBroj, Record"_s);
    request.lines.reserve(lines.rows.size());
    for (const auto& row : lines.rows) {
        FormRecord line;
        // Values are stored under their column names, so the layout does not depend on the column
        // order of select *.
        for (size_t i = 0; i < lines.columns.size(); ++i)
            line.set(lines.columns[i].name, row[i]);
        request.lines.push_back(std::move(line));
    }
    return request;
}

std::optional<report::PageDocument> LayOutRequestForm(shell::TPodaciF& podaci, const RequestFormJob& job)
{
    const std::optional<FormRequest> request = ReadFormRequest(podaci, job.print);
    if (!request)
        return std::nullopt;
    return LayOutRequestForm(*request, job, requests::RequestEditionOf(podaci));
}

bool AskTreasuryNumbers(shell::TPodaciF& podaci, RequestFormJob& job)
{
    auto& dialog = requests::TfrmBrenvik_HelpPregled::of(podaci);
    const bool payment = job.print == RequestFormPrint::PaymentWithCommitmentTreasury;
    dialog.prepareTreasuryNumbers(payment);
    const bool accepted = dialog.showModal() == QDialog::Accepted;
    // The answers are copied into the job even after a cancel, so the caller must go by the return
    // value.
    job.ownNumber = dialog.cxCheckBox4->isChecked();
    job.treasuryNumber = dialog.cxTextEdit4->text();
    // Only a payment request also names a commitment; for other prints the field is emptied so
    // that no old number remains in the job.
    job.commitmentNumber = payment ? dialog.cxTextEdit5->text() : QString();
    // The dialog is a shared instance, so the number group is hidden again for its next use.
    dialog.Panel8->hide();
    return accepted;
}

void PrintRequestForm(shell::TPodaciF& podaci, QWidget* parent, const RequestFormJob& job)
{
    std::optional<report::PageDocument> document;
    {
        // Ends the busy cursor before the preview, which waits for the user.
        ui::BusyCursor busy;
        document = LayOutRequestForm(podaci, job);
    }
    if (!document)
        return;
    // The callback holds `document` by reference and therefore has to run before this function
    // returns.
    ui::prompter().modalForm(FormInfo(job.print).layoutForm, [&document, parent] {
        report::previewDocument(*document, parent);
        return 1;
    });
}

} // namespace treasury
