#pragma once

#include "platform/ui/DataLink.h"

#include <QComboBox>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

namespace requests {

/// A code of the request header chosen from a code list: the box shows the
/// list's rows as code and name and the header field's code as the current
/// item; choosing a row writes its code into the field (a browsed header
/// goes into edit state), Del empties it. `chosen` runs after each choice
/// with the new code (empty when emptied), for the rules that fill other
/// fields from it.
class EntryLookupBox : public QComboBox {
    Q_OBJECT
public:
    explicit EntryLookupBox(QWidget* parent = nullptr);

    /// The list: its dataset (not owned), the key field and the field that
    /// shows a row ("KomNaz"; code and "Naziv" when the list lacks it).
    void setList(db::Dataset* list, const QString& keyField = QStringLiteral("Sifra"),
                 const QString& displayField = QStringLiteral("KomNaz"));
    /// Offers only the rows of the list whose `field` holds one of `values`
    /// (compared without case); a code of another row that the header
    /// already holds is still shown.
    void setOnly(const QString& field, const QStringList& values);
    /// Binds the box to a header field (null dataset: unbound and empty).
    void bind(db::Dataset* dataset, const QString& field);
    db::Dataset* dataSource() const { return link_.dataSource(); }

    /// Chooses the row with this code as the user would; an unknown code
    /// (not in the list) is written as it is.
    void choose(const QString& code);
    /// The code the box shows.
    QString code() const;
    /// Fills the rows again from the list.
    void reload();
    /// What the box shows while its list offers no row: `shown` in place of
    /// the empty choice, `tip` as its tool tip (where the rows are entered).
    void setEmptyHint(const QString& shown, const QString& tip);

    std::function<void(const QString& code)> chosen;

    /// The list is made current first: a code just added shows.
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showField();

    ui::FieldLink link_;
    QPointer<db::Dataset> list_;
    QString keyField_;
    QString displayField_;
    QString onlyField_;
    QString emptyShown_, emptyTip_;
    QStringList onlyValues_;
    bool updating_ = false;
};

} // namespace requests
