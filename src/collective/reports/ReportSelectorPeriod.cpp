// The period handlers of the report selector's page "1": the compensation
// recapitulations over a period, the treasury recapitulations and the OPJ-1
// windows by month or day with the popup menu that marks lines into the
// OPJ-1 form.

#include "collective/reports/CompensationPeriod.h"
#include "collective/reports/OpjMarking.h"
#include "collective/reports/ReportSelectorWindow.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/FilterDialogs.h"
#include "shell/PodaciF.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

/// The titles of the OPJ-1 windows by month or day.
const QStringList kOpjWindowTitles = {
    u"OPJ-1 obrazac (sluzbeni put) - ispis"_s,
    u"OPJ-1 obrazac (priv. automobil u sl.svrhe) - ispis"_s,
    u"OPJ-1 obrazac (devizne dnevnice) - ispis"_s,
    u"Specifikacija OPJ-1 obrasca (sluzbeni put)"_s,
    u"Specifikacija OPJ-1 obrasca (privatni automobil)"_s,
    u"Specifikacija OPJ-1 obrasca (devizne dnevnice)"_s,
};

/// The recapitulations of a period, whose boxes choose advances and
/// calculations, and the treasury recapitulations (calculations only).
const QStringList kPeriodRecapTitles = {
    u"Rekapitulacija (sluzbeni put)"_s,
    u"Rekapitulacija (priv. automobil u sl.svrhe)"_s,
    u"Rekapitulacija (devizne dnevnice)"_s,
    u"Rekapitulacija (sluzbeni put) - po zaposlenima"_s,
    u"Rekapitulacija (priv. automobil u sl.svrhe) - po zaposlenima"_s,
    u"Rekapitulacija (devizne dnevnice) - po zaposlenima"_s,
};
const QStringList kTreasuryRecapTitles = {
    u"Rekapitulacija (sluzbeni put) - trezor"_s,
    u"Rekapitulacija (priv. automobil u sl.svrhe) - trezor"_s,
    u"Rekapitulacija (devizne dnevnice) - trezor"_s,
};

} // namespace

bool TIzvestajMavoF::opjWindow() const
{
    return kOpjWindowTitles.contains(title_);
}

void TIzvestajMavoF::buildOpjControls()
{
    for (QDateEdit* d : {DateTimePicker1, DateTimePicker2})
        connect(d, &QDateEdit::dateChanged, this, [this] { ui::runGuarded([this] { DateTimePicker1Change(); }); });
    // A box ticked or cleared from code runs its handler as a click does.
    for (QCheckBox* c : {CheckBox3, CheckBox4})
        connect(c, &QCheckBox::toggled, this, [this] { ui::runGuarded([this] { CheckBox3Click(); }); });
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this] { ui::runGuarded([this] { ComboBox1Change(); }); });
    connect(CheckBox6, &QCheckBox::toggled, this, [this] { ui::runGuarded([this] { CheckBox6Click(); }); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(u"PopupMenu1"_s);
    const auto action = [this](const QString& name, const QString& text, Qt::Key key, void (TIzvestajMavoF::*handler)()) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setShortcut(QKeySequence(key));
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [this, handler] { ui::runGuarded([this, handler] { (this->*handler)(); }); });
        return a;
    };
    OPJ = action(u"OPJ"_s, u"Promena statusa naknade (OPJ obrazac) - unos u PIO obrazac"_s, Qt::Key_F2,
                 &TIzvestajMavoF::OPJExecute);
    OPJBrisi = action(u"OPJBrisi"_s, u"Promena statusa naknade (OPJ obrazac) - brisanje iz PIO obrasca"_s, Qt::Key_F3,
                      &TIzvestajMavoF::OPJBrisiExecute);
    OPJSvi = action(u"OPJSvi"_s, u"Promena statusa naknade (OPJ obrazac) -  unos svih naknade sa ekrana u OPJ obrazac"_s,
                    Qt::Key_F11, &TIzvestajMavoF::OPJSviExecute);
    PopupMenu1->addAction(OPJ);
    PopupMenu1->addAction(OPJBrisi);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(OPJSvi);
}

void TIzvestajMavoF::attachOpjMenu()
{
    if (DBGrid3->contextMenuPolicy() == Qt::CustomContextMenu)
        return;
    DBGrid3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGrid3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(DBGrid3->viewport()->mapToGlobal(at)); });
    // The keys act where the menu does: on the line grid.
    DBGrid3->addActions({OPJ, OPJBrisi, OPJSvi});
}

QString TIzvestajMavoF::opjLinesCondition() const
{
    // The kind is the entry's own and the month and date the window's, so
    // the condition holds no typed text.
    QString condition = u"vrstaNaknade='"_s + QString(CompensationKind).remove(u'\'') + u"' and obr=1"_s;
    const bool manual = CheckBox6->isChecked();
    if (CheckBox4->isChecked())
        return condition + (manual ? u" and MescOPJ="_s : u" and mesecObr="_s)
            + QString::number(ComboBox1->currentIndex() + 1);
    return condition + (manual ? u" and DatumOPJ='"_s : u" and DatumObracuna='"_s)
        + DateTimePicker2->date().toString(u"yyyy-MM-dd"_s) + u'\'';
}

void TIzvestajMavoF::DateTimePicker1Change()
{
    if (!periodList_)
        return;
    const QString kind = u"vrstaNaknade='"_s + QString(CompensationKind).remove(u'\'') + u'\'';
    if (kPeriodRecapTitles.contains(title_)) {
        // The lines of the period the boxes choose.
        const CompensationPeriod period{DateTimePicker1->date(), DateTimePicker2->date(), CheckBox3->isChecked(),
                                        CheckBox4->isChecked()};
        const QString rows = CompensationRowFilter(period);
        periodList_->setFilter(kind + CompensationPeriodCondition(period)
                               + (rows.isEmpty() ? QString() : u" and "_s + rows));
    } else if (kTreasuryRecapTitles.contains(title_)) {
        // The calculations of the period, by calculation date.
        periodList_->setFilter(kind + u" and obr=1"_s
                               + CompensationPeriodCondition({DateTimePicker1->date(), DateTimePicker2->date(), false,
                                                              true}));
    } else if (opjWindow() && !CheckBox4->isChecked()) {
        periodList_->setFilter(opjLinesCondition());
    }
}

void TIzvestajMavoF::CheckBox3Click()
{
    if (kPeriodRecapTitles.contains(title_)) {
        CompensationPeriod period{DateTimePicker1->date(), DateTimePicker2->date(), CheckBox3->isChecked(),
                                  CheckBox4->isChecked()};
        // Neither box: the user is told and "obračuni" is ticked again,
        // which runs this handler with the calculations.
        if (ApplyCompensationPeriodBoxes(period)) {
            CheckBox4->setChecked(true);
            return;
        }
        DateTimePicker1Change();
        return;
    }
    if (!opjWindow())
        return;
    const bool monthly = CheckBox4->isChecked();
    DateTimePicker2->setVisible(!monthly);
    Label5->setVisible(!monthly);
    Label7->setVisible(monthly);
    ComboBox1->setVisible(monthly);
    if (monthly) {
        ComboBox1Change();
        return;
    }
    Label5->setText(u"datum obračuna:"_s);
    DateTimePicker1Change();
}

void TIzvestajMavoF::ComboBox1Change()
{
    // The month is the window's only while it is shown.
    if (!opjWindow() || !periodList_ || !CheckBox4->isChecked())
        return;
    periodList_->setFilter(opjLinesCondition());
}

void TIzvestajMavoF::CheckBox6Click()
{
    if (!opjWindow() || !periodList_)
        return;
    periodList_->setFilter(opjLinesCondition());
}

void TIzvestajMavoF::markOpj(bool everyLine)
{
    if (!opjWindow() || !periodList_)
        return;
    QList<qint64> lines;
    if (everyLine) {
        // Every line the window lists, also those not fetched yet.
        for (const auto& row : podaci_->budzet.query(u"select Record from naknadestavke where "_s + opjLinesCondition()
                                                     + u" order by Record"_s)
                                   .rows)
            lines << row[0].toLongLong();
    } else {
        lines = state().chosenRows;
    }
    if (lines.isEmpty())
        return;
    shell::TOdDoF dialog(this);
    const QDate today = podaci_->clock ? podaci_->clock().date() : QDate::currentDate();
    const std::optional<QDate> date = AskOpjDate(dialog, today);
    if (!date)
        return;
    MarkOpjLines(podaci_->budzet, lines, *date);
    periodList_->refresh();
}

void TIzvestajMavoF::OPJExecute()
{
    markOpj(false);
}

void TIzvestajMavoF::OPJSviExecute()
{
    markOpj(true);
}

void TIzvestajMavoF::OPJBrisiExecute()
{
    if (!opjWindow() || !periodList_)
        return;
    const QList<qint64> lines = state().chosenRows;
    if (lines.isEmpty())
        return;
    UnmarkOpjLines(podaci_->budzet, lines);
    periodList_->refresh();
}

} // namespace collective
