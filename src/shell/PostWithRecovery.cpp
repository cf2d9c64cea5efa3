#include "shell/PostWithRecovery.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/prompt/Prompter.h"
#include "shell/MessageCatalogue.h"

#include <QRegularExpression>

namespace shell {

namespace {

bool editing(const db::Dataset& dataset)
{
    return dataset.state() == db::Dataset::State::Edit || dataset.state() == db::Dataset::State::Insert;
}

/// The caption of the column a refusal names ("Column 'X' cannot be null",
/// "Field 'X' doesn't have a default value"); empty when it names none.
QString missingFieldCaption(const QString& text, const db::Dataset& dataset)
{
    static const QRegularExpression named(QStringLiteral("^(?:Column|Field) '([^']+)'"));
    const QRegularExpressionMatch m = named.match(text);
    if (!m.hasMatch())
        return {};
    const QString column = m.captured(1);
    const db::Field* f = dataset.findField(column);
    return f ? f->displayLabel() : column;
}

} // namespace

bool PostWithRecovery(db::Dataset& dataset)
{
    if (!editing(dataset))
        return false;
    try {
        ui::BusyCursor busy;
        dataset.post();
        return true;
    } catch (const db::Abort&) {
        return false;
    } catch (const db::DbError& e) {
        // The hourglass is already off: `busy` ended with the try block.
        return HandlePostError(e, dataset);
    }
}

bool HandlePostError(const db::DbError& error, db::Dataset& dataset)
{
    const QString text = error.message();

    if (text.contains(QLatin1String("Duplicate entry"))) {
        if (ShowCodedMessage(1021, QStringLiteral("Upozoranje"), CodedYesNo) != static_cast<int>(ui::Button::Yes))
            return false;
        // Errors of the handler itself reach the caller.
        if (dataset.afterInsert)
            dataset.afterInsert(dataset);
        try {
            ui::BusyCursor busy;
            dataset.post();
            return true;
        } catch (const db::Abort&) {
            return false;
        } catch (const db::DbError&) {
            ShowCodedMessage(2000, QStringLiteral("Greska"), CodedOk);
            return false;
        }
    }

    if (text.contains(QLatin1String("cannot be null")) || text.contains(QLatin1String("doesn't have a default value"))
        || text.contains(QLatin1String("You have an error"))) {
        ShowCodedMessage(2015, QStringLiteral("Greska"), CodedOk, missingFieldCaption(text, dataset));
        return false;
    }

    // Any other failure (a lost connection, a value that does not fit, a
    // refused foreign key...) would otherwise leave the user believing the
    // record was saved: show the server's own words.
    ui::showMessage(text);
    ui::prompter().setBusyCursor(false);
    return false;
}

} // namespace shell
