#pragma once

// The postings an assigned request line will give, as the assignment
// dialog draws them: the expense posting and, once a revenue account is
// chosen, the payment posting.

#include "platform/core/Money.h"

#include <QString>

#include <vector>

namespace shell {
class TPodaciF;
}

namespace requests {

class LineAssignment;

struct PictureEntry {
    enum class Kind { Title, Debit, Credit };
    Kind kind = Kind::Debit;
    QString text;       ///< a title, or an account with its name "463111 (Tekuci transferi)"
    core::Money amount; ///< debit and credit entries
};

/// The entries in drawing order; empty while the line has no "EK" row.
std::vector<PictureEntry> PostingPicture(shell::TPodaciF& podaci, const LineAssignment& assignment);

} // namespace requests
