#pragma once

#include "platform/core/Edition.h"

#include <QString>
#include <QStringList>

#include <map>

namespace shell {

/// The numbered message catalogue: refusals, warnings and questions that
/// callers show by number (questions and warnings from 1000, errors from
/// 2000). The texts are the system's own, unchanged to the byte: CR LF line
/// breaks, trailing blanks and spelling included.

/// The text shown for a number that has no entry.
inline const QString kUnknownCodedMessage =
    QStringLiteral("Nepoznata greska!!! Ukoliko se ova poruka redovno pojavljuje, pozovite podrsku.");

/// Kind of box: 2 asks with Yes and No, every other value shows OK.
enum CodedMessageKind { CodedOk = 1, CodedYesNo = 2 };

/// The whole catalogue of an edition, number -> text: 123 entries in the
/// program-budget edition; the standard edition lacks 1035 (plans with
/// program activities exist only in the other edition).
const std::map<int, QString>& MessageCatalogue(core::Edition edition);

/// The catalogue of the edition set by SetMessageCatalogueEdition
/// (program-budget until then).
const std::map<int, QString>& MessageCatalogue();

/// The edition whose catalogue CodedMessageText and ShowCodedMessage use;
/// the start-up sets it to the program's edition.
void SetMessageCatalogueEdition(core::Edition edition);

/// The entry's text, or kUnknownCodedMessage when the number has none.
QString CodedMessageText(int code);

/// The caption of a catalogue box: title + " (kod: " + code + ")".
QString CodedMessageCaption(int code, const QString& title);

/// Shows catalogue entry `code` through the prompt seam under the caption
/// CodedMessageCaption(code, title), without icon, with Yes and No for
/// kind 2 and OK otherwise; afterwards the busy cursor is turned off (callers
/// often call while the hourglass is shown). Returns the pressed button's
/// number: 6 Yes, 7 No, 1 OK.
///
/// @code
///   if (shell::ShowCodedMessage(1021, "Upozoranje", shell::CodedYesNo) == 6) ...
/// @endcode
int ShowCodedMessage(int code, const QString& title, int kind);

/// As above, the entry's text followed by a line naming the field it is
/// about ("Polje: " and the field's caption); without a field, as above.
int ShowCodedMessage(int code, const QString& title, int kind, const QString& field);
/// The same box with OK, held back until the caller's unit and locks are
/// given back (ui::showAfterUnit): for a refusal found under them.
void ShowCodedMessageAfterUnit(int code, const QString& title, const QString& field = {});

/// As above about several fields: "Polje: " and the one caption, or
/// "Polja: " and the captions separated by commas.
int ShowCodedMessage(int code, const QString& title, int kind, const QStringList& fields);

/// The text ShowCodedMessage shows for `code` about `field`.
QString CodedMessageText(int code, const QString& field);
/// The text ShowCodedMessage shows for `code` about `fields`.
QString CodedMessageText(int code, const QStringList& fields);

} // namespace shell
