/*
 * Takes a user record and a typed password through one ordered login and reports success, refusal
 * or the end of the program. accept() starts run(), which reads the user's row into the session,
 * checks the login rows and then the password, may demand a new password, connects the firm-year
 * database, and only then records the login and sets the window's rights. If the connection fails,
 * run() calls itself after a new choice of firm and year. The steps share the current row of
 * MyKorisnici, so the user is located again before later steps that depend on it.
 */
#include "shell/Login.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/PasswordHash.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"

#include <QDate>
#include <QDateTime>

namespace shell {

namespace {

const QString kAdministrator = QStringLiteral("administrator");

// A field the dataset lacks reads as empty text, so callers need no check of their own.
QString str(db::Dataset& d, const char* field)
{
    const db::Field* f = d.findField(QString::fromLatin1(field));
    return f ? f->asString() : QString();
}

// A missing field and a null both read as 0, which the flag tests below treat as "off".
qint64 integer(db::Dataset& d, const char* field)
{
    const db::Field* f = d.findField(QString::fromLatin1(field));
    return f && !f->isNull() ? f->asInteger() : 0;
}

/// An option of the options row as an integer; 0 when missing or null.
qint64 option(TPodaciF& podaci, const char* name)
{
    db::Dataset* o = podaci.MyOpcije;
    if (!o || !o->active() || o->isEmpty())
        return 0;
    return integer(*o, name);
}

} // namespace

bool IsValidRequestPrefix(const QString& prefix)
{
    if (prefix.size() > 2)
        return false;
    // Compares with '0' to '9' directly, so digits of other scripts are refused too. "7" and "42"
    // pass, "4a" and "123" do not; an empty prefix skips the loop and passes.
    for (QChar c : prefix) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

Login::Login(TPodaciF& podaci, Session& session, const Settings& settings, const edition::Policy& policy,
             LoginTarget& window)
    : podaci_(podaci), session_(session), settings_(settings), policy_(policy), window_(window)
{
}

bool Login::locateUser(int userRecord)
{
    return podaci_.MyKorisnici->locate(QStringLiteral("Record"), userRecord);
}

Login::Result Login::accept(int userRecord, const QString& typed)
{
    return run(userRecord, typed, 0);
}

// `typed` is a copy because replaceFirstPassword() may change it, and a repeated run must continue
// with the new password. `depth` counts the repeats.
Login::Result Login::run(int userRecord, QString typed, int depth)
{
    db::Dataset& users = *podaci_.MyKorisnici;
    if (!users.active())
        users.open();
    if (!locateUser(userRecord))
        return Result::Refused;

    // 1. role
    const QString role = str(users, "Rola");

    // 2. request prefix
    const QString brZaht = str(users, "BrZaht");
    // The answer goes into the session only; the user's stored BrZaht stays as it is and is
    // offered again at the next login. The stored value passes the same check when the box is
    // cancelled.
    if (option(podaci_, "prefiks") != 0) {
        // A cancelled input box answers its default.
        const QString answer = ui::prompter()
                                   .input(QStringLiteral("Izbor prefiksa zahteva"),
                                          QStringLiteral("Upisite željeni prefiks kod generisanja novog zahteva "
                                                         "(broj sa najvise 2 cifre):"),
                                          brZaht)
                                   .value_or(brZaht);
        if (!IsValidRequestPrefix(answer)) {
            ui::showMessage(
                QStringLiteral("Prefiks nije pravilno unesen (mora biti broj sa najvise 2 cifre).\r\nOperacija otkazana."));
            return Result::Refused;
        }
        session_.RequestPrefix = answer;
    } else {
        session_.RequestPrefix = brZaht;
    }

    // 3. the user's row into the session
    const QString stored = str(users, "Sifra");
    session_.UserName = str(users, "KorisnickoIme");
    session_.UserFullName = str(users, "ImeIPrezimeKorisnika");
    session_.UserId = static_cast<int>(integer(users, "Record"));
    // Needs both: an edition that knows the role and the flag in the user's row.
    session_.IsSuperAdministrator = policy_.hasSuperAdministrator() && integer(users, "blnSuperAdministrator") == 1;
    session_.OwnDocumentsOnly = integer(users, "SamoSvoje") == 1;
    session_.UserPassword = stored; // the hash (or, once, an old plain value that this login replaces)
    session_.ActiveYear = static_cast<int>(integer(users, "TrenAktGod"));
    session_.ActiveFirmNumber = static_cast<int>(integer(users, "TrenAktFirm"));
    session_.ActiveFirmName = str(users, "TrenAktFirmNaziv");

    // Decided once, against the value read above. Later steps use it to tell a login with the
    // user's own password from one with the master password.
    const bool ownPassword = PasswordMatches(stored, typed);

    // 4. a login row of the user already exists; rows whose session is
    // gone (a program that was killed) are left over and go at once
    db::Dataset& log = *podaci_.Log;
    // Done before Log is read again, so the scan below no longer meets the rows of a program that
    // has ended.
    if (!podaci_.LoginAlive(session_.UserId))
        podaci_.DeleteLoginRows(session_.UserId);
    if (log.active())
        log.refresh();
    else
        log.open();
    for (log.first(); !log.eof(); log.next()) {
        if (integer(log, "RecGla") != session_.UserId)
            continue;
        ui::showMessage(QStringLiteral("U ovom trenutku je vec ulogovan korisnik <") + session_.UserName
                        + QStringLiteral(">.\r\nU slucaju da ste administrator moci cete da udjete u program, ali je "
                                         "preporucljivo da sa <Ctrl+L> udjete u popis ulogovanih korisnika i "
                                         "proverite stanje.\r\nU slucaju obicnog korisnika logovanje otkazano."));
        // Only an administrator who typed their own password gets past an existing row; the master
        // password does not lift this refusal.
        if (!ownPassword || role != kAdministrator)
            return Result::Refused;
    }

    // 5. the password
    const QString master = settings_.masterPassword();
    // The test for an empty setting comes first, since otherwise an empty input would equal an
    // unset master password.
    const bool masterPassword = !master.isEmpty() && typed == master;
    if (!ownPassword && !masterPassword) {
        // A correct password does not reset the count, so two wrong attempts before a good login
        // leave one more for the lifetime of this object.
        ++wrongPasswords_;
        // 9. the third wrong password ends the program, without a message
        if (wrongPasswords_ >= 3) {
            session_.TerminateRequested = true;
            return Result::Terminate;
        }
        return Result::Refused;
    }

    // The password the installation came with opens nothing until the
    // user has chosen another one.
    bool ownPasswordReplaced = false;
    if (ownPassword && typed == kFirstPassword) {
        if (!replaceFirstPassword(typed))
            return Result::Refused;
        // `stored` still holds the value from before the change; the flag keeps the rehash step
        // further down from acting on it.
        ownPasswordReplaced = true;
    }

    // 6. connect the firm-year database the user last worked in
    session_.SessionPassword = HashPassword(typed);
    if (!podaci_.ConnectFirmYear(role, session_.ServerName, session_.firmYearDatabase())) {
        // 8. choose another firm and year, then log in again
        if (!chooseFirmYear || depth > 8 || !chooseFirmYear())
            return Result::Refused;
        // The choice is stored in the user's row, so the row is read again before the new run
        // takes year and firm from it.
        users.refresh();
        return run(userRecord, typed, depth + 1);
    }

    // 7.1
    podaci_.OpenSessionTables();
    podaci_.OpenFirmYearTables();
    window_.loadSortOrder();
    podaci_.ReleaseUserLocks();

    // 7.2, 7.3: the login row and the date of the last login; an old
    // plain-text password is replaced by its hash now
    locateUser(session_.UserId);
    const QDateTime now = clock ? clock() : QDateTime::currentDateTime();
    log.insert();
    log.field(QStringLiteral("RecGla")).setAsInteger(session_.UserId);
    log.field(QStringLiteral("VremeLog")).setAsDateTime(now);
    log.post();
    podaci_.HoldLogin();
    users.edit();
    // Midnight of the login day: this field keeps the date, while VremeLog in the login row keeps
    // the full time.
    users.field(QStringLiteral("PoslednjiDatumLogovanja")).setAsDateTime(QDateTime(now.date(), QTime(0, 0)));
    if (ownPassword && !ownPasswordReplaced && NeedsRehash(stored)) {
        const QString hash = HashPassword(typed);
        users.field(QStringLiteral("Sifra")).setAsString(hash);
        session_.UserPassword = hash;
    }
    users.post();
    // A login with the master password opens any user's work: the change
    // history keeps who was entered so, and when.
    if (!ownPassword)
        podaci_.WriteRefreshNote(users, ChangeNote, kMasterLoginNote, QStringLiteral("Prijava glavnom lozinkom"), 0);

    // 7.4
    session_.IsAdministrator = role == kAdministrator;

    // 7.5 buttons by option
    window_.setComponentVisible(QStringLiteral("BitBtn15"), option(podaci_, "privremeniZahtevi") == 1);
    window_.setComponentVisible(QStringLiteral("BitBtn3"), option(podaci_, "blnDevZar") == 1);

    // 7.6 rights
    applyRights();

    // 7.7
    window_.setComponentVisible(QStringLiteral("Uvozpodatakazapocetnostanje2"),
                                session_.ActiveFirmName.toUpper() == QStringLiteral("ZELTRANA"));

    // 7.8
    window_.activate();
    locateUser(session_.UserId);
    podaci_.RefreshKeepPosition(users);
    window_.setYearDateRange();
    return Result::LoggedIn;
}

// Works on the current row of MyKorisnici, which run() has placed on the user. A cancelled dialog,
// or no dialog at all, ends it with false and nothing stored.
bool Login::replaceFirstPassword(QString& typed)
{
    db::Dataset& users = *podaci_.MyKorisnici;
    const QString userName = str(users, "KorisnickoIme");
    ui::showMessage(QStringLiteral("Korisnik <") + userName
                    + QStringLiteral("> ima šifru sa kojom je program instaliran.\r\n"
                                     "Pre nastavka rada unesite novu šifru."));
    for (;;) {
        const std::optional<PasswordChange> change = changePassword ? changePassword(userName) : std::nullopt;
        if (!change)
            return false;
        // Checked against the stored value on each round; a mistake here asks again and does not
        // add to the count of wrong passwords.
        if (!PasswordMatches(str(users, "Sifra"), change->current)) {
            ui::showMessage(QStringLiteral("Trenutna šifra nije tačna. Šifra nije promenjena."));
            continue;
        }
        if (change->fresh.isEmpty() || change->fresh == kFirstPassword) {
            ui::showMessage(QStringLiteral("Nova šifra ne sme biti prazna niti jednaka šifri sa kojom je program "
                                           "instaliran."));
            continue;
        }
        // Only the password changes: one statement, committed at once.
        const QString hash = HashPassword(change->fresh);
        const qint64 record = integer(users, "Record");
        podaci_.konfig.exec(QStringLiteral("update korisnici set Sifra=") + db::sql::text(hash)
                            + QStringLiteral(" where Record=") + db::sql::integer(record));
        podaci_.konfig.commit();
        // The statement went past the dataset, so the row is read again; otherwise later steps
        // would see the old Sifra.
        podaci_.RefreshKeepPosition(users);
        locateUser(static_cast<int>(record));
        session_.UserPassword = hash;
        // Hands the new password back to run(), which hashes it for the session and passes it on
        // if the login has to run again.
        typed = change->fresh;
        return true;
    }
}

// Enables every listed component first and then disables the prohibited ones. In the reverse order
// the first pass would undo the prohibitions, and without it those of a previous user would remain
// after a new login.
void Login::applyRights()
{
    static const QString kButton = QStringLiteral("TBitBtn");
    static const QString kMenuItem = QStringLiteral("TMenuItem");
    auto apply = [this](db::Dataset& d, bool enabled) {
        for (d.first(); !d.eof(); d.next()) {
            const QString tip = str(d, "Tip");
            // Rows of other types are passed over; the window is only asked about buttons and menu
            // items.
            if (tip == kButton || tip == kMenuItem)
                window_.setComponentEnabled(tip, str(d, "Name"), enabled);
        }
    };
    db::Dataset& kompon = *podaci_.MyKompon;
    if (!kompon.active())
        kompon.open();
    apply(kompon, true);

    db::Dataset& prohibitions = *podaci_.MyPPris; // detail of MyKorisnici, on the user
    // A filter left on the dataset would hide prohibitions, and those components would stay
    // enabled.
    prohibitions.setFilter({});
    if (!prohibitions.active())
        prohibitions.open();
    apply(prohibitions, false);
}

} // namespace shell
