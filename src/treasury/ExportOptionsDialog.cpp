/*
 * Turns one shared dialog into the options form of the chosen export and reads the answers back.
 * Values from an earlier use can still stand in the dialog, so some fields are reset here and
 * others are kept or hidden. Captions, values and visibility are set before showModal; afterwards
 * the use, the edition and the hidden state decide which fields count.
 */
#include "treasury/ExportOptionsDialog.h"

#include "platform/db/Dataset.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "shell/PodaciF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace treasury {

std::optional<ExportOptions> AskExportOptions(shell::TPodaciF& podaci, ExportOptionsUse use, core::Edition edition)
{
    const bool pb = edition == core::Edition::ProgramBudget;
    const bool withoutSubCodeBox = use == ExportOptionsUse::Restitution || use == ExportOptionsUse::ForeignPay;
    const bool spiri = use == ExportOptionsUse::SpiriCommitments || withoutSubCodeBox;
    const bool payments = use == ExportOptionsUse::Payments;
    auto& d = requests::TfrmBrenvik_HelpPregled::of(podaci);

    if (db::Dataset* accounts = podaci.dataset(u"EvidencioniRacuni_LookUp"_s)) {
        podaci.RefreshIfChanged(*accounts, u"Sifrarnik='Evidencioni racuni'"_s);
        // Read before fillLookup refills the list; payments select the same account again, and
        // findText gives -1, no selection, when it is gone.
        const QString kept = d.cxLookupComboBox8->currentText();
        requests::TfrmBrenvik_HelpPregled::fillLookup(d.cxLookupComboBox8, *accounts, u"Sifra"_s, u"Naziv"_s);
        if (payments)
            d.cxLookupComboBox8->setCurrentIndex(d.cxLookupComboBox8->findText(kept));
    }
    d.showOnly(d.Panel4);
    d.Label18->setText(u"Dodatne informacije"_s);
    d.cxCheckBox1->setText(payments ? u"Čekirajte ovo polje ukoliko je status zahteva za plaćanje HITAN"_s
                                    : u"Čekirajte ovo polje ukoliko je status obaveze HITAN"_s);
    d.cxCheckBox1->setChecked(false);
    d.cxCheckBox3->setText(payments ? u"Promenite datum isplate"_s : u"Promenite očekivani datum isplate"_s);
    d.cxCheckBox3->setChecked(false);
    d.cxDateEdit3->setVisible(false);
    d.cxCheckBox8->setText(pb ? u"Evidencioni racun (PIF)"_s : u"Ne eksportovati podšifre"_s);
    d.cxCheckBox8->setVisible(!withoutSubCodeBox);
    // Batch commitments and payments skip this, so the sub-code box, and for payments the
    // reference, keep what the last use left.
    if (spiri) {
        d.cxCheckBox8->setChecked(false);
        d.cxLookupComboBox8->setCurrentIndex(-1);
        d.cxTextEdit10->clear();
        d.cxTextEdit6->clear();
        d.cxComboBox3->setCurrentIndex(0);
        d.cxComboBox3->setEditText(d.cxComboBox3->itemText(0));
    }
    const bool account = spiri || payments;
    d.Label25->setVisible(account);
    d.cxLookupComboBox8->setVisible(account);
    d.Label26->setVisible(account);
    d.cxTextEdit6->setVisible(account);
    d.cxTextEdit10->setVisible(account && pb && spiri);
    d.Label27->setVisible(spiri && pb);
    d.cxComboBox3->setVisible(spiri && pb);
    d.HelpPregledMode = u"EksportZaht"_s;
    if (d.showModal() != QDialog::Accepted)
        return std::nullopt;

    ExportOptions o;
    o.urgent = d.cxCheckBox1->isChecked();
    if (d.cxCheckBox3->isChecked())
        o.changedDate = d.cxDateEdit3->date();
    // isHidden instead of isVisible: once the dialog has closed, isVisible is false for its
    // children, while isHidden still tells whether the field itself was hidden. A hidden box may
    // hold a tick from an earlier use, which must not count.
    o.withoutSubCodes = !d.cxCheckBox8->isHidden() && d.cxCheckBox8->isChecked();
    if (account) {
        // Without a selected entry the account stays empty, whatever text the box shows.
        o.evidenceAccount = d.cxLookupComboBox8->currentIndex() < 0 ? QString() : d.cxLookupComboBox8->currentText();
        o.reference = d.cxTextEdit6->text();
        if (!d.cxTextEdit10->isHidden())
            o.model = d.cxTextEdit10->text();
    }
    if (spiri && pb)
        o.reasonCode = d.cxComboBox3->currentText().trimmed();
    return o;
}

} // namespace treasury
