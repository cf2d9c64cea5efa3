#include "payroll/ForeignPayWindow.h"

#include "codelists/CodeListCommands.h"
#include "contracts/ContractCalculationData.h"
#include "contracts/ContractPageCommands.h"
#include "contracts/PostingTabs.h"
#include "edition/EditionPolicy.h"
#include "payroll/ForeignPayDeletion.h"
#include "payroll/ForeignPayLineSave.h"
#include "payroll/NumberedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace payroll {

using namespace Qt::StringLiterals;
using contracts::TUnosAutoriF;

namespace {

const QString kHeaders = u"tabDevZarZagl"_s;
const QString kLines = u"tabDevZarStavke"_s;
const QString kRequests = u"qDevZarZahtevi"_s;
const QString kCalculationPostings = u"qDevZarKnjObr"_s;
const QString kPaymentPostings = u"qDevZarKnjPl"_s;

QString unfilled(const QString& field)
{
    return u"Nije pravilno popunjeno polje <"_s + field + u">.\r\nOperacija otkazana."_s;
}

ForeignPayOutputContext outputContext(shell::TPodaciF& podaci, bool standard)
{
    ForeignPayOutputContext c;
    c.year = podaci.session().ActiveYear;
    c.firm = contracts::ReadFirmCodes(podaci);
    c.standardEdition = standard;
    return c;
}

qint64 recordOf(const db::Dataset& d)
{
    return d.field(u"Record"_s).asString().toLongLong();
}

// The line's save: the statement and the line's calculation with the
// calculation's outputs are one unit, begun before the statement (the
// calculation's row locked, its flags checked) and committed after it.
struct LineSave {
    std::unique_ptr<db::Transaction> unit;
    bool inserting = false;
};

void createDatasets(shell::TPodaciF& podaci, bool standard)
{
    if (podaci.dataset(kHeaders))
        return;
    shell::TPodaciF* p = &podaci;
    auto& headers = podaci.createDataset<db::TableDataset>(podaci.budzet, kHeaders, u"devzar_zagl"_s);
    podaci.InstallCommitConvention(headers);
    NumberNewRows(podaci, headers, u"intBrojObracuna"_s, QString(), [p](db::Dataset& d) {
        d.field(u"strPriprema"_s).setValue(p->session().UserFullName);
        d.field(u"strDK"_s).setValue(contracts::ReadFirmCodes(*p).directUser);
        for (const char* flag : {"blnZahtevi", "blnNalogZaPlacanje", "blnKnjObr", "blnKnjPlac"})
            d.field(QLatin1StringView(flag)).setValue(0);
    });

    auto& lines = podaci.createDataset<db::TableDataset>(podaci.budzet, kLines, u"devzar_stavke"_s);
    lines.setMaster(&headers, u"RecGla"_s, u"Record"_s);
    podaci.InstallCommitConvention(lines);
    lines.afterInsert = [](db::Dataset& d) { d.field(u"blnDevZar"_s).setValue(0); };
    auto save = std::make_shared<LineSave>();
    lines.beforePost = [p, save](db::Dataset& d) {
        save->unit.reset();
        save->inserting = d.state() == db::Dataset::State::Insert;
        p->ConventionBeforePost(d);
        auto unit = std::make_unique<db::Transaction>(p->budzet);
        LockOpenForeignPayCalculation(p->budzet, d.field(u"RecGla"_s).asString().toLongLong(), "Operacija otkazana.");
        save->unit = std::move(unit);
    };
    lines.postError = [save](db::Dataset&) { save->unit.reset(); };
    lines.afterPost = [p, save, standard](db::Dataset& d) {
        std::unique_ptr<db::Transaction> unit = std::move(save->unit);
        const qint64 line = recordOf(d);
        CalculateForeignPayLineRow(p->budzet, line, save->inserting, outputContext(*p, standard));
        if (unit)
            unit->commit();
        else
            p->budzet.commit();
        d.refreshRow(line);
    };
    lines.afterCancel = [p, save](db::Dataset& d) {
        save->unit.reset();
        p->ConventionAfterCancel(d);
    };
    lines.beforeDelete = [p, standard](db::Dataset& d) {
        DeleteForeignPayLine(p->budzet, recordOf(d), outputContext(*p, standard));
    };

    const auto head = [](const QString& label) {
        return u"select brojzahteva, datumisplate, iznos, '"_s + label + u"' as vrsta from"_s;
    };
    const auto requestsOf = [](const char* table) {
        return QLatin1StringView(table) + u" where vrstadod='devzar' and recfindod=:intBrojObracuna"_s;
    };
    const QString columns = u"select g.brojknjizenja, g.datum, g.broj, %1s.sifrakonta, s.dug, s.potrazivanje, s.opis,"
                            " s.sifproj, g.recfindod"_s;
    db::QueryDataset* made[] = {
        &podaci.createDataset<db::QueryDataset>(
            podaci.budzet, kRequests,
            QStringList{head(u"sa preuzetom obavezom"_s), requestsOf("priloggla"), u"union"_s,
                        head(u"bez preuzete obaveze"_s), requestsOf("priloggla1"), u"union"_s,
                        head(u"zahtev za preuzimanje obaveze"_s), requestsOf("priloggla5")}),
        &podaci.createDataset<db::QueryDataset>(
            podaci.budzet, kCalculationPostings,
            QStringList{columns.arg(QString()), u"from finglava g, finstavke s"_s, u"where g.record=s.recgla"_s,
                        u"and g.vrstadod='devzarObr' and g.recfindod=:intBrojObracuna"_s, u"order by s.sifrakonta"_s}),
        &podaci.createDataset<db::QueryDataset>(
            podaci.budzet, kPaymentPostings,
            QStringList{columns.arg(u"g.opis as opisG, "_s), u"from finglava g, finstavke s"_s,
                        u"where g.record=s.recgla"_s, u"and g.vrstadod='devzarPl' and g.recfindod=:intBrojObracuna"_s,
                        u"order by g.brojknjizenja, s.record"_s}),
    };
    for (db::QueryDataset* q : made) {
        q->readOnly = true;
        q->setMaster(&headers);
    }
}

} // namespace

QStringList ForeignPayHeaderProblems(const QString& param, const QString& date, const QString& month,
                                     const QString& indirectUser, const QString& functionalClass,
                                     const QString& verifier, const QString& approver)
{
    QStringList problems;
    static const QRegularExpression whole(u"^-?[0-9]+$"_s);
    if (param.trimmed().isEmpty())
        problems << unfilled(u"Param"_s);
    else if (!whole.match(param.trimmed()).hasMatch())
        return {u"Polje [Param] mora biti broj."_s};
    const std::pair<const QString*, const char*> checks[] = {
        {&date, "Datum"}, {&month, "Mesec"}, {&indirectUser, "Sifra indirektnog korisnika"},
        {&functionalClass, "Sifra funkcionalne klasifikacije"}, {&verifier, "Overava"}, {&approver, "Odobrava"}};
    for (const auto& [text, name] : checks)
        if (text->trimmed().isEmpty()) {
            problems << unfilled(QString::fromUtf8(name));
            break;
        }
    return problems;
}

QString ForeignPayLineProblem(const QString& employeeName, const QString& source, const QString& revenueAccount,
                              const QString& subCode, const QString& project, const QString& paymentCode)
{
    const std::pair<const QString*, const char*> checks[] = {
        {&employeeName, "Ime i prezime"}, {&source, "Sifra izora finansiranja"},
        {&revenueAccount, "Konto prihoda"}, {&subCode, "Podsifra izvora finansiranja"},
        {&project, "Sifra projekta"}, {&paymentCode, "Šifra plaćanja"}};
    for (const auto& [text, name] : checks)
        if (text->trimmed().isEmpty() || text->trimmed() == u"()"_s)
            return unfilled(QString::fromUtf8(name));
    return {};
}

// --- the page ------------------------------------------------------------------------

TfraBK_DevZarStavke::TfraBK_DevZarStavke(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"fraBK_DevZarStavke1"_s);
    auto* layout = new QVBoxLayout(this);
    auto* headerGroup = new QGroupBox(this);
    headerBox = headerGroup;
    auto* h = new QGridLayout(headerGroup);
    const QString prefix = u"fraBK_DevZarStavke1_"_s;
    const std::pair<const char*, const char*> headerFields[] = {
        {"Broj obracuna:", "intBrojObracuna"}, {"Datum obracuna:", "datDatum"},
        {"Sifra indirektnog korisnika budzeta:", "strIK"}, {"Sifra funkcionalne klasifikacije:", "strFK"},
        {"Overava:", "strOveravaSifra"}, {"Odobrava:", "strOdobravaSifra"}, {"Param:", "strParam"}};
    int row = 0;
    for (const auto& [caption, field] : headerFields) {
        headerEdits_ << contracts::AddFieldEdit(h, row, 0, QString::fromUtf8(caption), QString::fromLatin1(field),
                                                {}, 0, prefix)
                            .first;
        addPicker(h, row++, QString::fromLatin1(field));
    }
    edit(u"intBrojObracuna"_s)->setFieldReadOnly(true);
    h->addWidget(new QLabel(u"Mesec:"_s, headerGroup), row, 0);
    ComboBox1 = new QComboBox(headerGroup);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->addItems({u"januar"_s, u"februar"_s, u"mart"_s, u"april"_s, u"maj"_s, u"jun"_s, u"jul"_s,
                         u"avgust"_s, u"septembar"_s, u"oktobar"_s, u"novembar"_s, u"decembar"_s});
    h->addWidget(ComboBox1, row++, 1);
    headerAccept = new QPushButton(u"Prihvati"_s, headerGroup);
    headerCancel = new QPushButton(u"Odustani"_s, headerGroup);
    h->addWidget(headerAccept, row, 0);
    h->addWidget(headerCancel, row, 1);
    layout->addWidget(headerGroup);

    auto* lineGroup = new QGroupBox(this);
    lineBox = lineGroup;
    auto* l = new QGridLayout(lineGroup);
    row = 0;
    lineEdits_ << contracts::AddFieldEdit(l, row, 0, u"Ime i prezime:"_s, u"strZap_Sifra"_s, {}, 0, prefix).first;
    addPicker(l, row, u"strZap_Sifra"_s);
    editZaposleni = new QLineEdit(lineGroup);
    editZaposleni->setObjectName(u"editZaposleni"_s);
    editZaposleni->setReadOnly(true);
    editZaposleni->setFocusPolicy(Qt::NoFocus);
    l->addWidget(editZaposleni, row++, 2);
    const std::pair<const char*, const char*> lineFields[] = {
        {"Sifra izvora finansiranja:", "strIzF"}, {"Konto prihoda:", "strKonto7"},
        {"Podsifra izvora finansiranja:", "strPIF"}, {"Sifra projekta:", "strSP"},
        {"Šifra plaćanja:", "strSifraPlacanja"}, {"Svrha plaćanja:", "strSvrhaPlacanja"},
        {"Opis obračuna:", "strBrojUgovora"}};
    for (const auto& [caption, field] : lineFields) {
        lineEdits_ << contracts::AddFieldEdit(l, row, 0, QString::fromUtf8(caption), QString::fromLatin1(field), {},
                                              0, prefix)
                          .first;
        addPicker(l, row++, QString::fromLatin1(field));
    }
    // The line's tax and contributions, read-only in red.
    const std::pair<const char*, const char*> amounts[] = {
        {"Porez:", "dblPorezDin"}, {"PIO (zaposleni):", "dblPIODin_Z"}, {"ZO (zaposleni):", "dblZODin_Z"},
        {"Nez (zaposleni):", "dblNezDin_Z"}, {"PIO (poslodavac):", "dblPIODin_P"}, {"ZO (poslodavac):", "dblZODin_P"},
        {"Nez (poslodavac):", "dblNezDin_P"}};
    for (const auto& [caption, field] : amounts) {
        ui::DbLineEdit* e =
            contracts::AddFieldEdit(l, row++, 0, QString::fromUtf8(caption), QString::fromLatin1(field), {}, 0, prefix)
                .first;
        e->setFieldReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(u"color: rgb(255, 0, 0);"_s);
        lineEdits_ << e;
    }
    auto* buttons = new QHBoxLayout;
    lineNew = new QPushButton(u"Novi"_s, lineGroup);
    lineDelete = new QPushButton(u"Obrisi"_s, lineGroup);
    lineAccept = new QPushButton(u"Prihvati"_s, lineGroup);
    lineCancel = new QPushButton(u"Odustani"_s, lineGroup);
    lineBack = new QPushButton(u"Povratak"_s, lineGroup);
    for (QPushButton* b : {lineNew, lineDelete, lineAccept, lineCancel, lineBack})
        buttons->addWidget(b);
    l->addLayout(buttons, row, 0, 1, 3);
    layout->addWidget(lineGroup);
    layout->addStretch();
}

const QList<std::pair<QString, QString>>& TfraBK_DevZarStavke::PickerButtons()
{
    static const QList<std::pair<QString, QString>> buttons = {
        {u"strIK"_s, u"SpeedButton1"_s},           {u"strFK"_s, u"SpeedButton2"_s},
        {u"strOveravaSifra"_s, u"SpeedButton7"_s}, {u"strOdobravaSifra"_s, u"SpeedButton8"_s},
        {u"strZap_Sifra"_s, u"buttonZaposleni"_s}, {u"strPIF"_s, u"SpeedButton5"_s},
        {u"strKonto7"_s, u"SpeedButton9"_s},       {u"strSP"_s, u"SpeedButton6"_s},
        {u"strSifraPlacanja"_s, u"SpeedButton10"_s}, {u"strSvrhaPlacanja"_s, u"SpeedButton11"_s}};
    return buttons;
}

void TfraBK_DevZarStavke::addPicker(QGridLayout* grid, int row, const QString& field)
{
    for (const auto& [f, name] : PickerButtons()) {
        if (f != field)
            continue;
        auto* b = new QPushButton(u"..."_s, grid->parentWidget());
        b->setObjectName(name);
        b->setFixedWidth(26);
        b->setToolTip(u"Izbor iz šifarnika"_s);
        grid->addWidget(b, row, 3);
        pickers_.insert(field, b);
    }
}

ui::DbLineEdit* TfraBK_DevZarStavke::edit(const QString& field) const
{
    for (const QList<ui::DbLineEdit*>* list : {&headerEdits_, &lineEdits_})
        for (ui::DbLineEdit* e : *list)
            if (e->dataField() == field)
                return e;
    return nullptr;
}

void TfraBK_DevZarStavke::bind(db::Dataset* header, db::Dataset* lines)
{
    for (ui::DbLineEdit* e : headerEdits_)
        e->setDataSource(header);
    for (ui::DbLineEdit* e : lineEdits_)
        e->setDataSource(lines);
}

void TfraBK_DevZarStavke::showEmployeeName(const QString& name)
{
    editZaposleni->setText(name);
}

// --- the mode ------------------------------------------------------------------------

QWidget* ForeignPayMode::createPage(TUnosAutoriF& form)
{
    frame_ = new TfraBK_DevZarStavke;
    wireEntryButtons(form, *frame_);
    TUnosAutoriF* f = &form;
    for (const auto& button : TfraBK_DevZarStavke::PickerButtons()) {
        const QString field = button.first;
        QObject::connect(frame_->picker(field), &QPushButton::clicked, f,
                         [this, f, field] { ui::runGuarded([this, f, field] { Pick(*f, field); }); });
    }
    return frame_;
}

void ForeignPayMode::configure(TUnosAutoriF& form)
{
    shell::TPodaciF& podaci = form.podaci();
    createDatasets(podaci, standard_);
    db::Dataset* headers = podaci.dataset(kHeaders);
    db::Dataset* lines = podaci.dataset(kLines);
    podaci.RefreshIfChanged(*headers);
    podaci.RefreshIfChanged(*lines);
    form.NotebookPolja->setCurrentWidget(form.page());
    form.setHeaderSource(headers);
    form.setLineSource(lines);
    frame_->bind(headers, lines);

    db::Dataset* requests = podaci.dataset(kRequests);
    db::Dataset* payments = podaci.dataset(kPaymentPostings);
    db::Dataset* postings = podaci.dataset(kCalculationPostings);
    for (db::Dataset* d : {requests, payments, postings}) {
        if (d->active())
            d->close();
        d->open();
    }
    form.Frame71->bind(requests, payments);
    form.CalculationPostings->bind(postings);
    contracts::ConnectPostingTabCommands(form);
    form.setPostingTabs(true);
    form.CalculationPostings->BitBtnKnjizenje->setText(u"Knjiženje zarade"_s);
    form.CalculationPostings->BitBtnOtknjizavanje->setText(u"Otknjižavanje zarade"_s);
    form.Frame71->BitBtnGenerisanje->setText(u"Generisanje zahteva na osnovu zarade"_s);
    form.Frame71->BitBtn7->setText(u"Knjiženje plaćanja zarade"_s);
    form.Frame71->BitBtn8->setText(u"Otknjižavanje plaćanja zarade"_s);
    form.PageControl1->setTabText(form.PageControl1->indexOf(form.TabSheet4), u"Obračun zarade"_s);

    if (!form.property("foreignPayFollows").toBool()) {
        form.setProperty("foreignPayFollows", true);
        TUnosAutoriF* f = &form;
        for (auto signal : {&db::Dataset::scrolled, &db::Dataset::recordChanged, &db::Dataset::rowsReset}) {
            QObject::connect(headers, signal, f, [this, f] { showMonth(*f); });
            QObject::connect(lines, signal, f, [this, f] { ui::runGuarded([this, f] { showEmployee(*f); }); });
        }
    }
    showMonth(form);
    showEmployee(form);

    form.comboFilter->clear();
    form.comboFilter->addItem(u"Broj obracuna"_s);
    form.comboFilter->setCurrentIndex(0);
    form.EnableHeaderEditing(false);
    form.EnableItemEditing(false);
    // New calculations come by the Insert key or the collective calculation.
    form.buttonNovi->setEnabled(false);
    form.buttonIzmeni->setEnabled(false);
    form.showListTab();
}

void ForeignPayMode::showMonth(TUnosAutoriF& form)
{
    const db::Dataset* headers = form.goreS();
    if (!headers || !headers->active() || headers->isEmpty())
        return;
    const int month = headers->field(u"intMesec"_s).asString().toInt();
    frame_->ComboBox1->setCurrentIndex(month >= 0 && month < 12 ? month : -1);
}

void ForeignPayMode::showEmployee(TUnosAutoriF& form)
{
    const db::Dataset* lines = form.UniverDS();
    const QString code = lines && lines->active() && !lines->isEmpty() ? lines->field(u"strZap_Sifra"_s).asString()
                                                                        : QString();
    if (code.isEmpty()) {
        frame_->showEmployeeName({});
        return;
    }
    const db::ResultSet rs = form.podaci().budzet.query(
        u"select coalesce(nullif(trim(concat(coalesce(Prezime, ''), ' ', coalesce(Ime, ''))), ''), Naziv, '')"
        " from zaposleni where status = 'stalno zaposlen' and Sifra = %1 order by Record limit 1"_s.arg(
            db::sql::text(code)));
    // A code of no employee shows " () ", which the line's check refuses.
    frame_->showEmployeeName(rs.empty() ? u" () "_s : rs.rows[0][0].toString());
}

void ForeignPayMode::Novi(TUnosAutoriF& form)
{
    db::Dataset* headers = form.goreS();
    if (!headers)
        return;
    form.EnableBrowseControls(false);
    form.EnableHeaderEditing(true);
    form.EnableItemEditing(false);
    form.showEntryTab();
    headers->append();
    frame_->edit(u"datDatum"_s)->setFocus();
}

void ForeignPayMode::Izmeni(TUnosAutoriF& form)
{
    db::Dataset* headers = form.goreS();
    if (!headers || headers->isEmpty())
        return;
    form.EnableBrowseControls(false);
    form.EnableHeaderEditing(true);
    form.EnableItemEditing(false);
    form.showEntryTab();
    headers->edit();
}

void ForeignPayMode::Obrisi(TUnosAutoriF& form)
{
    db::Dataset* headers = form.goreS();
    if (!headers || !headers->active() || headers->isEmpty()) {
        shell::ShowCodedMessage(2011, u"greska"_s, shell::CodedOk);
        return;
    }
    if (!contracts::ConfirmDeletion())
        return;
    if (DeleteForeignPayCalculation(form.podaci().budzet, recordOf(*headers)))
        headers->refresh();
}

void ForeignPayMode::FilterChanged(TUnosAutoriF& form, QObject*)
{
    db::Dataset* headers = form.goreS();
    if (!headers)
        return;
    const QString text = form.editFilter->text().trimmed();
    // Numbers are whole: a text that is none finds nothing.
    static const QRegularExpression number(u"^[0-9]{1,9}$"_s);
    headers->setFilter(text.isEmpty() ? QString()
                                      : u"(intBrojObracuna="_s + (number.match(text).hasMatch() ? text : u"-1"_s)
                                            + u')');
}

void ForeignPayMode::EnableBrowseControls(TUnosAutoriF& form, bool flag)
{
    form.gridMaster->setEnabled(flag);
    form.buttonObrisi->setEnabled(flag);
    form.navigator->setEnabled(flag);
}

void ForeignPayMode::EnableHeaderEditing(TUnosAutoriF&, bool flag)
{
    frame_->headerBox->setEnabled(flag);
}

void ForeignPayMode::EnableItemEditing(TUnosAutoriF&, bool flag)
{
    frame_->lineBox->setEnabled(flag);
}

void ForeignPayMode::MarkUnfinished(TUnosAutoriF&, bool header)
{
    if (header)
        contracts::MarkRed(frame_->headerAccept, frame_->headerCancel, true);
    else
        contracts::MarkRed(frame_->lineAccept, frame_->lineCancel, true);
}

void ForeignPayMode::setTopRows(TUnosAutoriF& form, bool enabled)
{
    for (QWidget* w : {static_cast<QWidget*>(form.comboFilter), static_cast<QWidget*>(form.ComboBox2),
                       static_cast<QWidget*>(form.editFilter), form.Panel1})
        w->setEnabled(enabled);
}

void ForeignPayMode::HeaderAccept(TUnosAutoriF& form)
{
    db::Dataset* headers = form.goreS();
    if (!headers)
        return;
    const auto text = [this](const char* field) { return frame_->edit(QString::fromLatin1(field))->text(); };
    const QStringList problems =
        ForeignPayHeaderProblems(text("strParam"), text("datDatum"), frame_->ComboBox1->currentText(), text("strIK"),
                                 text("strFK"), text("strOveravaSifra"), text("strOdobravaSifra"));
    for (const QString& problem : problems)
        ui::showMessage(problem);
    if (!problems.isEmpty() || !TUnosAutoriF::editing(headers))
        return;
    headers->field(u"intMesec"_s).setValue(frame_->ComboBox1->currentIndex());
    if (!shell::PostWithRecovery(*headers))
        return;
    contracts::MarkRed(frame_->headerAccept, frame_->headerCancel, false);
    form.showLinesGrid(form.UniverDS());
    if (form.UniverDS())
        form.UniverDS()->first();
    setTopRows(form, false);
    form.EnableBrowseControls(false);
    form.EnableHeaderEditing(false);
    form.EnableItemEditing(true);
}

void ForeignPayMode::HeaderCancel(TUnosAutoriF& form)
{
    if (db::Dataset* headers = form.goreS(); headers && TUnosAutoriF::editing(headers))
        headers->cancel();
    contracts::MarkRed(frame_->headerAccept, frame_->headerCancel, false);
    form.EnableBrowseControls(true);
    form.EnableHeaderEditing(false);
    form.EnableItemEditing(false);
}

void ForeignPayMode::LineNew(TUnosAutoriF& form)
{
    db::Dataset* lines = form.UniverDS();
    if (!lines)
        return;
    frame_->lineNew->setEnabled(false);
    frame_->edit(u"strZap_Sifra"_s)->setFocus();
    lines->append();
}

void ForeignPayMode::LineDelete(TUnosAutoriF& form)
{
    db::Dataset* lines = form.UniverDS();
    if (lines && lines->active() && !lines->isEmpty() && !TUnosAutoriF::editing(lines))
        lines->remove();
}

void ForeignPayMode::LineAccept(TUnosAutoriF& form)
{
    db::Dataset* lines = form.UniverDS();
    if (!lines)
        return;
    showEmployee(form);
    const auto text = [this](const char* field) { return frame_->edit(QString::fromLatin1(field))->text(); };
    const QString problem = ForeignPayLineProblem(frame_->editZaposleni->text(), text("strIzF"), text("strKonto7"),
                                                  text("strPIF"), text("strSP"), text("strSifraPlacanja"));
    if (!problem.isEmpty()) {
        ui::showMessage(problem);
        return;
    }
    contracts::PostLineEntry(form, {frame_->lineNew, frame_->lineAccept, frame_->lineCancel});
}

void ForeignPayMode::LineCancel(TUnosAutoriF& form)
{
    contracts::CancelLineEntry(form, {frame_->lineNew, frame_->lineAccept, frame_->lineCancel});
}

void ForeignPayMode::LineBack(TUnosAutoriF& form)
{
    if (TUnosAutoriF::editing(form.UniverDS())) {
        contracts::MarkRed(frame_->lineAccept, frame_->lineCancel, true);
        return;
    }
    form.EnableBrowseControls(true);
    form.EnableHeaderEditing(false);
    form.EnableItemEditing(false);
    form.showLinesGrid(nullptr);
    setTopRows(form, true);
}

// --- the command ---------------------------------------------------------------------

TUnosAutoriF* OpenForeignPayWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    ui::BusyCursor busy;
    codelists::PositionOnOwnDirectUser(podaci);
    const bool standard = window.policy().edition() == core::Edition::Standard;
    QMdiSubWindow* sub = window.OpenMdiChild(contracts::ForeignPayCaption(), [&] {
        return new TUnosAutoriF(podaci, window, std::make_unique<ForeignPayMode>(standard));
    });
    auto* form = sub ? qobject_cast<TUnosAutoriF*>(sub->widget()) : nullptr;
    if (!form)
        return nullptr;
    form->mode().configure(*form);
    return form;
}

void InstallForeignPayWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    if (window.menuItem(u"Generisanjeobracunadeviznihzarada1"_s))
        window.onMenuItem(u"Generisanjeobracunadeviznihzarada1"_s, ui::guarded([p, w] { OpenForeignPayWindow(*p, *w); }));
}

} // namespace payroll
