#pragma once

// The account assignment of one line of a locked request of kinds 1 to 3:
// what the dialog "Elementi za kontiranje zahteva" (SrPlF.h) does, without
// its widgets. Every choice writes the line's split rows at once, each in
// one transaction that first makes sure the line is still unassigned;
// confirming marks the line (and, for all lines, the whole request)
// assigned in the same way; closing an unconfirmed line removes its rows.

#include "platform/core/Money.h"
#include "requests/posting/SplitAccounts.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace shell {
class TPodaciF;
}

namespace requests {

struct RequestKind;

/// The line being assigned, read when the dialog opens.
struct AssignedLine {
    int kind = 0;            ///< 1, 2 or 3
    qint64 header = 0;       ///< `record` of the request
    qint64 line = 0;         ///< `record` of the line
    QString ek;              ///< the account posted: `KontoNIP` when set, else `EK`
    QString izf;             ///< source of financing
    core::Money amount;      ///< the line's `Iznos`
    QString recipient;       ///< the header's `SifraKomitenta` (kinds 1 and 2)
    bool assigned = false;   ///< the line's `Sravnjeno` was 1
};

/// Reads the line `line` of the request `header` of `kind`; nullopt when
/// either is gone.
std::optional<AssignedLine> ReadAssignedLine(shell::TPodaciF& podaci, int kind, qint64 header, qint64 line);

/// Which account field a split opens on (Ctrl+I).
enum class SplitSide { None, Pairing, Revenue };

/// What the split dialog needs: the side ("EK"/"IF"), its caption, the
/// accounts it proposes and the line.
struct SplitRequest {
    QString vrsta;
    QString caption;
    std::vector<ConfiguredAccount> proposed;
};

class LineAssignment {
public:
    LineAssignment(shell::TPodaciF& podaci, const AssignedLine& line);

    const AssignedLine& line() const { return line_; }
    const RequestKind& kind() const;

    // The four account fields of the dialog and what it shows.
    QString pairing1, pairing2, revenue1, revenue2;
    bool readOnly = false;
    bool pairing2Shown = false;
    bool revenue2Shown = false;
    /// Set once "Kontiranje svih transakcija" assigned the whole request.
    bool allLinesAssigned = false;

    /// Picks one of several configured accounts (caption "Izaberite konto");
    /// nullopt when cancelled. The program asks through the prompt seam.
    std::function<std::optional<ConfiguredAccount>(const std::vector<ConfiguredAccount>&)> pickAccount;
    /// Shows the split dialog for the request; the program opens TPrilogVezaF.
    std::function<void(const SplitRequest&)> openSplit;

    /// Reads the four account fields from the split rows and decides which
    /// of the second fields are shown.
    void load();
    /// The opening of an unassigned line: proposes the recipient's own
    /// account (`konto1` of `zaposleni`) as the second pairing of class-5
    /// and class-6 accounts, else as pairing 1 with its rows written.
    void proposeRecipientAccount();
    /// Writes `account` as the only pairing 1 (one "EK"/1 row).
    void applyProposedPairing(const QString& account);

    void choosePairing1(); ///< "Uparivanje konta 1"
    void choosePairing2(); ///< "Uparivanje konta 2"
    void chooseRevenue1(); ///< "Kontiranje prihoda 1"
    void chooseRevenue2(); ///< "Kontiranje prihoda 2"
    /// Ctrl+I with the given field focused.
    void split(SplitSide side);
    /// The economic-account picker: the line is posted to `account`
    /// (`KontoNIP`); the second pairing is shown for classes 5 and 6.
    void setPostingAccount(const QString& account);

    /// "Kontiranje transakcije" (all = false) or "Kontiranje svih
    /// transakcija": asks, checks and marks; true when the line (and, for
    /// all, every line and the request) is now assigned.
    bool confirm(bool all);
    /// Closing the dialog: an unassigned line keeps no split rows.
    void close();

    /// The split rows of the line as stored now.
    std::vector<SplitRow> rows() const;

private:
    void choose(const QString& vrsta, int variant, const std::vector<ConfiguredAccount>& list);
    /// Pairing 1 or revenue 1 from its configured accounts: one is written,
    /// of several one is picked, or the split opens once the line is split.
    void chooseFirst(const QString& vrsta, const std::vector<ConfiguredAccount>& list);
    /// Pairing 2 or revenue 2 from the pairings of the first account.
    void chooseSecond(const QString& vrsta, const QString& first);
    void writeAccount(const QString& vrsta, int variant, const ConfiguredAccount& account);
    void openSplitFor(const QString& vrsta);
    int rowCount(const QString& vrsta, int variant) const;
    /// Runs `write` in one unit that holds the line; false (and nothing
    /// written) when the line has been assigned meanwhile.
    bool whileUnassigned(const std::function<void()>& write);
    void refreshSplitDatasets();

    shell::TPodaciF& podaci_;
    AssignedLine line_;
};

/// The amount as the split dialog shows it: "1000", "400,5" ... without
/// thousands separators.
QString PlainAmountText(core::Money amount);

} // namespace requests
