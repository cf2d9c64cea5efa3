#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace schema {

/// The rows of one INSERT ... VALUES of the starting data: each row's
/// values as text (quotes removed, doubled quotes undone). Throws
/// std::runtime_error when the file has no such statement for `table`.
std::vector<QStringList> StartingDataRows(const QString& table);

/// The chart-of-accounts script that the import's mode "KONTNI PLAN" runs,
/// made from the chart of the starting data, so that the two never differ:
/// `konta` is renamed to `konta_Bck`, made anew like it, and every account of
/// the chart is inserted in its order, one statement each. An account the old
/// table held keeps its record number (the pairings and sub-codes point at
/// it). Code page 1250, CR LF.
QByteArray ChartScript();

/// The pairing script: `kontaZatv` is renamed to `kontaZatv_Bck`, made anew
/// like it and filled with the old rows, and each pairing of the starting
/// data replaces the pairings of its account (one statement pair each).
/// Code page 1250, CR LF.
QByteArray PairingScript();

} // namespace schema
