/*
 * Lets the user pick a budget line from four code lists and hands back the codes. The constructor
 * fills each box from the database through one helper, so the lists are read once, when the dialog
 * is built. The OK button runs the completeness check on the codes selected at that moment, and
 * the dialog closes as accepted only when the check returns no message. ChooseBudgetLine wraps the
 * exchange and turns any other ending into no value.
 */
#include "budget/BudgetLineF.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace budget {

using namespace Qt::StringLiterals;

TBudgetLineF::TBudgetLineF(shell::TPodaciF& podaci, QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TfHelper_KontiranjeZar"_s);
    setWindowTitle(u"Budžetska linija"_s);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(u"Odaberite programsku aktivnost ili projekat"_s, this);
    Label1->setObjectName(u"Label1"_s);
    layout->addWidget(Label1);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto box = [&](const QString& name, const QString& label, const QString& list) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setMinimumWidth(360);
        fill(c, podaci, list);
        form->addRow(label, c);
        return c;
    };
    Program = box(u"Program"_s, u"Program:"_s, u"Sifre programa"_s);
    FK = box(u"FK"_s, u"Funkcionalna klasifikacija:"_s, u"Funkcionalne klasifikacije"_s);
    PA = box(u"PA"_s, u"Programska aktivnost:"_s, u"PA"_s);
    SP = box(u"SP"_s, u"Projekat:"_s, u"Sifre projekta"_s);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(u"U redu"_s);
    buttons->button(QDialogButtonBox::Cancel)->setText(u"Odustani"_s);
    connect(buttons, &QDialogButtonBox::accepted, this, &TBudgetLineF::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TBudgetLineF::reject);
    layout->addWidget(buttons);
}

void TBudgetLineF::fill(QComboBox* box, shell::TPodaciF& podaci, const QString& list)
{
    // The blank first entry is what a newly filled box shows, so a list the user leaves alone
    // yields an empty code and not the first real one.
    box->addItem(QString(), QString());
    podaci.budzet.ensureConnected();
    const db::ResultSet rs = podaci.budzet.query(u"select Sifra, Naziv from sifrarnici where Sifrarnik="_s
                                                 + db::sql::text(list) + u" order by Sifra"_s);
    // The visible text joins code and name, while the bare code is kept as item data; chosen()
    // reads only the data, so the display format does not affect the result.
    for (const auto& r : rs.rows)
        box->addItem(r[0].toString() + u" - "_s + r[1].toString(), r[0].toString());
}

requests::BudgetCodes TBudgetLineF::chosen() const
{
    auto code = [](const QComboBox* c) { return c->currentData().toString(); };
    return {code(FK), code(Program), code(PA), code(SP)};
}

QString TBudgetLineF::choiceError(const requests::BudgetCodes& line)
{
    if (line.program.isEmpty() || line.fk.isEmpty())
        return u"Neko od polja nije popunjeno"_s;
    // Comparing the two emptiness tests catches both bad cases at once: both filled gives false ==
    // false, both empty gives true == true. With an activity of "0001" and no project it is false
    // == true, and the choice passes.
    if (line.activity.isEmpty() == line.project.isEmpty())
        return u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili oba "
               "polja prazna)"_s;
    return {};
}

void TBudgetLineF::accept()
{
    // Returning without the base class call keeps the dialog open with its selections intact, so
    // the user can correct them.
    const QString error = choiceError(chosen());
    if (!error.isEmpty()) {
        ui::prompter().message(error, {});
        return;
    }
    QDialog::accept();
}

std::optional<requests::BudgetCodes> ChooseBudgetLine(shell::TPodaciF& podaci, QWidget* parent)
{
    TBudgetLineF dialog(podaci, parent);
    const int result = ui::prompter().modalForm(u"TfHelper_KontiranjeZar"_s, [&dialog] { return dialog.exec(); });
    if (result != QDialog::Accepted)
        return std::nullopt;
    // The codes are read from the boxes after the dialog has closed but while the local object
    // still exists.
    return dialog.chosen();
}

} // namespace budget
