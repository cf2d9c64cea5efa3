/*
 * Asks for five percentages and shows the remainder to 100 beside each. Leaving an edit, caught by
 * an event filter, and pressing the accept button both lead to the same row check, which either
 * updates the remainder or marks the edit and complains. A flag keeps the focus changes caused by
 * a complaint from starting another check. The values are read from the edits themselves, so they
 * are meaningful once the dialog has been accepted.
 */
#include "codelists/UgovoriKnjigeF.h"

#include "platform/ui/FormButton.h"
#include "platform/prompt/Prompter.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

void setRed(QLineEdit* edit, bool red)
{
    QPalette pal = edit->palette();
    // The normal colour is taken from the application's palette rather than remembered, so
    // repeated calls with either value cannot lose it.
    pal.setColor(QPalette::Base, red ? QColor(Qt::red) : QApplication::palette(edit).color(QPalette::Base));
    edit->setPalette(pal);
}

} // namespace

// The position in this array is the row number used throughout: the same index selects the two
// edits and the entry in `percentages`.
const std::array<QString, 5>& TUgovoriKnjigeF::rowNames()
{
    static const std::array<QString, 5> names = {u"Neto obaveza"_s, u"Doprinos na PIO"_s, u"Porez na dohodak"_s,
                                                 u"Porez na usluge"_s, u"Doprinos za zdravstveno osiguranje"_s};
    return names;
}

TUgovoriKnjigeF::TUgovoriKnjigeF(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"UgovoriKnjigeF"_s);
    auto* root = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(u"Procenti u zavisnosti od racuna"_s, this);
    GroupBox1->setObjectName(u"GroupBox1"_s);
    auto* grid = new QGridLayout(GroupBox1);
    grid->addWidget(new QLabel(u"Pomocna knjiga"_s, GroupBox1), 0, 1);
    grid->addWidget(new QLabel(u"Glavna knjiga"_s, GroupBox1), 0, 2);
    static const char* const labels[] = {"Neto obaveza:", "Doprinos na PIO:", "Porez na dohodak:", "Porez na usluge:",
                                         "Doprinos za zdravstveno osiguranja:"};
    for (int i = 0; i < 5; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf8(labels[i]), GroupBox1), i + 1, 0);
        auto* s = new QLineEdit(GroupBox1);
        s->setObjectName(u"Edit"_s + QString::number(i + 1));
        // Three characters are enough for "100" but also admit "999", so the range check is still
        // needed.
        s->setMaxLength(3);
        s->installEventFilter(this);
        auto* g = new QLineEdit(GroupBox1);
        g->setObjectName(u"Edit"_s + QString::number(i + 6));
        g->setMaxLength(3);
        // Neither Tab nor a click reaches the remainder; it changes only through `EditExit` and
        // `FormActivate`.
        g->setReadOnly(true);
        g->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(s, i + 1, 1);
        grid->addWidget(g, i + 1, 2);
        subsidiary[static_cast<size_t>(i)] = s;
        general[static_cast<size_t>(i)] = g;
    }
    root->addWidget(GroupBox1);

    root->addLayout(ui::acceptCancelRow(this, BitBtn1, BitBtn2, {.enterAccepts = false}));

    // The button pointers are null until `acceptCancelRow` has been called with them, so the
    // connections have to follow it.
    connect(BitBtn1, &QPushButton::clicked, this, &TUgovoriKnjigeF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject); // Escape rejects too
    FormActivate();
}

void TUgovoriKnjigeF::FormActivate()
{
    for (size_t i = 0; i < 5; ++i) {
        setRed(subsidiary[i], false);
        subsidiary[i]->setText(u"100"_s);
        general[i]->setText(u"0"_s);
    }
}

bool TUgovoriKnjigeF::CheckPercentField(QLineEdit* edit, const QString& name)
{
    const QString text = edit->text();
    QString complaint;
    bool digits = true;
    // Comparing with '0' to '9' refuses signs and blanks, so "-5" fails here and the range test
    // needs no lower bound. Empty text passes this loop, which is why emptiness is tested first.
    for (QChar c : text)
        digits = digits && c >= u'0' && c <= u'9';
    if (text.isEmpty())
        complaint = u"Polje <"_s + name + u"> ne sme biti prazno."_s;
    else if (!digits)
        complaint = u"U polje <"_s + name + u"> nije dozvoljeno unositi karaktere, vec samo brojeve"_s;
    else if (text.toInt() > 100)
        complaint = u"Procenat upisan u polje <"_s + name + u"> je neispravan (opseg 0-100)"_s;
    if (complaint.isEmpty()) {
        setRed(edit, false);
        return true;
    }
    setRed(edit, true);
    edit->setFocus();
    ui::showMessage(complaint);
    return false;
}

bool TUgovoriKnjigeF::EditExit(int row)
{
    if (row < 0 || row >= 5)
        return false;
    const size_t i = static_cast<size_t>(row);
    // When Tab moves from a wrong row 0 to row 1, the check sets the focus back, and row 1 then
    // gets a focus-out of its own. Without the flag that event would start a second check in the
    // middle of the first.
    checking_ = true;
    const bool ok = CheckPercentField(subsidiary[i], rowNames()[i]);
    checking_ = false;
    // A typed 35 shows 65. After a wrong value the old remainder stays.
    if (ok)
        general[i]->setText(QString::number(100 - subsidiary[i]->text().toInt()));
    return ok;
}

void TUgovoriKnjigeF::BitBtn1Click()
{
    // A wrong value can still stand in an edit after its complaint, so all rows are checked again;
    // the first failure stops the loop, and the user sees one complaint at a time.
    for (int i = 0; i < 5; ++i) {
        if (!EditExit(i))
            return;
    }
    accept();
}

std::array<int, 5> TUgovoriKnjigeF::percentages() const
{
    std::array<int, 5> out{};
    for (size_t i = 0; i < 5; ++i)
        out[i] = subsidiary[i]->text().toInt();
    return out;
}

void TUgovoriKnjigeF::showEvent(QShowEvent* event)
{
    FormActivate();
    QDialog::showEvent(event);
}

bool TUgovoriKnjigeF::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !checking_) {
        // Only a move of the focus within the dialog leaves an edit; a box
        // or another window taking the focus does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (int i = 0; i < 5; ++i) {
                if (watched == subsidiary[static_cast<size_t>(i)])
                    EditExit(i);
            }
        }
    }
    // The event is passed on in either case, so the edit still does its own work on losing the
    // focus.
    return QDialog::eventFilter(watched, event);
}

std::optional<std::array<int, 5>> AskPostingPercentages(TUgovoriKnjigeF& dialog)
{
    dialog.FormActivate();
    const int result = ui::prompter().modalForm(u"TUgovoriKnjigeF"_s, [&dialog] { return dialog.exec(); });
    // Closing the dialog in any way other than accepting it, Escape included, gives no
    // percentages.
    if (result != QDialog::Accepted)
        return std::nullopt;
    return dialog.percentages();
}

} // namespace codelists
