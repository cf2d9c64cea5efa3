#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace codelists {

// Checks the code-list editor runs before it saves a person (a person under
// contract, a scholarship holder, a permanent employee) and when the user
// leaves a code box. The editor owns the widgets; these routines only read
// the texts it hands over and show their refusals through the prompt seam.

/// The text of the editor's control bound to a field, by field name. The
/// keys asked for are the field names of the person pages: "SifraGla",
/// "SifraUk", "Ime", "Prezime", "JMBG", "SifraOpstine", "OpstinaNaziv",
/// "Tekuciracun", "SifraStatusPIO", "StatusNaziv" (persons under contract)
/// and the name, JMBG, account, municipality-name and bank-name boxes of
/// scholarship holders and employees, as their pages spell them (the
/// municipality and bank are checked by their name boxes, which the lookup
/// buttons fill with the codes).
using EditText = std::function<QString(const QString& field)>;

/// What refuses a person's save: a message of its own (`text`), or an entry
/// of the message catalogue (`code`, shown under "Greska"); neither when the
/// person passes.
struct PersonRefusal {
    QString text;
    int code = 0;
    bool empty() const { return text.isEmpty() && code == 0; }
};

/// Whether "Prihvati" may save the person shown in an editor of this title.
///
/// - "Sifrarnik angazovanih lica po ugovoru": every required box filled
///   (message 2085 "Greska" otherwise), the PIO status's account
///   (`statusRacun` of `person`) filled (the refusal names the status and
///   where its account is entered), the JMBG unique among persons
///   under contract;
/// - the three scholarship lists and "Stalno zaposleni": the six required
///   boxes, every empty one named in one refusal by its label's words
///   ("Opština", not the field's name), and the JMBG unique among the
///   scholarship holders, respectively the permanent employees;
/// - any other title: none.
///
/// `person` is the list's dataset: its state and `record` say which row is
/// excluded from the uniqueness check (none while inserting). The first
/// failure is answered, nothing shown; nothing is written.
/// Throws db::DbError when the uniqueness query fails.
/// `statusPlace` is the way through the menus to the PIO statuses
/// (shell::MenuPlace), named with a status that has no account; empty, the
/// refusal names no place.
PersonRefusal PersonRecordRefusal(db::Connection& budzet, const QString& title, const EditText& text,
                                  const db::Dataset& person, const QString& statusPlace = {});

/// Shows `refusal` (nothing when it is empty).
void ShowPersonRefusal(const PersonRefusal& refusal);

/// PersonRecordRefusal, its refusal shown: answers whether the person passes.
bool ValidatePersonRecord(db::Connection& budzet, const QString& title, const EditText& text,
                          const db::Dataset& person);

/// "Prihvati" of a person: `validate` (the editor's PersonRecordRefusal)
/// and then `post` (the row posted and committed) under one lock of the
/// persons' JMBGs held past the commit, so that a second workstation saving
/// the same JMBG meanwhile checks it only once the first one's row is there,
/// and is refused. The refusal is shown once the lock is released. Answers
/// whether the person was posted; `refused` is set when `validate` refused.
/// The lock is waited for as long as a user waits
/// (db::NamedLock::userWaitSeconds()); when that runs out, the program says
/// who holds it and what to do, nothing is read or written, and the record
/// stays as typed (answers false, `refused` not set).
bool SaveCheckedPerson(db::Connection& budzet, const std::function<PersonRefusal()>& validate,
                       const std::function<bool()>& post, bool& refused);

/// The boxes an editor of this title refuses to save empty (the editor
/// colours their captions, as its refusals say), in the page's order, a
/// name filled by a picker right after its code box; empty for a title
/// without such a check. Persons under contract are refused with message
/// 2085 ("obojena ljubicasto").
const QStringList& RequiredPersonBoxes(const QString& title);

/// True when no other row of `zaposleni` with this `Status` (a person's:
/// "autor", "stipendista", "stalno zaposlen") has the JMBG
/// (shell::TakenJmbgRefusal). `ownRecord` is the key of the row being saved
/// (0 for a new row).
bool JmbgIsFree(db::Connection& budzet, const QString& status, const QString& jmbg, qint64 ownRecord);

/// Leaving the code box `SifraGla`: in the list "Popis direktnih korisnika"
/// a code longer than five characters shows "Sifra direktnog korisnika mora
/// biti manja od 6 cifara" and answers false (the caller gives the box the
/// focus back); everything else answers true.
bool CheckDirectUserCode(const QString& title, const QString& code);

} // namespace codelists
