/*
 * Shows the accounts of one request line, lets the user change them and paints the postings that
 * result. The dialog decides nothing itself: a button calls an operation of LineAssignment, and
 * showState then copies the whole state back into the controls. LineAssignment in turn reaches the
 * user through two callbacks set in the constructor, one to choose an account and one to open the
 * split dialog. AssignLine fixes the order of use: build the dialog, set the picker, propose an
 * account, show the state, run it modally, then close the assignment.
 */
#include "requests/posting/SrPlF.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CenterOnScreen.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/posting/PostingPicture.h"
#include "requests/entry/PrilogVezaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

/// The posting picture: each entry a short red line, its text and its
/// amount in the debit or credit column.
class PostingPictureBox : public QWidget {
public:
    // Keeps a reference to the assignment, not a copy, so each repaint draws its current state;
    // the assignment has to live as long as the box can be painted.
    PostingPictureBox(shell::TPodaciF& podaci, const LineAssignment& a, QWidget* parent)
        : QWidget(parent), podaci_(podaci), a_(a)
    {
        setObjectName(u"PaintBox1"_s);
        setMinimumSize(640, 320);
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The entries are worked out anew on each paint, so a plain update() is enough after the
        // accounts change.
        const auto entries = PostingPicture(podaci_, a_);
        if (entries.empty())
            return;
        QPainter p(this);
        int ekRows = 0;
        for (const SplitRow& r : a_.rows())
            ekRows += r.vrsta == u"EK"_s && r.varijanta == 1 ? 1 : 0;
        // Up to three variant 1 pairing rows are drawn 20 pixels apart; from the fourth on the
        // distance shrinks to 16 so that more entries fit.
        const int step = ekRows <= 3 ? 20 : 16;
        int y = 0;
        bool firstTitle = true;
        QFont normal = font();
        QFont bold = normal;
        bold.setBold(true);
        for (const PictureEntry& e : entries) {
            if (e.kind == PictureEntry::Kind::Title) {
                // y is the line of the next entry. The first title sits at 10 and sets y to 50;
                // three entries 20 apart bring y to 110, so a second title starts at 120 and its
                // entries at 160.
                const int top = firstTitle ? 10 : y + 10;
                p.setFont(bold);
                p.setPen(Qt::black);
                p.fillRect(10, top, 14, 14, QColor(0, 102, 153));
                p.drawText(40, top + 12, e.text);
                p.drawText(400, top + 32, u"Duguje"_s);
                p.drawText(500, top + 32, u"Potražuje"_s);
                p.setFont(normal);
                y = top + 40;
                firstTitle = false;
                continue;
            }
            p.setPen(Qt::red);
            p.drawLine(30, y, 50, y);
            p.setPen(Qt::black);
            p.drawText(60, y + 5, e.text);
            const QString amount = e.amount.text();
            // The x positions repeat those of the two column headings above, so they have to be
            // changed together. Whatever is neither a title nor a debit lands in the credit
            // column.
            const int x = e.kind == PictureEntry::Kind::Debit ? 400 : 500;
            p.drawText(x, y + 5, amount);
            y += step;
        }
    }

private:
    shell::TPodaciF& podaci_;
    const LineAssignment& a_;
};

QLineEdit* readOnlyEdit(const QString& name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    return e;
}

QToolButton* pickButton(const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(u"..."_s);
    return b;
}

// The texts are built in the order of the list, so the chosen index leads straight back to the
// account. A cancelled choice or an index outside the list, which includes any index into an empty
// list, gives no account.
std::optional<ConfiguredAccount> askAccount(const std::vector<ConfiguredAccount>& list)
{
    QStringList items;
    for (const ConfiguredAccount& a : list)
        items << a.konto + u" - "_s + a.opis;
    const auto index = ui::prompter().choose(u"Izaberite konto"_s, u"Konto:"_s, items);
    if (!index || *index < 0 || *index >= static_cast<int>(list.size()))
        return std::nullopt;
    return list[static_cast<size_t>(*index)];
}

} // namespace

TSrPlF::TSrPlF(shell::TPodaciF& podaci, const AssignedLine& line, QWidget* parent)
    : QDialog(parent), podaci_(podaci), assignment_(podaci, line)
{
    setObjectName(u"SrPlF"_s);
    setWindowTitle(u"Elementi za kontiranje zahteva"_s);
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    layout->addLayout(g);

    DBEdit7 = readOnlyEdit(u"DBEdit7"_s, this);
    DBEdit16 = readOnlyEdit(u"DBEdit16"_s, this);
    DBEdit9 = readOnlyEdit(u"DBEdit9"_s, this);
    DBEdit13 = readOnlyEdit(u"DBEdit13"_s, this);
    DBEdit12 = readOnlyEdit(u"DBEdit12"_s, this);
    SpeedButton5 = pickButton(u"SpeedButton5"_s, this);
    // Stays disabled and is not kept as a member: the source of financing is shown here but cannot
    // be changed.
    auto* sourceButton = pickButton(u"SpeedButton1"_s, this);
    sourceButton->setEnabled(false);
    // r is raised by the last widget of each row, so a widget added to the end of a row has to
    // take over the r++.
    int r = 0;
    g->addWidget(new QLabel(u"Šifra ekonomske klasifikacije:"_s, this), r, 0);
    g->addWidget(DBEdit7, r, 1);
    g->addWidget(SpeedButton5, r, 2);
    g->addWidget(DBEdit16, r++, 3);
    g->addWidget(new QLabel(u"Šifra izvora finansiranja:"_s, this), r, 0);
    g->addWidget(DBEdit9, r, 1);
    g->addWidget(sourceButton, r, 2);
    g->addWidget(DBEdit13, r++, 3);
    g->addWidget(new QLabel(u"Iznos:"_s, this), r, 0);
    g->addWidget(DBEdit12, r++, 1);

    Edit1 = readOnlyEdit(u"Edit1"_s, this);
    Edit2 = readOnlyEdit(u"Edit2"_s, this);
    Edit3 = readOnlyEdit(u"Edit3"_s, this);
    Edit4 = readOnlyEdit(u"Edit4"_s, this);
    SpeedButton4 = pickButton(u"SpeedButton4"_s, this);
    SpeedButton2 = pickButton(u"SpeedButton2"_s, this);
    SpeedButton6 = pickButton(u"SpeedButton6"_s, this);
    SpeedButton3 = pickButton(u"SpeedButton3"_s, this);
    Label2 = new QLabel(u"Uparivanje konta 2:"_s, this);
    Label3 = new QLabel(u"Kontiranje prihoda 2:"_s, this);
    g->addWidget(new QLabel(u"Uparivanje konta 1:"_s, this), r, 0);
    g->addWidget(Edit1, r, 1);
    g->addWidget(SpeedButton4, r++, 2);
    g->addWidget(Label2, r, 0);
    g->addWidget(Edit3, r, 1);
    g->addWidget(SpeedButton2, r++, 2);
    g->addWidget(new QLabel(u"Kontiranje prihoda 1:"_s, this), r, 0);
    g->addWidget(Edit2, r, 1);
    g->addWidget(SpeedButton6, r++, 2);
    g->addWidget(Label3, r, 0);
    g->addWidget(Edit4, r, 1);
    g->addWidget(SpeedButton3, r++, 2);
    g->setColumnStretch(3, 1);

    PaintBox1 = new PostingPictureBox(podaci, assignment_, this);
    layout->addWidget(PaintBox1, 1);

    Label1 = new QLabel(u"TRANSAKCIJA JE ISKONTIRANA. DOZVOLJEN JE SAMO PREGLED TRANSAKCIJE."_s, this);
    Label1->setObjectName(u"Label1"_s);
    Label1->setStyleSheet(u"color: red; font-weight: bold;"_s);
    layout->addWidget(Label1);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(u"Kontiranje transakcije"_s, this);
    BitBtn1->setObjectName(u"BitBtn1"_s);
    BitBtn2 = new QPushButton(u"Kontiranje svih transakcija"_s, this);
    BitBtn2->setObjectName(u"BitBtn2"_s);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    // Belongs to the dialog and not to one field; splitFocused finds out which field was meant.
    auto* action2 = new QAction(this);
    action2->setObjectName(u"Action2"_s);
    action2->setShortcut(QKeySequence(u"Ctrl+I"_s));
    addAction(action2);
    connect(action2, &QAction::triggered, this, ui::guarded([this] { splitFocused(); }));

    LineAssignment& a = assignment_;
    a.pickAccount = askAccount;
    a.openSplit = [this](const SplitRequest& request) {
        ShowSplitDialog(podaci_, assignment_.line(), request, this);
    };
    // Turns an operation of LineAssignment into a click handler. The state is shown after the
    // operation returns, so one that throws leaves the controls as they were.
    const auto run = [this](void (LineAssignment::*op)()) {
        return ui::guarded([this, op] {
            (assignment_.*op)();
            showState();
        });
    };
    connect(SpeedButton4, &QToolButton::clicked, this, run(&LineAssignment::choosePairing1));
    connect(SpeedButton2, &QToolButton::clicked, this, run(&LineAssignment::choosePairing2));
    connect(SpeedButton6, &QToolButton::clicked, this, run(&LineAssignment::chooseRevenue1));
    connect(SpeedButton3, &QToolButton::clicked, this, run(&LineAssignment::chooseRevenue2));
    // Tested at the click and not while connecting, because the opener sets the picker only after
    // the constructor has finished. An empty answer means nothing was chosen and leaves the
    // account alone.
    connect(SpeedButton5, &QToolButton::clicked, this, ui::guarded([this] {
        if (!pickEconomicAccount)
            return;
        const QString account = pickEconomicAccount();
        if (account.isEmpty())
            return;
        assignment_.setPostingAccount(account);
        showState();
    }));
    connect(BitBtn1, &QPushButton::clicked, this, ui::guarded([this] { confirm(false); }));
    connect(BitBtn2, &QPushButton::clicked, this, ui::guarded([this] { confirm(true); }));
    // Loads after both callbacks are in place. The controls are still blank when the constructor
    // ends, until showState is called from outside.
    a.load();
    resize(680, 560);
}

// Copies everything in one direction, from the assignment to the controls, and can be repeated at
// will. The two names are looked up in the database on each call.
void TSrPlF::showState()
{
    const LineAssignment& a = assignment_;
    const AssignedLine& l = a.line();
    const auto name = [this](const QString& sql) { return podaci_.budzet.scalar(sql).toString(); };
    DBEdit7->setText(l.ek);
    DBEdit16->setText(name(u"select naziv from konta where konto="_s + db::sql::text(l.ek)));
    DBEdit9->setText(l.izf);
    DBEdit13->setText(name(u"select Naziv from sifrarnicistalni where Sifrarnik='Izvori finansiranja' and Sifra="_s
                           + db::sql::text(l.izf)));
    DBEdit12->setText(l.amount.text());
    // The numbering of the edits does not follow the pairs: Edit1 and Edit3 hold the pairings,
    // Edit2 and Edit4 the revenue accounts.
    Edit1->setText(a.pairing1);
    Edit2->setText(a.revenue1);
    Edit3->setText(a.pairing2);
    Edit4->setText(a.revenue2);
    // Label, field and button of a second account appear and vanish together, so the row never
    // shows in part.
    for (QWidget* w : std::initializer_list<QWidget*>{Label2, Edit3, SpeedButton2})
        w->setVisible(a.pairing2Shown);
    for (QWidget* w : std::initializer_list<QWidget*>{Label3, Edit4, SpeedButton3})
        w->setVisible(a.revenue2Shown);
    for (QWidget* w : std::initializer_list<QWidget*>{SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton6, BitBtn1,
                                                      BitBtn2})
        w->setEnabled(!a.readOnly);
    Label1->setVisible(a.readOnly);
    PaintBox1->update();
}

// Works because a read-only line edit can still take the focus. Just the first pairing and the
// first revenue field stand for a side; with the focus anywhere else, the second accounts
// included, SplitSide::None is passed on.
void TSrPlF::splitFocused()
{
    const QWidget* f = focusWidget();
    assignment_.split(f == Edit1 ? SplitSide::Pairing : f == Edit2 ? SplitSide::Revenue : SplitSide::None);
    showState();
}

// A refused confirmation leaves the dialog open with its fields untouched, so the user can correct
// the accounts and try again.
void TSrPlF::confirm(bool all)
{
    if (assignment_.confirm(all)) {
        showState();
        accept();
    }
}

bool AssignLine(shell::TPodaciF& podaci, const AssignedLine& line, QWidget* parent,
                const std::function<QString()>& pickEconomicAccount)
{
    if (line.assigned)
        shell::ShowCodedMessage(1023, u"Obavestenje"_s, shell::CodedOk);
    TSrPlF dialog(podaci, line, parent);
    dialog.pickEconomicAccount = pickEconomicAccount;
    // Comes before showState so that the proposed account is already visible when the dialog
    // opens.
    dialog.assignment().proposeRecipientAccount();
    dialog.showState();
    ui::centerOnScreen(&dialog);
    ui::prompter().modalForm(u"TSrPlF"_s, [&] { return dialog.exec(); });
    LineAssignment& a = dialog.assignment();
    // Runs however the dialog ended, as the result of exec is not looked at here. A read-only
    // assignment is passed over, so viewing an assigned line does not touch its split rows.
    if (!a.readOnly)
        a.close();
    return a.allLinesAssigned;
}

} // namespace requests
