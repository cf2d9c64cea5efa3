#pragma once

#include "contracts/UnosAutoriF.h"
#include "platform/core/Edition.h"

#include <QString>

#include <optional>

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace contracts {

/// The five contract calculations of the document form, one window each.
enum class ContractWindow {
    Author,          ///< "Obracun autorskih honorara"
    Work,            ///< "Obracun ugovora o delu"
    Engagement,      ///< "Obracun ugovora o angazovanju"
    SalaryPrinciple, ///< "Obracun po principu plate"
    Bonus,           ///< "Obracun stimulacija"
};

/// The window's caption, by which the form's handlers tell the modes apart.
QString ContractCaption(ContractWindow window);
/// The contract window of a caption; none for the other captions.
std::optional<ContractWindow> ContractWindowOf(const QString& caption);
/// The header kind (`VrstaUgovora`) a window lists: "autor", "delo",
/// "angazovanje", "plate", "stimulacije".
QString ContractKindOf(ContractWindow window);

/// The header list's filter of a window (the data layer's filter syntax):
/// the kind, for work contracts, salary-principle and bonus calculations
/// also the chosen sub-kind or configuration `code` (quoted as a literal,
/// so any code keeps the filter well formed), and with a `search` text the
/// calculation number equal to it. The standard edition lists the
/// salary-principle calculations of every configuration.
QString ContractListFilter(ContractWindow window, core::Edition edition, const QString& code,
                           const QString& search = {});

/// A contract calculation's mode of the document form: the header list of
/// its kind, the lines of the current header and, for work contracts,
/// salary-principle and bonus calculations, the side list of sub-kinds or
/// configurations that narrows the header list.
class ContractMode : public DocumentMode {
public:
    ContractMode(ContractWindow window, core::Edition edition) : window_(window), edition_(edition) {}

    ContractWindow window() const { return window_; }

    /// The contract page (null before createPage).
    class TFrame22* frame() const { return frame_; }

    QWidget* createPage(TUnosAutoriF& form) override;
    /// The set-up of the window's menu command, again each time it is
    /// chosen: data sources, side list, filter, search choices.
    void configure(TUnosAutoriF& form) override;
    void Novi(TUnosAutoriF& form) override;
    void Izmeni(TUnosAutoriF& form) override;
    void Obrisi(TUnosAutoriF& form) override;
    /// The search text or the search choice changed: the list filter.
    void FilterChanged(TUnosAutoriF& form, QObject* source) override;
    /// Another sub-kind or configuration: the header list follows it and
    /// the search text is cleared.
    void SubKindChanged(TUnosAutoriF& form) override;
    void EnableBrowseControls(TUnosAutoriF& form, bool flag) override;
    void EnableHeaderEditing(TUnosAutoriF& form, bool flag) override;
    void EnableItemEditing(TUnosAutoriF& form, bool flag) override;
    void HeaderStateChanged(TUnosAutoriF& form, bool editing) override;
    void LineStateChanged(TUnosAutoriF& form, bool free) override;
    void MarkUnfinished(TUnosAutoriF& form, bool header) override;
    /// Ctrl+F: the contract search of the window's kind (and sub-kind).
    void Find(TUnosAutoriF& form) override;
    /// Ctrl+U, author fees only: the person's last contract number into the
    /// line.
    void CopyIntoLine(TUnosAutoriF& form) override;

    // --- the page's buttons ------------------------------------------------------
    /// "Prihvati" of the header: its checks, then the post and line entry.
    void HeaderAccept(TUnosAutoriF& form) override;
    void HeaderCancel(TUnosAutoriF& form) override;
    void LineNew(TUnosAutoriF& form) override;
    void LineDelete(TUnosAutoriF& form) override;
    /// "Prihvati" of a line: its checks, then the post.
    void LineAccept(TUnosAutoriF& form) override;
    void LineCancel(TUnosAutoriF& form) override;
    /// "Povratak" of the lines: back to browsing, unless a line is being entered.
    void LineBack(TUnosAutoriF& form) override;
    /// The percentage of normed costs for a normed calculation, the costs
    /// for any other (author fees and work contracts).
    void ShowCostFields(TUnosAutoriF& form);
    /// The names beside the current line's codes, read again when one of
    /// those codes changed.
    void ShowLineNames(TUnosAutoriF& form);

private:
    /// Whether the window has an entry page (authors, work, engagement).
    bool entered() const;
    /// Inserts a header or line as one of the window's kind.
    void insertOfWindowKind(TUnosAutoriF& form, db::Dataset& dataset);
    void wire(TUnosAutoriF& form);
    /// The list filter for the search text now in the window.
    void applyListFilter(TUnosAutoriF& form);
    /// The side list of the window (null for authors and engagements).
    db::Dataset* sideList(TUnosAutoriF& form) const;
    QString currentCode(TUnosAutoriF& form) const;

    ContractWindow window_;
    core::Edition edition_;
    class TFrame22* frame_ = nullptr;
    QString namesShownFor_; ///< the codes whose names the page shows
};

/// Opens (or brings forward and sets up again) the calculation window of
/// `window`.
TUnosAutoriF* OpenContractWindow(shell::TPodaciF& podaci, shell::TGlavnaF& mainWindow, ContractWindow window);

/// Connects the contract menus' calculation commands to the main window.
void InstallContractCommands(shell::TPodaciF& podaci, shell::TGlavnaF& mainWindow);

} // namespace contracts
