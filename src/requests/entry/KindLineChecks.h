#pragma once

#include <QString>

namespace requests {

/// What the editors of a line dialog of kinds 2, 3, 5, 7 and 8 show, as
/// text (an editor that shows nothing gives the empty text).
struct KindLineTexts {
    QString redniBroj;
    QString dk;
    QString ik;
    QString ek;
    QString pek;
    QString izf;
    QString pif;
    QString iznos;
    QString datumPlacanja; ///< kind 5: "dd.mm"
    QString program;
    QString fk;
    QString activity;
    QString project;
    QString ek2;   ///< kind 5: the class-2 account
    QString plus;  ///< kinds 7, 8
    QString minus; ///< kinds 7, 8
    QString mesec; ///< kind 8: "01" to "12"
};

/// The refusal of "| Snimi" in the line dialog of `kind`: the message of the
/// first check that fails, empty when the line may be saved. Kind 2 is
/// never refused.
QString KindLineRefusal(int kind, const KindLineTexts& line);

/// The refusal when program activity and project are both given or both
/// missing.
inline const QString kActivityOrProjectRefusal =
    QStringLiteral("Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili "
                   "oba polja prazna).\r\nOperacija otkazana.");

} // namespace requests
