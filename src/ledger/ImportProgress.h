#pragma once

class QLabel;
class QString;
class QProgressBar;

namespace ledger {

class TIzvestajF;

/// The progress panel of the report window's page "6" (`Panel9`) while an
/// import runs: `Label42` the state ("Trenutno stanje kod uvoza podataka"),
/// `Label43` the phase, `Label41` the row and `ProgressBar3` (0 to 500).
/// Built in the panel on first use; nothing without a window.
class ImportProgress {
public:
    explicit ImportProgress(TIzvestajF* window);
    /// "Uvoz podataka je uspesno zavrsen!"; the phase, row and bar are hidden.
    void done(int rows);
    /// `text` in the state label, painted at once.
    void state(const QString& text);

private:
    QLabel* state_ = nullptr;
    QLabel* phase_ = nullptr;
    QLabel* row_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

} // namespace ledger
