/*
 * Replaces a fixed set of tables in the active firm-year's database with the rows of another one
 * on the same server. The command checks for administrator rights, reopens the shared list of
 * firms and years, and shows it in a modal window. The button passes the selected row's firm
 * number and year to the copier, which builds the source database's name from them, asks for
 * confirmation, then deletes and inserts in one transaction. The window and the copier share no
 * state beyond the data module.
 */
#include "admin/CopyCodeLists.h"

#include "platform/ui/CenterOnScreen.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/DatasetModel.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/RecordGrid.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "admin/SqlTools.h"
#include "admin/KorisniciF.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace admin {

const QStringList& CopiedCodeListTables()
{
    // The names are joined to the SQL unquoted and spelled as here. Both loops of the copy run
    // through this list, so a table added here is emptied as well as filled.
    static const QStringList tables{
        QStringLiteral("SIFRARNICI"),      QStringLiteral("SIFRARNICISTALNI"), QStringLiteral("ZAPOSLENI"),
        QStringLiteral("IMENIKFIRME"),     QStringLiteral("MYDIRKORISNICI"),   QStringLiteral("MYINDIRKORISNICI"),
        QStringLiteral("zpzbirni_konfig"),
    };
    return tables;
}

CopyCodeLists::CopyCodeLists(shell::TPodaciF& podaci) : podaci_(podaci) {}

bool CopyCodeLists::copyFrom(int broj, int godina)
{
    const QString source = QStringLiteral("kor%1god%2").arg(broj).arg(godina);
    const QString target = podaci_.session().firmYearDatabase();
    // Letter case is ignored, so two spellings that differ only in case count as the same database
    // and are refused before the question is asked.
    if (source.compare(target, Qt::CaseInsensitive) == 0) {
        ui::showMessage(QStringLiteral("Šifarnici se ne mogu preuzeti iz aktivne ustanove i godine.\r\n"
                                       "Izaberite drugu ustanovu ili godinu.\r\nOperacija otkazana."));
        return false;
    }
    const ui::Button answer = ui::prompter().message(
        QStringLiteral("Šifarnici aktivne ustanove i godine (") + target
            + QStringLiteral(") biće obrisani i zamenjeni šifarnicima iz ") + source
            + QStringLiteral(".\r\nDa li želite da nastavite?"),
        ui::kApplicationTitle, ui::Buttons::YesNo, ui::Icon::Question);
    if (answer != ui::Button::Yes)
        return false;

    // Both prefixes name their database in full, so one connection can read the source and write
    // the target in a single statement.
    const QString from = db::sql::identifier(source) + u'.';
    const QString into = db::sql::identifier(target) + u'.';
    db::Connection& server = podaci_.UvozMySQL.connection();
    try {
        // The busy cursor lives only inside the try block, so it is gone before either the error
        // box or the success message appears.
        ui::BusyCursor busy;
        server.ensureConnected();
        server.transaction([&] {
            for (const QString& table : CopiedCodeListTables())
                server.exec(QStringLiteral("delete from ") + into + table);
            // "select *" matches columns by position, so a table needs the same columns in the
            // same order in both databases.
            for (const QString& table : CopiedCodeListTables())
                server.exec(QStringLiteral("INSERT INTO ") + into + table + QStringLiteral(" select * from ") + from
                            + table);
        });
    } catch (const db::DbError& e) {
        ShowErrorBox(e.message());
        return false;
    }
    ui::showMessage(QStringLiteral("Operacija uspešno okončana."));
    return true;
}

// --- the window ----------------------------------------------------------------------------------

TfrmBrenvik_CopySifr::TfrmBrenvik_CopySifr(shell::TPodaciF& podaci, QWidget* parent)
    : QDialog(parent), podaci_(podaci)
{
    setObjectName(QStringLiteral("frmBrenvik_CopySifr"));
    setWindowTitle(QStringLiteral("Prenos šifarnika"));
    auto* layout = new QVBoxLayout(this);

    Label1 = new QLabel(QStringLiteral("Izaberite ustanovu i godinu iz koje želite da preuzmete šifarnike"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(Label1);

    db::Dataset* list = podaci_.qFirIGod;
    // Captions can be set only while the list is open, which is why the command opens it before
    // building the window. A column that is not found is skipped.
    if (list->active()) {
        if (db::Field* f = list->findField(QStringLiteral("nazivfirme")))
            f->setDisplayLabel(QStringLiteral("Naziv ustanove"));
        if (db::Field* f = list->findField(QStringLiteral("godina")))
            f->setDisplayLabel(QStringLiteral("Godina"));
        // The firm number is only hidden from the grid; copySelected still reads it from the
        // current row.
        if (db::Field* f = list->findField(QStringLiteral("broj")))
            f->visible = false;
    }
    DBGrid1 = ui::recordGrid(QStringLiteral("DBGrid1"), this);
    model_ = new ui::DatasetModel(list, this);
    ui::showRecords(DBGrid1, model_);
    layout->addWidget(DBGrid1, 1);

    BitBtn1 = new QPushButton(QStringLiteral("Prenos šifarnika"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    layout->addWidget(BitBtn1, 0, Qt::AlignRight);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { copySelected(); });
    resize(520, 400);
}

void TfrmBrenvik_CopySifr::copySelected()
{
    db::Dataset* list = podaci_.qFirIGod;
    // A closed or empty list has no row to copy from, so the click does nothing.
    if (!list->active() || list->isEmpty())
        return;
    CopyCodeLists copy(podaci_);
    // The result is not needed here: copyFrom reports success and failure itself, and the window
    // stays open for another choice.
    copy.copyFrom(static_cast<int>(list->field(QStringLiteral("broj")).asInteger()),
                  static_cast<int>(list->field(QStringLiteral("godina")).asInteger()));
}

void OpenCopyCodeLists(shell::TPodaciF& podaci)
{
    if (!RequireAdministrator(podaci.session()))
        return;
    try {
        // Closing first makes the open read the list again, and a failure is shown before any
        // window exists.
        podaci.qFirIGod->close();
        podaci.qFirIGod->open();
    } catch (const db::DbError& e) {
        ShowErrorBox(e.message());
        return;
    }
    ui::prompter().modalForm(QStringLiteral("TfrmBrenvik_CopySifr"), [&] {
        TfrmBrenvik_CopySifr form(podaci);
        ui::centerOnScreen(&form);
        return form.exec();
    });
}

} // namespace admin
