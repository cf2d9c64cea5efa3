/*
 * Shows the update program's form and starts the update from it. The constructor builds the fixed
 * layout and connects the two buttons; the update button asks for a folder through UpdateDialogs,
 * hands it with the payload's path and the clock's time to RunUpdate, and shows the message that
 * comes back. No update work is done here, and a failed run arrives as a message just like a
 * successful one. Dialogs and clock can be replaced, so the whole path can run without a user.
 */
#include "update/UpdateForm.h"

#include "update/UpdateRun.h"

#include <QApplication>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace update {

namespace {

class QtUpdateDialogs : public UpdateDialogs {
public:
    QString chooseFolder(QWidget* owner, const QString& title) override
    {
        // Qt answers an empty string when the user cancels, which is just what the interface
        // promises.
        return QFileDialog::getExistingDirectory(owner, title, QString(), QFileDialog::ShowDirsOnly);
    }
    void message(QWidget* owner, const QString& text) override
    {
        QMessageBox::information(owner, QStringLiteral("Update"), text);
    }
};

/// The hourglass for its lifetime.
class Hourglass {
public:
    // Override cursors form a stack in Qt: each set needs exactly one restore. Tying the pair to a
    // scope keeps them matched on an early return or an exception too.
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time for a single set.
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

QFrame* line(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setFrameShadow(QFrame::Sunken);
    return f;
}

QLabel* label(const QString& text, QWidget* parent, const char* name, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    // The object name lets a label be found with findChild, including those the form keeps no
    // pointer to.
    l->setObjectName(QLatin1String(name));
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}

} // namespace

UpdateDialogs& qtDialogs()
{
    // Created on the first call and kept until the program ends, so a form may hold the plain
    // pointer without owning it.
    static QtUpdateDialogs dialogs;
    return dialogs;
}

QStringList InstructionLines()
{
    // Each entry is one line of the memo, and the empty strings are the blank lines between
    // paragraphs. The line breaks are chosen by hand for the memo's narrow width.
    return {
        QStringLiteral("Postovani korisnici,"),
        QString(),
        QStringLiteral("U prilici smo da Vam ponudimo izmene na programu Brenvik koje "),
        QStringLiteral("ce Vam omoguciti rad koji je laksi, komforniji i u skladu sa zakonom."),
        QString(),
        QStringLiteral("Ovaj program ce Vam pomoci da update-jete Vasu verziju programa "),
        QStringLiteral("na noviju (aktuelnu) verziju."),
        QString(),
        QStringLiteral("Pre upotrebe ovog programa, obavezno se uverite da program nije "),
        QStringLiteral("pokrenut."),
        QString(),
        QStringLiteral("Pritiskom na dugme \"Update programa\", program ce Vam "),
        QStringLiteral("ponuditi da nadjete folder u kojem se nalazi exe fajl. "),
        QString(),
        QStringLiteral("PREDEFINISANA PUTANJA: C://Kordanis/Brenvik  "),
        QString(),
        QStringLiteral("Ovu opciju je potrebno pokrenuti na svakoj radnoj stanici na kojom se "),
        QStringLiteral("nalazi Brenvik."),
        QString(),
        QStringLiteral("Sa postovanjem,"),
        QStringLiteral("NIP Kordanis")};
}

TfrmUpdate::TfrmUpdate(const QString& payloadPath, QWidget* parent)
    : QDialog(parent, Qt::Tool)
    , payloadPath_(payloadPath)
    , dialogs_(&qtDialogs())
{
    setObjectName(QStringLiteral("frmUpdate"));
    setWindowTitle(QStringLiteral("Update"));
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(8);
    // Set before the children are created; they inherit this font, and label() makes its bold
    // variant from what it finds there.
    setFont(font);
    setFixedSize(385, 467);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 4);

    auto* logo = new QLabel(QStringLiteral("Brenvik"), this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setFixedHeight(37);
    logo->setAutoFillBackground(true);
    logo->setStyleSheet(
        QStringLiteral("background-color: #1f4e79; color: white; font-weight: bold; padding-left: 8px;"));
    layout->addWidget(logo);

    auto* top = new QGridLayout;
    labUpdate = label(QStringLiteral(">>>   U p d a t e   <<<"), this, "labUpdate", true);
    // Starts from the label's own font, so the bold set by label() is kept beside the underline.
    QFont underlined = labUpdate->font();
    underlined.setUnderline(true);
    labUpdate->setFont(underlined);
    Label2 = label(QStringLiteral("2.8.1.6"), this, "Label2", true);
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label4 = label(QStringLiteral("19.06.2024"), this, "Label4", true);
    // The title spans both rows of the grid, with version and date stacked to its right; the
    // stretch of column 0 pushes those two to the edge.
    top->addWidget(labUpdate, 0, 0, 2, 1);
    top->addWidget(label(QStringLiteral("verzija:"), this, "Label1"), 0, 1);
    top->addWidget(Label2, 0, 2);
    top->addWidget(label(QStringLiteral("datum:"), this, "Label3"), 1, 1);
    top->addWidget(Label4, 1, 2);
    top->setColumnStretch(0, 1);
    layout->addLayout(top);

    auto* programRow = new QHBoxLayout;
    labPrg2 = label(QStringLiteral("Brenvik Programski budzet"), this, "labPrg2", true);
    programRow->addWidget(label(QStringLiteral("program:"), this, "labPrg1"));
    programRow->addWidget(labPrg2, 1);
    layout->addLayout(programRow);

    layout->addWidget(line(this));
    layout->addWidget(label(QStringLiteral("Uputstvo:"), this, "labUputstvo", true));
    memUputstvo = new QPlainTextEdit(this);
    memUputstvo->setObjectName(QStringLiteral("memUputstvo"));
    memUputstvo->setReadOnly(true);
    // Without focus the memo is no tab stop, so the keyboard moves between the two buttons only.
    memUputstvo->setFocusPolicy(Qt::NoFocus);
    memUputstvo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont memoFont(QStringLiteral("Verdana"));
    memoFont.setPointSize(7);
    memUputstvo->setFont(memoFont);
    memUputstvo->setPlainText(InstructionLines().join(u'\n'));
    // The stretch of 1 gives the memo all the height the other rows leave within the fixed size of
    // the form.
    layout->addWidget(memUputstvo, 1);

    layout->addWidget(line(this));
    btnUpdatePrg = new QPushButton(QStringLiteral("Update programa"), this);
    btnUpdatePrg->setObjectName(QStringLiteral("btnUpdatePrg"));
    // In a QDialog a button is auto-default unless told otherwise, and Enter would then press it.
    // With this off on both buttons, Enter alone neither starts the update nor ends the program.
    btnUpdatePrg->setAutoDefault(false);
    btnIzlaz = new QPushButton(QStringLiteral("Izlaz iz programa"), this);
    btnIzlaz->setObjectName(QStringLiteral("btnIzlaz"));
    btnIzlaz->setAutoDefault(false);
    layout->addWidget(btnUpdatePrg);
    layout->addWidget(btnIzlaz);
    setTabOrder(btnUpdatePrg, btnIzlaz);
    layout->addWidget(line(this));
    layout->addWidget(label(QStringLiteral("Brenvik - update programa i pratecih fajlova"), this, "labFooter"));

    connect(btnUpdatePrg, &QPushButton::clicked, this, [this] { btnUpdatePrgClick(); });
    connect(btnIzlaz, &QPushButton::clicked, this, [this] { btnIzlazClick(); });

    // Puts the form's middle on the middle of the area free of panels. On a free area of 1920 by
    // 1040 from the origin the centres are (959, 519) and (192, 233), so the form goes to (767,
    // 286). Without a screen it stays where the system puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmUpdate::btnUpdatePrgClick()
{
    UpdateOutcome outcome;
    {
        // The inner block ends the hourglass before the message box opens, so the user answers it
        // with a normal cursor. The folder dialog lies inside the block as well.
        Hourglass busy;
        const QString folder = dialogs_->chooseFolder(this, kFolderDialogTitle);
        // Cancelling is no failure: the form stays open and no message appears.
        if (folder.isEmpty())
            return;
        outcome = RunUpdate(payloadPath_, folder, clock());
    }
    if (!outcome.message.isEmpty())
        dialogs_->message(this, outcome.message);
}

// Calls the base class's reject by its full name. A plain reject() would reach the override below,
// which calls this method again, without end.
void TfrmUpdate::btnIzlazClick()
{
    // The program runs the form modally: ending the form ends the program.
    QDialog::reject();
}

// QDialog sends both Esc and the closing of the window here, so those ways out and the button
// share one path.
void TfrmUpdate::reject()
{
    btnIzlazClick();
}

} // namespace update
