#pragma once

#include <QString>

namespace db {

/// Whether a decimal column of the system's tables holds an amount, by its
/// table and name. Almost every decimal column of a bookkeeping year is an
/// amount; those that are not say so in their names: rates ("Stopa…",
/// "…Proc", "Procenat"), coefficients and factors ("Koef…", "…Faktor"),
/// exchange rates ("Kurs…", but not the exchange differences
/// "KursnaRazlika…", "RazlikaKurs…"), quantities ("Kolicina…"), hours ("…Sati…"), years
/// ("…Godina…", "…Staz…", "dblBrRS") and keys ("Record"). The constants of
/// `sifrarnici` (rates, hours and parameters of the old code lists) are
/// none. `table` may be empty (a calculated field: its name decides).
/// Every dataset gives its amount fields db::format::kAmount ("1.000.000,00"
/// in boxes and lists) by this rule as it makes them; a form that shows a
/// decimal field otherwise clears its display format.
bool IsAmountColumn(const QString& table, const QString& name);

} // namespace db
