/*
 * Works out the columns of a code list from the form layouts of its card and applies them to a
 * grid. CardColumns walks the visible form rows, takes one data box from each, or the check boxes
 * of an unlabelled row, and returns pairs of field and caption. ShowCardColumns looks those fields
 * up in the dataset, sets their labels and restricts the grid to them. Field names are compared
 * without regard to case.
 */
#include "codelists/CardColumns.h"

#include "codelists/Univer1Pages.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/RecordGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

/// The field a data box edits; empty for anything else.
QString boxField(const QWidget* w)
{
    if (const auto* e = qobject_cast<const ui::DbLineEdit*>(w))
        return e->dataField();
    if (const auto* c = qobject_cast<const ui::DbComboBox*>(w))
        return c->dataField();
    if (const auto* c = qobject_cast<const ui::TJRDBCheckBoxMySQL*>(w))
        return c->dataField();
    // A plain combo box names its field in a property; where that is not set the text is empty and
    // the box does not count as a data box.
    if (qobject_cast<const QComboBox*>(w))
        return w->property(univer1::kDataField).toString();
    return {};
}

/// The data boxes under a form row's field item, in their order: the box,
/// or the boxes of the widget or layout that holds the row's boxes. A row
/// that spans the form holds a box of its own (a check box) or a group of
/// rows, which are read as rows of their own form.
void boxesOf(QLayoutItem* item, QWidgetList& out, bool spanning = false)
{
    if (!item)
        return;
    if (QWidget* w = item->widget()) {
        // A widget that is itself a data box ends the search, so its inner widgets are not read as
        // further boxes. A spanning group is not searched: CardColumns finds its form layout
        // separately, and reading it here too would merge its rows into one.
        if (!boxField(w).isEmpty())
            out << w;
        else if (!spanning)
            for (QWidget* child : w->findChildren<QWidget*>())
                if (!boxField(child).isEmpty())
                    out << child;
    } else if (QLayout* l = item->layout()) {
        for (int i = 0; i < l->count(); ++i)
            boxesOf(l->itemAt(i), out);
    }
}

bool isComposedCode(const QString& field)
{
    return field.compare(u"Sifra"_s, Qt::CaseInsensitive) == 0 || field.compare(u"SifraUk"_s, Qt::CaseInsensitive) == 0;
}

} // namespace

QString CardCaption(const QString& label)
{
    QString caption = label.trimmed();
    // " Naziv : " becomes "Naziv": the second trim removes the space before the colon, and one
    // colon at most is dropped.
    if (caption.endsWith(u':'))
        caption.chop(1);
    return caption.trimmed();
}

std::vector<CardColumn> CardColumns(QWidget* page)
{
    std::vector<CardColumn> out;
    if (!page)
        return out;
    const auto add = [&out](const QString& field, const QString& caption) {
        // A field met again is ignored, so the first caption wins.
        for (const CardColumn& c : out)
            if (c.field.compare(field, Qt::CaseInsensitive) == 0)
                return;
        out.push_back({field, caption});
    };
    for (QFormLayout* form : page->findChildren<QFormLayout*>()) {
        // Visibility is judged relative to the page, so a card whose notebook page is not in front
        // still yields its columns.
        if (QWidget* host = form->parentWidget(); host && host != page && !host->isVisibleTo(page))
            continue;
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* labelItem = form->itemAt(row, QFormLayout::LabelRole);
            auto* label = labelItem ? qobject_cast<QLabel*>(labelItem->widget()) : nullptr;
            QWidgetList boxes;
            if (QLayoutItem* spanning = form->itemAt(row, QFormLayout::SpanningRole))
                boxesOf(spanning, boxes, true);
            else
                boxesOf(form->itemAt(row, QFormLayout::FieldRole), boxes);
            QWidgetList shown;
            for (QWidget* b : boxes)
                if (b->isVisibleTo(page))
                    shown << b;
            if (shown.isEmpty() || (label && !label->isVisibleTo(page)))
                continue;
            // An unlabelled check box has its caption in its own text, so each one in the row gets
            // a column. With a label the row takes the ordinary path below and gives one column.
            if (auto* check = qobject_cast<QCheckBox*>(shown.front()); check && !label) {
                for (QWidget* b : shown)
                    if (auto* c = qobject_cast<QCheckBox*>(b))
                        add(boxField(c), c->text());
                continue;
            }
            // The first shown box stands for the row unless a composed code is among them: from
            // SifraGla, SifraSuf and Sifra, Sifra is taken.
            QWidget* box = shown.front();
            for (QWidget* b : shown)
                if (isComposedCode(boxField(b)))
                    box = b;
            const QString caption = label ? CardCaption(label->text()) : QString();
            add(boxField(box), caption);
        }
    }
    // The composed code stands for its parts, which have rows of their own
    // on some cards.
    const bool composed = std::any_of(out.begin(), out.end(), [](const CardColumn& c) { return isComposedCode(c.field); });
    if (composed)
        std::erase_if(out, [](const CardColumn& c) {
            return c.field.compare(u"SifraGla"_s, Qt::CaseInsensitive) == 0
                || c.field.compare(u"SifraSuf"_s, Qt::CaseInsensitive) == 0;
        });
    return out;
}

void ShowCardColumns(QTableView* grid, ui::DatasetModel* model, db::Dataset& list,
                     const std::vector<CardColumn>& columns, const QStringList& only)
{
    QStringList shown;
    for (const CardColumn& c : columns) {
        if (!only.isEmpty() && !only.contains(c.field, Qt::CaseInsensitive))
            continue;
        // A card field that the dataset lacks is passed over, and an empty caption leaves the
        // field's present label in place.
        if (db::Field* f = list.findField(c.field)) {
            if (!c.caption.isEmpty())
                f->setDisplayLabel(c.caption);
            shown << c.field;
        }
    }
    // If no field matched, the grid keeps its columns instead of losing them all.
    if (!shown.isEmpty() && grid && model)
        ui::showOnlyColumns(grid, model, shown);
}

} // namespace codelists
