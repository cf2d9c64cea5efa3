/*
 * Asks for the parameters of a collective calculation in a shared dialog and passes them to the
 * run supplied by the caller. A menu command installed here calls the asking step, which refreshes
 * the lists, adapts the dialog to the kind, shows it and reads the answer. The run starts only
 * after the dialog was accepted. Because the same dialog object serves other uses, its panel,
 * captions and fields are adjusted before showing and a scope guard puts them back on every way
 * out. The edition matters too: whether a second date is offered depends on it.
 */
#include "contracts/CollectiveCommands.h"

#include "codelists/CodeListCommands.h"
#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/data/DraftSession.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

// The strings name the dialog mode, the datasets and the refresh filter, so they must match the
// names the data module and the dialog know.
struct CollectiveSetup {
    const char16_t* mode;
    const char16_t* list;       ///< the lookup list the kind box offers
    const char16_t* working;    ///< the working table positioned on the choice (none for sub-kinds)
    const char16_t* filter;
    int height;
};

CollectiveSetup setupOf(CollectiveKind kind)
{
    // Bonuses leaves the switch and takes the return below it, so the function gives a value on
    // every path.
    switch (kind) {
    case CollectiveKind::WorkContracts:
        return {u"VrstaUgovora", u"UgVrste_LookUp", nullptr, u"Status='UgVrste'", 95};
    case CollectiveKind::SalaryPrinciple:
        return {u"Plate", u"tabPlateKonf_LookUp", u"tabPlateKonf", u"Status='PlateKonf'", 113};
    case CollectiveKind::Bonuses:
        break;
    }
    return {u"Stimulacije", u"tabStimulacijaKonf_LookUp", u"tabStimulacijaKonf", u"Status='StimulacijaKonf'", 115};
}

} // namespace

std::optional<CollectiveChoice> AskCollectiveCalculation(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                                         CollectiveKind kind)
{
    const CollectiveSetup s = setupOf(kind);
    const bool standard = !window.policy().isProgramBudget();
    const QString filter = QString::fromUtf16(s.filter);
    db::Dataset& list = podaci.requiredDataset(QString::fromUtf16(s.list));
    db::Dataset* working = s.working ? &podaci.requiredDataset(QString::fromUtf16(s.working)) : nullptr;
    // The bonus kind also needs the employee data up to date, so it is prepared before the kind
    // list is refreshed.
    if (kind == CollectiveKind::Bonuses) {
        codelists::EnsurePermanentEmployees(podaci);
        podaci.RefreshIfChanged(podaci.requiredDataset(u"ZaposleniStal"_s), u"status='stalno zaposlen'"_s);
    }
    // Refreshed before the lookup box is filled from it, so the box offers the current rows.
    podaci.RefreshIfChanged(list, filter);
    if (working)
        podaci.RefreshIfChanged(*working, filter);
    if (kind == CollectiveKind::Bonuses)
        if (db::Dataset* employees = podaci.dataset(u"tabStimulacijaZap"_s))
            podaci.RefreshIfChanged(*employees);

    auto& d = requests::TfrmBrenvik_HelpPregled::of(podaci);
    d.showOnly(d.Panel5);
    const QDate today = requests::Today(podaci);
    // Only the salary principle asks for a month, and only it and the work contracts can have a
    // second date, outside the standard edition.
    const bool month = kind == CollectiveKind::SalaryPrinciple;
    // The standard edition's panel has one date, "Datum isplate:".
    const bool secondDate = kind != CollectiveKind::Bonuses && !standard;
    if (standard)
        d.Label7->setText(u"Datum isplate:"_s);
    switch (kind) {
    case CollectiveKind::WorkContracts:
        d.Label18->setText(u"Izaberite vrstu ugovora"_s);
        break;
    case CollectiveKind::SalaryPrinciple:
        d.Label18->setText(u"Izaberite vrstu"_s);
        break;
    case CollectiveKind::Bonuses:
        d.Label6->setText(u"Izaberite vrstu:"_s);
        d.Label7->setText(u"Datum isplate"_s);
        break;
    }
    d.cxDateEdit2->setDate(today);
    // The second date is preset only for the salary principle. For work contracts outside the
    // standard edition the field is shown with the date it already holds.
    if (month && secondDate)
        d.cxDateEdit9->setDate(today);
    d.Label24->setVisible(month);
    d.cxComboBox2->setVisible(month);
    d.Label35->setVisible(secondDate);
    d.cxDateEdit9->setVisible(secondDate);
    requests::TfrmBrenvik_HelpPregled::fillLookup(d.cxLookupComboBox2, list, u"Sifra"_s, u"KomNaz"_s);
    // The salary principle needs 113 with its second date; in the standard edition that date is
    // hidden, so the height falls to 95. The other kinds keep the height from the setup.
    d.fitHeight(month && standard ? 95 : s.height);
    d.HelpPregledMode = QString::fromUtf16(s.mode);

    // Whatever the answer, the dialog is put back for its other uses.
    const auto restore = qScopeGuard([&d, kind, standard] {
        d.Panel5->setVisible(false);
        d.Label24->setVisible(false);
        d.cxComboBox2->setVisible(false);
        if (kind == CollectiveKind::Bonuses) {
            d.Label6->setText(u"Vrsta naknade troškova:"_s);
            d.Label7->setText(u"Datum obracuna"_s);
        }
        // The second date's resting state depends on the edition, so it is not simply hidden like
        // the month: it is shown again outside the standard edition.
        d.Label35->setVisible(!standard);
        d.cxDateEdit9->setVisible(!standard);
    });
    // Leaving here on Cancel still runs the guard above, and neither dataset has been moved yet.
    if (d.showModal() != QDialog::Accepted)
        return std::nullopt;

    CollectiveChoice choice;
    choice.kind = requests::TfrmBrenvik_HelpPregled::lookupKey(d.cxLookupComboBox2);
    choice.date = d.cxDateEdit2->date();
    if (secondDate)
        choice.paymentDate = d.cxDateEdit9->date();
    // The box counts from 0, so its third entry, index 2, gives month 3. Its entries must
    // therefore stay in calendar order.
    if (month)
        choice.month = d.cxComboBox2->currentIndex() + 1;
    // The list follows the choice, and the working table stands on it.
    list.locate(u"Sifra"_s, choice.kind);
    if (working)
        working->locate(u"Sifra"_s, choice.kind);
    return choice;
}

void CreateCollectiveCalculation(shell::TPodaciF& podaci, shell::TGlavnaF& window, CollectiveKind kind,
                                 const CollectiveRun& run)
{
    const std::optional<CollectiveChoice> choice = AskCollectiveCalculation(podaci, window, kind);
    // An empty run is tested only after the dialog, so the question is still asked and the
    // datasets still move to the choice.
    if (!choice || !run)
        return;
    ui::BusyCursor busy;
    run(kind, *choice);
}

void InstallCollectiveCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window, CollectiveRun run)
{
    // The handlers keep these pointers, so both objects must outlive the menu connections. The run
    // is copied into each handler.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    const std::pair<const char*, CollectiveKind> items[] = {
        {"Kreirajtezbirniobracun1", CollectiveKind::WorkContracts},
        {"MenuItem263", CollectiveKind::SalaryPrinciple},
        {"MenuItem275", CollectiveKind::Bonuses},
    };
    for (const auto& [name, kind] : items) {
        // Copied to a plain variable because a lambda cannot capture a structured binding in
        // C++17.
        const CollectiveKind k = kind;
        if (window.menuItem(QString::fromLatin1(name)))
            window.onMenuItem(QString::fromLatin1(name),
                              ui::guarded([p, w, k, run] { CreateCollectiveCalculation(*p, *w, k, run); }));
    }
}

} // namespace contracts
