/*
 * Builds the editors one request line needs for its kind, binds them to the lines dataset and sees
 * the line through to a post or a cancel. The constructor creates only the kind's own editors and
 * leaves the other pointers null; texts() reads those as empty, which lets one set of checks serve
 * all the kinds. Saving runs from texts() through KindLineRefusal to the post, and a failure on
 * the way keeps the dialog open. The dataset must already be in insert or edit state when the
 * dialog is shown, since nothing here starts an edit.
 */
#include "requests/entry/KindLineDialog.h"

#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "requests/entry/CodeListBox.h"
#include "requests/entry/LineWidgets.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"

#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

QString titleOf(int kind)
{
    switch (kind) {
    case 2:
        return u"Zahtev za placanje preuzete obaveze - STAVKA"_s;
    case 3:
        return u"Zahtev za transfer sredstava - STAVKA"_s;
    case 5:
        return u"Zahtev za preuzimanje obaveze - STAVKA"_s;
    case 7:
        return u"Zahtev za promenu aproprijacije - STAVKA"_s;
    default:
        return u"Zahtev za promenu kvote - STAVKA"_s;
    }
}

// qobject_cast answers null for a null pointer, so an editor the kind lacks falls through to the
// empty text. Edit texts are trimmed, which makes a field of blanks count as empty in the checks.
QString textOf(const QWidget* w)
{
    if (const auto* e = qobject_cast<const ui::DbLineEdit*>(w))
        return e->text().trimmed();
    if (const auto* b = qobject_cast<const CodeListBox*>(w))
        return b->code();
    return {};
}

} // namespace

// The default branch serves kind 8, as in titleOf().
QString TfZahtevi_UnosStavke::captionOf(int kind)
{
    switch (kind) {
    case 2:
        return u"Zahtev za placanje preuzete obaveze - transakcije"_s;
    case 3:
        return u"Zahtev za transfer sredstava - transakcije"_s;
    case 5:
        return u"Zahtev za preuzimanje obaveze - transakcije"_s;
    case 7:
        return u"Zahtev za promenu aprprijacije - transakcije"_s;
    default:
        return u"Zahtev za promenu kvote - transakcije"_s;
    }
}

TfZahtevi_UnosStavke::TfZahtevi_UnosStavke(shell::TPodaciF& podaci, int kind, db::Dataset& lines, bool existing,
                                           QWidget* parent)
    : QDialog(parent), lines_(lines), kind_(kind)
{
    // The kind number ends the object name: kind 5 gives "fZahtevi_UnosStavke5".
    setObjectName(u"fZahtevi_UnosStavke"_s + QString::number(kind));
    setWindowTitle(captionOf(kind));
    // Kinds 7 and 8 alter an existing amount, so they drop the sub-codes, gain the change fields
    // and lock the program codes.
    const bool change = kind == 7 || kind == 8;
    auto* layout = new QVBoxLayout(this);
    Title = new QLabel(titleOf(kind), this);
    Title->setObjectName(u"Title"_s);
    QFont bold = Title->font();
    bold.setBold(true);
    Title->setFont(bold);
    layout->addWidget(Title);

    auto* form = new QFormLayout;
    layout->addLayout(form);
    // The field name does double duty as data field and object name. The form is a parameter
    // because the program group has a layout of its own. Qt's default tab order follows creation,
    // so the order of these calls matters to keyboard users as well.
    const auto edit = [&](QFormLayout* f, const QString& field, const QString& label) {
        ui::DbLineEdit* e = BoundEdit(this, lines, field);
        f->addRow(label, e);
        return e;
    };
    // Counterpart of `edit` for code lists; the box takes part in the checks through its code(),
    // not its displayed text.
    const auto box = [&](QFormLayout* f, const QString& field, const QString& label, CodeList list) {
        auto* b = new CodeListBox(this);
        b->setObjectName(field);
        b->setMinimumWidth(360);
        b->fill(podaci, list);
        b->bind(&lines, field);
        f->addRow(label, b);
        return b;
    };

    RedniBroj = edit(form, u"RedniBroj"_s, u"Redni broj:"_s);
    Opis = edit(form, u"Opis"_s, u"Opis:"_s);
    if (kind == 2) {
        BrojZahteva = edit(form, u"BrojZahteva"_s, u"Broj zahteva za preuz. obaveze:"_s);
        PodRB = edit(form, u"PodRB"_s, u"Pod rednim brojem:"_s);
    }
    if (kind == 3) {
        DK = box(form, u"DK"_s, u"Direktni korisnik:"_s, CodeList::DirectUser);
        IK = box(form, u"IK"_s, u"Indirektni korisnik:"_s, CodeList::AnyIndirectUser);
    }
    // The field is EK in every case, but the list offered depends on the kind: 7 and 8 have their
    // own, the others share CodeList::Account.
    EK = box(form, u"EK"_s, u"Ekonomska klasifikacija:"_s,
             kind == 7 ? CodeList::Account3 : kind == 8 ? CodeList::QuotaAccount : CodeList::Account);
    // For kinds 7 and 8 PEK stays null, as does PIF below; their check tables do not ask for
    // either.
    if (!change)
        PEK = box(form, u"PEK"_s, u"Podekonomska klasifikacija:"_s, CodeList::SubAccount);
    IzF = box(form, u"IzF"_s, u"Izvor finansiranja:"_s, CodeList::Source);
    if (!change)
        PIF = box(form, u"PIF"_s, u"Podizvor finansiranja:"_s, CodeList::SubSource);
    if (kind == 7) {
        DK = box(form, u"DK"_s, u"Direkrni korisnik:"_s, CodeList::DirectUser);
        // Disabled but still required by the checks of kind 7, so the record itself must supply
        // the value.
        DK->setEnabled(false);
    }
    if (kind == 5)
        EK2 = box(form, u"EK2"_s, u"Konto (klasa 2):"_s, CodeList::Account);
    Iznos = edit(form, u"Iznos"_s,
                 kind == 7   ? u"Tekuci iznos aproprijacije:"_s
                 : kind == 8 ? u"Tekuci iznos kvote:"_s
                             : u"Iznos:"_s);
    if (kind == 5) {
        DatumPlacanja = edit(form, u"DatumPlacanja"_s, u"Ocekivani datum placanja:"_s);
        // The validator restrains typing only; KindLineRefusal tests the date again on saving,
        // because a half-typed one can still be in the box.
        ShowDayMonthFormat(DatumPlacanja);
    }
    if (kind == 2) {
        Obavezaizmirenja = BoundCheckBox(this, lines, u"Obavezaizmirenja"_s, u"Obaveza izmirena"_s);
        form->addRow(QString(), Obavezaizmirenja);
    }
    if (change) {
        Plus = edit(form, u"plus"_s, u"Promena - u korist:"_s);
        Minus = edit(form, u"minus"_s, u"Promena - na teret:"_s);
        Rez = edit(form, u"rez"_s, kind == 7 ? u"Promenjeni iznos aproprijacije:"_s : u"Promenjeni iznos kvote:"_s);
        // Rez shows the dataset's field and takes no input, and the checks do not look at it.
        Rez->setFieldReadOnly(true);
    }
    if (kind == 8)
        Mesec = edit(form, u"Mesec"_s, u"Mesec:"_s);

    auto* group = new QGroupBox(u"Programski budzet"_s, this);
    group->setObjectName(u"GroupBox1"_s);
    auto* groupForm = new QFormLayout(group);
    Program = box(groupForm, u"strProgram_Sifra"_s, u"Šifra programa:"_s, CodeList::Program);
    FK = box(groupForm, u"FK"_s, u"Funkcionalna klasifikacija:"_s, CodeList::FunctionalClass);
    PA = box(groupForm, u"PASifra"_s, u"Programska aktivnost:"_s, CodeList::Activity);
    SP = box(groupForm, u"SP"_s, u"Projekat:"_s, CodeList::Project);
    layout->addWidget(group);
    // A change keeps its line's budget line; a payment takes its
    // commitment line's when it is saved (TakeCommitmentLineProgram).
    if (change || kind == 2)
        for (QWidget* w : {static_cast<QWidget*>(Program), static_cast<QWidget*>(FK), static_cast<QWidget*>(PA),
                           static_cast<QWidget*>(SP)})
            w->setEnabled(false);
    // A new change line leaves number, account and source open; for an existing one they identify
    // what is being changed and stay fixed.
    if (change) {
        if (existing)
            for (QWidget* w : {static_cast<QWidget*>(RedniBroj), static_cast<QWidget*>(EK),
                               static_cast<QWidget*>(IzF)})
                w->setEnabled(false);
    }
    // The lines of kinds 2 and 5 empty the codes below a changed one
    // themselves; a transfer line leaves it to its dialog.
    if (kind == 3)
        ChainProgramCodes(Program, FK, PA, SP);

    // CommandStrip creates both buttons and stores them in Snimi and Odustani, so it has to run
    // before the connects below.
    layout->addLayout(CommandStrip(this, Snimi, Odustani, u"| Snimi"_s, u"| Odustani"_s));
    connect(Snimi, &QPushButton::clicked, this, &TfZahtevi_UnosStavke::accept);
    connect(Odustani, &QPushButton::clicked, this, &TfZahtevi_UnosStavke::reject);
    // Must stay after the last widget is created: the key filter is installed on the children that
    // exist at this moment, and a later one would not be watched.
    AddCancelKeys(this, [this] { reject(); });
}

// Collects one text per editor. For kind 8, for example, dk, ik, pek, pif, datumPlacanja and ek2
// come out empty because those editors were not created.
KindLineTexts TfZahtevi_UnosStavke::texts() const
{
    KindLineTexts t;
    t.redniBroj = textOf(RedniBroj);
    t.dk = textOf(DK);
    t.ik = textOf(IK);
    t.ek = textOf(EK);
    t.pek = textOf(PEK);
    t.izf = textOf(IzF);
    t.pif = textOf(PIF);
    t.iznos = textOf(Iznos);
    t.datumPlacanja = textOf(DatumPlacanja);
    t.program = textOf(Program);
    t.fk = textOf(FK);
    t.activity = textOf(PA);
    t.project = textOf(SP);
    t.ek2 = textOf(EK2);
    t.plus = textOf(Plus);
    t.minus = textOf(Minus);
    t.mesec = textOf(Mesec);
    return t;
}

// Checks first and posts second, so a refused line does not reach the dataset's post. If the
// dataset is in neither insert nor edit state there is nothing to post, and the dialog closes as
// accepted.
void TfZahtevi_UnosStavke::accept()
{
    const QString refusal = KindLineRefusal(kind_, texts());
    if (!refusal.isEmpty()) {
        ui::showMessage(refusal);
        return;
    }
    // A post the line's rules refuse keeps the dialog open on the line.
    if (IsBeingEdited(lines_) && !shell::PostWithRecovery(lines_))
        return;
    QDialog::accept();
}

// Cancels the pending line before closing, so the dataset is not left in the middle of an edit.
// QDialog also routes the window's close button through reject(), so that way out ends the same.
void TfZahtevi_UnosStavke::reject()
{
    if (IsBeingEdited(lines_))
        lines_.cancel();
    QDialog::reject();
}

} // namespace requests
