#include "codelists/RoleRights.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "shell/MessageCatalogue.h"
#include "shell/PasswordHash.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"

#include <QStringList>
#include <QVariantList>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

bool editing(const db::Dataset& ds)
{
    return ds.state() == db::Dataset::State::Edit || ds.state() == db::Dataset::State::Insert;
}

/// Deletes every prohibition of the user in a transaction of its own; a
/// failure is rolled back and kept quiet, as the rebuild runs regardless.
void removeProhibitions(shell::TPodaciF& podaci, qint64 userRecord)
{
    db::Connection& konfig = podaci.konfig;
    try {
        konfig.setAutoCommit(false);
        db::Transaction unit(konfig);
        konfig.exec(u"delete from korisnici1 where recgla="_s + db::sql::integer(userRecord));
        unit.commit();
    } catch (const db::DbError&) {
        // The guard has rolled the delete back.
    }
    // The delete leaves no change note, so a refresh that waits for one
    // would keep showing the deleted rows: read them again outright.
    if (podaci.MyPPris->active())
        podaci.MyPPris->refresh();
    else
        podaci.RefreshIfChanged(*podaci.MyPPris);
}

/// Every component forbidden, then the guest's allowed ones freed again.
void rebuildGuestProhibitions(shell::TPodaciF& podaci)
{
    db::Dataset& kompon = *podaci.MyKompon;
    db::Dataset& rights = *podaci.MyPPris;
    if (!kompon.active())
        podaci.RefreshIfChanged(kompon);
    kompon.setFilter({});
    rights.disableControls();
    try {
        for (kompon.first(); !kompon.eof(); kompon.next()) {
            rights.insert();
            rights.field(u"Nedostupno"_s).setValue(1);
            rights.post();
        }
        // Read back in the order of creation: the first of two rows of one
        // pair is the one to free.
        rights.setFilter({});
        rights.refresh();
        static const char* const buttons[] = {"Aproprijacije", "Kvote",   "Preuzimanje obaveza", "Placanje",
                                              "Pomocna knjiga", "Konsolidacija", "Ugovori"};
        for (const char* caption : buttons)
            if (rights.locate(u"Tip;Caption"_s, QVariantList{u"TBitBtn"_s, QString::fromUtf8(caption)}))
                rights.remove();
        static const std::pair<const char*, const char*> menus[] = {
            {"Aproprijacije", "Obrasci"},      {"Kvote", "Obrasci"},
            {"Preuzimanje obaveze", "Obrasci"}, {"Placanje", "Obrasci"},
            {"Placanje", "Izvestaji o zahtevima"}, {"Pomocna knjiga", "Izvestaji"},
            {"Konsolidacija", "Izvestaji"},
        };
        for (const auto& [modul, caption] : menus)
            if (rights.locate(u"Modul;Caption"_s,
                              QVariantList{QString::fromUtf8(modul), QString::fromUtf8(caption)}))
                rights.remove();
        // The prohibitions have no commit handlers of their own.
        podaci.konfig.commit();
    } catch (...) {
        rights.enableControls();
        throw;
    }
    rights.enableControls();
    podaci.RefreshIfChanged(rights);
}

} // namespace

bool UserCommandsEnabled(shell::TPodaciF& podaci)
{
    return podaci.session().IsAdministrator && podaci.MyKorisnici && editing(*podaci.MyKorisnici);
}

bool ChangeUserPassword(shell::TPodaciF& podaci, const PasswordDialog& dialog)
{
    if (!podaci.session().IsAdministrator) {
        shell::ShowCodedMessage(2008, u"Greska"_s, shell::CodedOk);
        return false;
    }
    db::Dataset& user = *podaci.MyKorisnici;
    const std::optional<PasswordChange> typed = dialog(user.field(u"KorisnickoIme"_s).asString());
    if (!typed)
        return false;
    // Passwords are stored hashed; an old plain-text one still compares as typed.
    if (!shell::PasswordMatches(user.field(u"Sifra"_s).asString(), typed->current)) {
        shell::ShowCodedMessage(2009, u"Greska"_s, shell::CodedOk);
        return false;
    }
    if (!editing(user))
        user.edit();
    user.field(u"Sifra"_s).setValue(shell::HashPassword(typed->fresh));
    if (!shell::PostWithRecovery(user))
        return false;
    shell::ShowCodedMessage(1009, u"Upozorenje"_s, shell::CodedOk);
    return true;
}

void DefineRoleProhibitions(shell::TPodaciF& podaci, const UserRowCommands& row)
{
    if (shell::ShowCodedMessage(1026, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    row.accept();
    row.edit();
    db::Dataset& user = *podaci.MyKorisnici;
    const QString role = user.field(u"Rola"_s).asString();
    const qint64 record = user.field(u"Record"_s).asInteger();
    if (role == u"administrator"_s || role == u"operativa"_s) {
        removeProhibitions(podaci, record);
    } else if (role == u"gost"_s) {
        removeProhibitions(podaci, record);
        rebuildGuestProhibitions(podaci);
    }
}

} // namespace codelists
