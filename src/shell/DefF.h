#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {
class DbLineEdit;
}

namespace shell {

class TPodaciF;

// Per-user default values: rows of the catalogue table `defaultvalues`
// (dataset `Def` of the data module), one per category (`vrsta`) and user
// (`recgla`), with up to twenty texts `f1` to `f20` whose meaning depends on
// the category. The categories of the code lists are shared by all users;
// their only value is `f1`, the suffix of a new row of that code list.

/// The number of values the form edits (`f1` to `f18`).
inline constexpr int kEditedDefaultValues = 18;
/// The number of values a row holds (`f1` to `f20`).
inline constexpr int kDefaultValueCount = 20;

/// Whether `category` is one of the code lists of the group "Sifarnici".
bool IsCodeListCategory(const QString& category);
/// The captions of `f1`, `f2`, ... of a personal category ("Stavke SPO":
/// "Opis:"); "Sufiks:" for a code list; empty for a group node.
QStringList DefaultValueCaptions(const QString& category);
/// The filter of `Def` for a node of the tree: a code list by its kind, a
/// personal category by its kind and the user, any other node a kind that
/// no row has ("Mavo") so that nothing shows.
QString DefaultValuesFilter(const QString& node, int userId);

/// The values `f1` to `f20` (index 0 is `f1`; null reads as empty) of the
/// first row of `category`: the shared row of a code list, else the row of
/// the session's user. nullopt when there is none. Read on the catalogue
/// connection, so rows the user's session has posted but not yet committed
/// count; `Def` itself and its filter are left alone. Throws db::DbError.
std::optional<QStringList> ReadDefaultValues(TPodaciF& podaci, const QString& category);
/// One value (1-based `n`) of `category` for the session's user; empty when
/// the category has no row.
QString DefaultValue(TPodaciF& podaci, const QString& category, int n);
/// The suffix (`f1`) that a new row of the code list `category` receives;
/// empty when none is set.
QString CodeListSuffix(TPodaciF& podaci, const QString& category);

/// The form `TDefF` ("Predodredjene vrednosti"): the tree of categories on
/// the left and eighteen edits bound to `f1` to `f18` of `Def`, captioned by
/// the chosen category; the boxes the category does not use are hidden. Choosing a node posts a pending edit first; a new
/// row receives the chosen node as its kind and the user as its owner.
/// Closing posts a pending edit. The filter the form sets stays on `Def`.
class TDefF : public QWidget {
    Q_OBJECT
public:
    explicit TDefF(TPodaciF& podaci, QWidget* parent = nullptr);

    QTreeWidget* TreeView1 = nullptr;
    std::array<QLabel*, kEditedDefaultValues> Label{};        ///< Label1 .. Label18
    std::array<ui::DbLineEdit*, kEditedDefaultValues> DBEdit{}; ///< DBEdit1 .. DBEdit18
    /// Shown instead of the boxes while no category is chosen (a group
    /// node, or none): how to reach one.
    QLabel* Hint = nullptr;

    /// The node of that text (the first in tree order); null when none.
    QTreeWidgetItem* node(const QString& text) const;
    /// Makes `text` the selected node (TreeView1Change runs).
    void selectNode(const QString& text);
    /// The text of the selected node; empty when none.
    QString selectedNode() const;

    /// The choice of a node: post a pending edit, clear the captions, set the
    /// filter and the captions of the node. A failed post reaches the caller
    /// and leaves the filter and captions as they were.
    void TreeView1Change();
    /// `Def` entered a state: a new row gets the node and the user.
    void DefSStateChange();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    /// Captions the first boxes and shows only those; none shows the hint.
    void showCaptions(const QStringList& captions);

    TPodaciF& podaci_;
    bool wasInserting_ = false;
};

} // namespace shell
