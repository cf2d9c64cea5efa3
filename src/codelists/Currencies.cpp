/*
 * Keeps the exchange rates tied to the kind of rate and the currency that are current in their own
 * lists, and drives the editing and picking of a rate. Scrolling either parent list refilters
 * MyKursnaLista, and a new rate takes the same two codes, so it falls under the filter it was
 * entered in. KursLista keeps no copy of the rate being edited: it reads the dataset's state when
 * asked and passes each state change on through changed().
 */
#include "codelists/Currencies.h"
#include "codelists/CodeLists.h"
#include "codelists/CodeListsInternal.h"

#include "platform/db/Dataset.h"
#include "platform/db/FilterParser.h"
#include "platform/prompt/Prompter.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

QString currentCode(shell::TPodaciF& podaci, const QString& list)
{
    db::Dataset* ds = podaci.dataset(list);
    if (!ds || !ds->active() || ds->isEmpty())
        return {};
    return ds->field(u"Sifra"_s).asString();
}

} // namespace

void MyValuteAfterScroll(shell::TPodaciF& podaci)
{
    db::Dataset* rates = podaci.dataset(u"MyKursnaLista"_s);
    if (!rates)
        return;
    rates->setFilter(u"(SifraKursa="_s + db::filterText(currentCode(podaci, u"MyVrsKurs"_s)) + u") and (Sifravalute="_s
                     + db::filterText(currentCode(podaci, u"MyValute"_s)) + u')');
}

namespace detail {

void rateAfterInsert(shell::TPodaciF& podaci, db::Dataset& rates)
{
    rates.field(u"SifraKursa"_s).setValue(currentCode(podaci, u"MyVrsKurs"_s));
    rates.field(u"SifraValute"_s).setValue(currentCode(podaci, u"MyValute"_s));
    // Stored as midnight of the current day, so the rate carries no time of day.
    rates.field(u"Datum"_s).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
}

void installCurrencyHandlers(shell::TPodaciF& podaci)
{
    shell::TPodaciF* p = &podaci;
    for (const QString& name : {u"MyValute"_s, u"MyVrsKurs"_s})
        if (db::Dataset* ds = podaci.dataset(name))
            ds->afterScroll = [p](db::Dataset&) { MyValuteAfterScroll(*p); };
}

} // namespace detail

KursLista::KursLista(shell::TPodaciF& podaci, QObject* parent) : QObject(parent), podaci_(podaci)
{
    connect(&rates(), &db::Dataset::stateChanged, this, &KursLista::stateChanged);
}

db::Dataset& KursLista::rates() const
{
    return *podaci_.dataset(u"MyKursnaLista"_s);
}

void KursLista::stateChanged()
{
    // Red captions set by canClose last until the dataset has left Insert and Edit, whether by a
    // post or a cancel.
    if (controlsEnabled())
        captionsRed = false;
    Q_EMIT changed();
}

bool KursLista::controlsEnabled() const
{
    const auto s = rates().state();
    return s != db::Dataset::State::Insert && s != db::Dataset::State::Edit;
}

void KursLista::Novi()
{
    // Set before insert(), so a listener of changed() that runs during the state change already
    // reads page 1.
    page = 1;
    rates().insert();
}

void KursLista::Izmeni()
{
    page = 1;
    rates().edit();
}

bool KursLista::Prihvati()
{
    return shell::PostWithRecovery(rates());
}

void KursLista::Odustani()
{
    rates().cancel();
}

void KursLista::Obrisi()
{
    if (rates().isEmpty()) {
        shell::ShowCodedMessage(2011, u"greska"_s, shell::CodedOk);
        return;
    }
    if (shell::ShowCodedMessage(1011, u"Upozorenje"_s, shell::CodedYesNo) == static_cast<int>(ui::Button::Yes))
        rates().remove();
}

bool KursLista::Prenos()
{
    // In any other mode the result members keep their earlier values and the form stays open.
    if (TransferMode != kRateIntoCompensation)
        return false;
    ChosenAmount1 = rates().field(u"kurs"_s).asFloat();
    ChosenKey = currentCode(podaci_, u"MyValute"_s);
    return true;
}

bool KursLista::GridDoubleClick()
{
    if (rates().isEmpty())
        return false;
    if (transferVisible)
        return Prenos();
    Izmeni();
    // Editing happens in this same form, so it must not close even though the double click was
    // handled.
    return false;
}

bool KursLista::canClose()
{
    if (controlsEnabled())
        return true;
    captionsRed = true;
    Q_EMIT changed();
    return false;
}

} // namespace codelists
