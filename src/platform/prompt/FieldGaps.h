#pragma once

// What a check of a form found missing, named in one refusal: a line for
// each gap in the order the checks run, then "Operacija otkazana." once,
// so that one "Prihvati" shows everything there is to fill.
//
// @code
//   ui::FieldGaps gaps;
//   if (date.isEmpty())
//       gaps.field(u"Datum"_s, {u"datDatum"_s});
//   if (!gaps.refuse())
//       return; // shown; nothing posted
// @endcode

#include <QString>
#include <QStringList>

namespace ui {

struct FieldGaps {
    QStringList lines;  ///< one line per gap, in the order met
    QStringList fields; ///< the fields a form marks

    /// The gap of the field captioned `caption` ("Nije pravilno popunjeno
    /// polje <caption>.").
    void field(const QString& caption, const QStringList& marked = {});
    /// A gap, or a line that explains the gaps, in its own words.
    void rule(const QString& line, const QStringList& marked = {});
    bool empty() const { return lines.isEmpty(); }
    /// The refusal: the lines and "Operacija otkazana."; empty without a gap.
    QString text() const;
    /// Shows text() through the prompt seam and answers false; true
    /// without a gap. `marked`, when given, gets the fields.
    bool refuse(QStringList* marked = nullptr) const;
};

} // namespace ui
