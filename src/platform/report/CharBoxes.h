#pragma once

#include "platform/report/ReportDefinition.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

/// The contents of `count` one-character boxes of an official form: the
/// text right-aligned (left-padded with spaces to `count` characters), then
/// its first `count` characters, one per box ("" for a blank box). An empty
/// text leaves every box blank; a text longer than the boxes keeps its
/// beginning (a surname of 25 letters fills 20 boxes with its first 20).
QStringList BoxCells(const QString& text, int count);

/// The digits an amount prints in boxes: rounded to `decimals` (0: whole
/// dinars, halves to even; 2: dinars and para) by the system's rounding,
/// written with thousands separators and then stripped of every "." and ","
/// (4 321,456 with two decimals gives "432146", 765 432,50 whole gives
/// "765432"). A null or invalid value gives "" (blank boxes).
QString BoxAmount(const QVariant& amount, int decimals);

/// Adds `count` framed one-character boxes to `band`, side by side from
/// `first` (each as wide as `first`), centred, all named `name`; box k prints
/// character k of BoxCells(text(context), count).
void AddCharBoxes(Band& band, const QRectF& first, int count, const Expression& text, const QString& name);

} // namespace report
