#pragma once

#include "ledger/IzvestajF.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace db {
class Connection;
}

namespace shell {
class TPodaciF;
}

namespace ledger {

/// The component names of the code filters of one card page ("0", "1" or
/// "3"): the edits, the program-budget lookups and the user edits.
struct CardControls {
    QString from, to, title;
    QString source, subSource, subAccount, fk, evidence;
    QString projectEdit;   ///< the plain project edit (hidden in the program budget)
    QString projectLookup; ///< the project of the program-budget group
    QString program, fkExact, activity, oldProject;
    QString direct, indirect, indirectName;
    QString allUsers, usersGrid; ///< "svi korisnici" and the indirect-users list
    QString excludeClosing;      ///< "isklj zaklj knj" (program budget only)
};

/// The controls of a card page.
const CardControls& CardPageControls(const QString& page);

/// Which code conditions a report applies.
struct ConditionSet {
    bool projectFromLookup = true; ///< the group's project (program budget) rather than the plain edit
    bool evidence = true;          ///< the evidence account
    bool programCodes = true;      ///< program, exact classification, program activity (program budget)
    bool oldProject = true;        ///< the old project (program budget)
    bool users = true;             ///< the direct and indirect user pair
};

/// The code conditions of a card or trial balance, each beginning with
/// " and ", in this order: the indirect user of the list (unless "svi
/// korisnici"), source of financing, project, source sub-code, economic
/// sub-code, functional classification (each a prefix, typed `%` and `_`
/// taken literally), then the evidence account, program, exact functional
/// classification, program activity and old project (equal), and the
/// direct and indirect user pair when both are filled. Every value is an
/// SQL literal; the line alias is `s`. The standard edition has no
/// program-budget codes.
QString CodeConditions(const ReportRequest& request, const CardControls& controls, ConditionSet set);

/// " and (g.SifraDokumenta not in ('101X3','102X3','103X3'))" for the
/// header alias `alias`: the year-closing journals left out.
QString WithoutYearClosing(const QString& alias);

/// The account as a card heading: the code padded with "0" to six
/// characters, a blank and the name of the chart.
QString AccountCaption(const QString& code, const QString& name);

/// The date condition of a card on the journal alias `d`: from the start
/// picker's date, to the end picker's (included or not).
QString CardDates(const ReportRequest& request, const CardControls& controls, bool endIncluded,
                  const QString& alias = QStringLiteral("d"));

/// The names of analytics by code (`zaposleni`): the name, or the surname
/// and first name of a person. Throws db::DbError.
QHash<QString, QString> AnalyticNames(shell::TPodaciF& podaci, const QStringList& codes);
/// The same, read on `year` (a connection to the year's database).
QHash<QString, QString> AnalyticNames(db::Connection& year, const QStringList& codes);

/// The filter captions of a report header ("funkc.kl.:" and its value, ...)
/// in print order; `full` adds the evidence account, the program and the
/// program activity of the program budget (and takes the classification
/// and project from its lookups).
using Captions = std::vector<std::pair<QString, QString>>;
Captions FilterCaptions(const ReportRequest& request, const CardControls& controls, bool full);

} // namespace ledger
