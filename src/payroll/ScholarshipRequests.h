#pragma once

// The Treasury requests of a calculated scholarship month: per budget group
// of its lines, a commitment for the group's gross when the account asks
// for one and the gross passes the options' limit, then one payment request
// per bank for the nets and one per municipality of residence for the
// income tax; and their deletion.

#include <QString>
#include <QtGlobal>

namespace shell {
class TPodaciF;
}

namespace payroll {

/// The text of the month's requests: "Stipendija mes: " and the month's
/// name with its leading blank (nothing after the colon's blank for a
/// month out of range).
QString ScholarshipRequestText(int month);

/// Tells the other workstations that the request lists changed.
void NoteScholarshipRequestChange(shell::TPodaciF& podaci, const QString& operation);

/// Writes the requests of the calculated month of header `record` and sets
/// its `RecFin`, in one unit, while the month is marked for the user. Every
/// budget group is checked against its quota (source "01") or
/// appropriation first (in the standard edition with the header's
/// functional classification); a refused group has shown its message and
/// nothing is written. In the unit, under the header's row lock, the lines
/// and their holders' banks and municipalities are read again: when they
/// are not what the requests were planned from, nothing is written. Every
/// message waits until the mark and the locks are given back. Answers true
/// when the requests were written. Throws PayrollRefused (requests written
/// meanwhile, the month changed meanwhile, a line whose holder is not a
/// holder of the kind, a net without the holder's bank or a tax without the
/// holder's municipality, named; the month marked by another user) and
/// db::DbError; nothing is written then.
bool GenerateScholarshipRequests(shell::TPodaciF& podaci, qint64 record);

/// Deletes the requests and commitments of the month of header `record`
/// (headers, lines and account links) and clears its `RecFin`, in one unit.
/// A user who may work only on own documents is refused (false, after the
/// message) when another user prepared one of them. Throws PayrollRefused
/// (no requests any more, the payment posted meanwhile, the month marked by
/// another user) and db::DbError.
bool DeleteScholarshipRequests(shell::TPodaciF& podaci, qint64 record);

} // namespace payroll
