/*
 * Gives the compensation rules tolerant reads of a dataset's current row, where a missing column
 * or a null becomes 0 or an empty text instead of an error. A month's per-diem rules are read
 * through them, while the other helpers narrow the monthly constants, reset columns and stop an
 * operation by throwing.
 */
#include "compensations/RuleHelpers.h"

#include "codelists/KonstanteF.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"

namespace compensations {

QString MonthNameOf(qint64 month)
{
    static const char* const names[] = {" januar", " februar", " mart",      " april",   " maj",      " jun",
                                        " jul",    " avgust",  " septembar", " oktobar", " novembar", " decembar"};
    // The range is tested before indexing: 1 gives names[0], 12 gives names[11], and 0 or 13 gives
    // an empty text.
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

void RefuseOperation(const QString& message)
{
    ui::prompter().setBusyCursor(false);
    // Said once the refused step has given back what it held.
    ui::showAfterUnit(message);
    // The exception is given no text, so the message has to be handed over before the throw.
    throw db::Abort();
}

qint64 IntegerIn(const db::Dataset& d, const QString& column)
{
    const db::Field* f = d.findField(column);
    return f && !f->isNull() ? f->asInteger() : 0;
}

double NumberIn(const db::Dataset* d, const QString& column)
{
    if (!d || d->isEmpty())
        return 0;
    const db::Field* f = d->findField(column);
    return f && !f->isNull() ? f->asFloat() : 0;
}

QString TextIn(const db::Dataset* d, const QString& column)
{
    if (!d || !d->active() || d->isEmpty())
        return {};
    const db::Field* f = d->findField(column);
    return f ? f->asString() : QString();
}

db::Dataset* MonthConstants(shell::TPodaciF& podaci, qint64 month)
{
    db::Dataset* konst = &codelists::CompensationConstants(podaci);
    const QString filter = codelists::MonthFilter(static_cast<int>(month));
    // Reopens only when the dataset is closed or the month differs, so repeated calls for one
    // month leave the open rows alone.
    if (!konst->active() || konst->filter() != filter) {
        konst->close();
        konst->setFilter(filter);
        konst->open();
    }
    return konst;
}

void CountryCleared(db::Field& country)
{
    // A country that still holds text keeps its currency and rate.
    if (!country.asString().isEmpty())
        return;
    country.dataset().field(QStringLiteral("SifraValute")).setValue(QString());
    country.dataset().field(QStringLiteral("Kurs")).setValue(1);
}

void ZeroColumns(db::Dataset& d, std::initializer_list<const char*> columns)
{
    for (const char* c : columns)
        if (db::Field* f = d.findField(QString::fromLatin1(c)))
            f->setValue(0);
}

PerDiemRules PerDiemRulesIn(const db::Dataset* konst)
{
    return {TextIn(konst, QStringLiteral("Konto3")).trimmed(), TextIn(konst, QStringLiteral("konto7")).trimmed(),
            TextIn(konst, QStringLiteral("konto8")).trimmed()};
}

} // namespace compensations
