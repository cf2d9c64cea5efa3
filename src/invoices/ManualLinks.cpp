// The manual links of a payment: a request or a posting order chosen by
// hand for a payment paid outside the generation, and their removal.

#include "invoices/FaktDM.h"
#include "invoices/InvoiceContext.h"
#include "invoices/PaymentRequests.h"

#include "budget/TabelaF.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "shell/PodaciF.h"

#include <QEvent>

#include <memory>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

const QString kPostingLinked = u"Na osnovu ovih zahteva je napravljen nalog za knjiženje. Obrišite prvo vezu sa "
                               u"nalogom za knjiženje\r\nOperacija otkazana."_s;

const QString kWithoutCommitment = u"Zahtevi za placanje bez preuzete obaveze"_s;
const QString kWithCommitment = u"Zahtevi za placanje sa preuzetom obavezom"_s;
const QString kCommitment = u"Zahtev za preuzimanje obaveze"_s;

bool standardEdition(shell::TPodaciF& podaci)
{
    return requests::BudgetEdition(podaci) == core::Edition::Standard;
}

/// The current payment of the form's mode; null, after the refusal, when
/// there is none.
db::Dataset* currentPayment(const InvoiceContext& context)
{
    db::Dataset* payments = context.podaci.dataset(context.advances() ? u"PlacanjaAvans"_s : u"PlacanjaRacun"_s);
    if (payments && payments->active() && !payments->isEmpty())
        return payments;
    ui::showMessage(standardEdition(context.podaci) ? u"Ne postoji nijedno plaćanje.\r\nOperacija otkazana."_s
                                                    : u"Ne postoji nijedno placanje.\r\nOperacija otkazana."_s);
    return nullptr;
}

/// Keeps the grids of a dataset still while a command edits it.
class ControlsDisabled {
public:
    explicit ControlsDisabled(db::Dataset& d) : d_(d) { d_.disableControls(); }
    ~ControlsDisabled() { d_.enableControls(); }
    ControlsDisabled(const ControlsDisabled&) = delete;
    ControlsDisabled& operator=(const ControlsDisabled&) = delete;

private:
    db::Dataset& d_;
};

/// Sets fields of the current payment through its dataset, whose checks
/// may refuse the edit, and stores it.
void editPayment(shell::TPodaciF& podaci, db::Dataset& payment, const QList<std::pair<QString, QVariant>>& values)
{
    ControlsDisabled still(payment);
    payment.edit();
    for (const auto& [name, value] : values)
        payment.field(name).setValue(value);
    payment.post();
    // The payment datasets commit in their own events; a dataset without
    // them still stores the link.
    podaci.budzet.commit();
}

/// Reads what a row picker reports as it closes.
class PickWatch : public QObject {
public:
    explicit PickWatch(budget::TTabelaF& form, QVariant& picked) : form_(form), picked_(picked) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &form_ && event->type() == QEvent::Close)
            picked_ = form_.PickedValue;
        return false;
    }

private:
    budget::TTabelaF& form_;
    QVariant& picked_;
};

/// Shows `rows` in the table window as a modal picker (800 by 400); the
/// value of the double-clicked row (`BrojZahteva`, or `Brojknjizenja` with
/// `pickKind` 1), null when the window was closed without one.
QVariant pickRow(const InvoiceContext& context, db::Dataset& rows, const QString& caption, int pickKind)
{
    auto* form = new budget::TTabelaF(context.podaci, context.parent);
    form->PickKind = pickKind;
    form->setDataSource(&rows);
    QVariant picked;
    PickWatch watch(*form, picked);
    form->installEventFilter(&watch);
    budget::ShowAsDialog(form, caption, 800, 400);
    return picked;
}

/// A query of the data module by name, or the one given for it while the
/// module has none; the caller owns `own`.
db::QueryDataset& queryOf(shell::TPodaciF& podaci, const QString& name, const QStringList& sql,
                          std::unique_ptr<db::QueryDataset>& own)
{
    if (auto* q = qobject_cast<db::QueryDataset*>(podaci.dataset(name)))
        return *q;
    own = std::make_unique<db::QueryDataset>(podaci.budzet, name, sql);
    return *own;
}

/// Reopens the posting lines of the payment shown on the page.
void reopenPostingLines(const InvoiceContext& context)
{
    shell::TPodaciF& podaci = context.podaci;
    if (context.advances())
        RecomputeAdvanceBalance(podaci);
    if (db::Dataset* lines = podaci.dataset(context.advances() ? u"KnjPlacanjeAv"_s : u"KnjPlacanjeRac"_s)) {
        lines->close();
        lines->open();
    }
}

} // namespace

void LinkRequestByHand(const InvoiceContext& context)
{
    shell::TPodaciF& podaci = context.podaci;
    db::Dataset* payment = currentPayment(context);
    if (!payment)
        return;
    const QStringList kinds{kWithoutCommitment, kWithCommitment, kCommitment};
    const std::optional<int> chosen = ui::prompter().choose(u"Izbor"_s, u"Vrsta zahteva"_s, kinds, 0);
    if (!chosen || *chosen < 0 || *chosen >= kinds.size())
        return;
    static const QString fromLines[] = {u"from priloggla1 p,zaposleni k"_s, u"from priloggla p,zaposleni k"_s,
                                        u"from priloggla5 p,zaposleni k"_s};
    static const QString marks[] = {u"1"_s, QString(), u"5"_s};
    std::unique_ptr<db::QueryDataset> own;
    db::QueryDataset& requests = queryOf(podaci, u"Zahtevi"_s,
                                         {u"select p.brojzahteva,p.datumisplate,p.iznos,p.sifrakomitenta,k.naziv"_s,
                                          fromLines[0], u"where p.sifrakomitenta=k.sifra"_s,
                                          u"and k.status='komitent'"_s, u"order by p.brojzahteva"_s},
                                         own);
    requests.close();
    requests.sql()[1] = fromLines[*chosen];
    requests.open();
    const QVariant number = pickRow(context, requests, kinds[*chosen], 0);

    const bool commitment = *chosen == 2;
    if (commitment && payment->field(u"zahtevTabela"_s).asString() == u"1"_s) {
        ui::showMessage(standardEdition(podaci)
                            ? u"Ne možete da vezujete zahtev za preuzimanje obaveze, pošto ste prethodno za ovo "
                              u"plaćanje vezali [Zahtev za plaćanje bez preuzete obaveze].\r\nOperacija otkazana."_s
                            : u"Ne možete da vezujete zahtev za preuzimanje obaveze, pošto ste prethodno za ovo "
                              u"placanje vezali [Zahtev za placanje bez preuzete obaveze].\r\nOperacija otkazana."_s);
        return;
    }
    if (number.isNull() || number.toString().isEmpty())
        return;
    if (commitment)
        editPayment(podaci, *payment, {{u"ObavezaBroj"_s, number.toString()}, {u"Rucno"_s, 1}});
    else
        editPayment(podaci, *payment,
                    {{u"ZahtevBroj"_s, number.toString()}, {u"zahtevTabela"_s, marks[*chosen]}, {u"Rucno"_s, 1}});
}

void ClearRequestLink(const InvoiceContext& context)
{
    db::Dataset* payment = currentPayment(context);
    if (!payment)
        return;
    if (payment->field(u"RucnoKnj"_s).asInteger() == 1) {
        ui::showMessage(kPostingLinked);
        return;
    }
    editPayment(context.podaci, *payment,
                {{u"ZahtevBroj"_s, QString()},
                 {u"zahtevTabela"_s, QString()},
                 {u"ObavezaBroj"_s, QString()},
                 {u"Rucno"_s, 0}});
}

void LinkPostingByHand(const InvoiceContext& context)
{
    shell::TPodaciF& podaci = context.podaci;
    db::Dataset* payment = currentPayment(context);
    if (!payment)
        return;
    if (payment->field(u"Rucno"_s).asInteger() == 0) {
        ui::showMessage(standardEdition(podaci)
                            ? u"Prvo napravite vezu sa zahtevima za plaćanje.\r\nOperacija otkazana."_s
                            : u"Prvo napravite vezu sa zahtevima za placanje.\r\nOperacija otkazana."_s);
        return;
    }
    std::unique_ptr<db::QueryDataset> own;
    db::QueryDataset& orders =
        queryOf(podaci, u"Knjizenja"_s,
                {u"select k.brojknjizenja,k.broj,k.datum,k.sifradokumenta,p.naziv"_s, u"from finglava k, sifrarnici p"_s,
                 u"where k.sifradokumenta=p.sifra"_s, u"and p.sifrarnik=\"Dokument glavna knjige\""_s,
                 u"order by k.brojknjizenja"_s},
                own);
    orders.close();
    orders.open();
    const QVariant number = pickRow(context, orders,
                                    standardEdition(podaci) ? u"Knjizenja (Pomoćna knjiga)"_s
                                                            : u"Knjizenja (Pomocna knjiga)"_s,
                                    1);
    if (number.isNull())
        return;
    editPayment(podaci, *payment, {{u"finBroj"_s, number.toLongLong()}, {u"RucnoKnj"_s, 1}, {u"Placen"_s, 1}});
    reopenPostingLines(context);
}

void ClearPostingLink(const InvoiceContext& context)
{
    db::Dataset* payment = currentPayment(context);
    if (!payment)
        return;
    editPayment(context.podaci, *payment, {{u"finBroj"_s, 0}, {u"RucnoKnj"_s, 0}, {u"Placen"_s, 0}});
    reopenPostingLines(context);
}

} // namespace invoices
