/*
 * Draws the cells of the request list grid: row colours, amounts, check boxes and small state
 * pictures. The delegate keeps no row data; paint() asks the list window for its view, kind and
 * draft flag, and cell() reads values from the header dataset by field name. rowColour() settles
 * the background first, then the column's field name decides whether a check box, plain text or
 * text with a picture is drawn.
 */
#include "requests/lists/PregledRows.h"

#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"
#include "requests/lists/PregledF.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace requests {

using namespace Qt::StringLiterals;

QPixmap StatePixmap(StatePicture picture)
{
    // The pixmap starts with undefined content, so it is filled with transparency before painting;
    // otherwise stray pixels could show around the shape.
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    switch (picture) {
    case StatePicture::Locked: // a padlock
        g.setPen(QPen(QColor(128, 0, 128), 1.6));
        // Qt counts arc angles in sixteenths of a degree: 180 * 16 is a half circle from three
        // o'clock over the top, which makes the shackle.
        g.drawArc(QRectF(3.5, 1, 7, 8), 0, 180 * 16);
        g.fillRect(QRectF(2, 6, 10, 7), QColor(128, 0, 128));
        break;
    case StatePicture::Assigned: // a tick on olive
    case StatePicture::Paid:     // a tick on green
        g.setBrush(picture == StatePicture::Assigned ? QColor(128, 128, 0) : QColor(0, 128, 0));
        g.setPen(Qt::NoPen);
        g.drawEllipse(QRectF(0.5, 0.5, 13, 13));
        g.setPen(QPen(picture == StatePicture::Assigned ? QColor(Qt::yellow) : QColor(Qt::white), 2));
        g.drawPolyline(QPolygonF({QPointF(3.5, 7), QPointF(6, 10), QPointF(10.5, 4)}));
        break;
    }
    return p;
}

// Holds the list by reference, so the list must outlive the delegate; a later change of view or
// kind takes effect at the next paint.
RequestRowDelegate::RequestRowDelegate(const TPregledF& list, QObject* parent)
    : QStyledItemDelegate(parent), list_(list)
{
}

QVariant RequestRowDelegate::cell(int row, const QString& field) const
{
    const db::Dataset* d = list_.GoreS();
    const int index = list_.fieldIndex(field);
    // No dataset, a closed one or an unknown field gives an invalid value, which converts to 0 in
    // the callers and so sets no colour, tick or picture.
    if (!d || !d->active() || index < 0)
        return {};
    return d->valueAt(row, index);
}

QColor RequestRowDelegate::rowColour(int row, bool selected) const
{
    // A selected row shows as selected whatever else it is, so that the row
    // Ctrl+Del deletes is seen also among the generated rows, whose blue is
    // the colour a selection once had.
    if (selected)
        return QColor(234, 234, 234);
    // Stays invalid unless a rule below applies, which tells paint() to leave the style's own
    // background.
    QColor colour;
    if (cell(row, u"RecFinDod"_s).toLongLong() > 0)
        colour = QColor(166, 202, 240);
    if (list_.ListView == 1) {
        // A null counts as 0 in toInt(), so it is ruled out first. Red replaces the blue set above
        // when both apply.
        const QVariant valid = cell(row, u"Validate"_s);
        if (!valid.isNull() && valid.toInt() == 0)
            colour = Qt::red;
    }
    return colour;
}

void RequestRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const bool selected = opt.state & QStyle::State_Selected;
    const int row = index.row();
    if (const QColor colour = rowColour(row, selected); colour.isValid()) {
        opt.backgroundBrush = colour;
        // With the selected state left on, the style would paint its highlight over the brush;
        // `selected` was read before this.
        opt.state &= ~QStyle::State_Selected;
        opt.palette.setColor(QPalette::Text, Qt::black);
    }
    const auto* model = qobject_cast<const ui::DatasetModel*>(index.model());
    // Under another model the field is null and the name stays empty, so no comparison below
    // matches and field is not dereferenced.
    const db::Field* field = model ? model->fieldOfColumn(index.column()) : nullptr;
    const QString name = field ? field->name().toLower() : QString();
    if (name == u"iznos"_s && !opt.text.isEmpty())
        opt.text = core::Money::fromAmount(cell(row, field->name()).toDouble()).text();
    const int kind = list_.RequestKind;
    // The flags show as check boxes in every view, never as 0 and 1.
    const bool checkColumn = name == u"validate"_s || name == u"eksport"_s
        || (!list_.Draft
            && ((name == u"blnplacanje"_s && kind == 5) || (name == u"blntrezor"_s && (kind == 2 || kind == 5))));
    if (checkColumn) {
        // The item is still drawn without its text, so the row colour fills the cell behind the
        // box.
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QStyleOptionButton box;
        box.rect = QRect(opt.rect.left() + 10, opt.rect.top() + 1, 13, 13);
        // Only 1 ticks the box; null or another number leaves it empty.
        box.state = QStyle::State_Enabled | (cell(row, field->name()).toInt() == 1 ? QStyle::State_On : QStyle::State_Off);
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, opt.widget);
        return;
    }
    QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    // The view number and the column must both match, so a cell gets at most one picture. A text
    // 40 pixels wide puts it at 60, one 70 wide at 78.
    std::optional<StatePicture> picture;
    if (list_.ListView == 1 && name == u"zakljnaziv"_s && cell(row, u"Zaklj"_s).toInt() == 1)
        picture = StatePicture::Locked;
    else if (list_.ListView == 2 && name == u"sravnjennaziv"_s && cell(row, u"Sravnjen"_s).toInt() == 1)
        picture = StatePicture::Assigned;
    else if (list_.ListView == 3 && name == u"placennaziv"_s && cell(row, u"Placen"_s).toInt() == 1)
        picture = StatePicture::Paid;
    // Beside the text, at 60 pixels unless the text is wider.
    if (picture)
        painter->drawPixmap(opt.rect.left() + std::max(60, opt.fontMetrics.horizontalAdvance(opt.text) + 8),
                            opt.rect.top() + 1, StatePixmap(*picture));
}

} // namespace requests
