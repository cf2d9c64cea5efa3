/*
 * Draws a chart account and, in two steps to the right, the accounts paired with it.
 * ShowAccountScheme fills the two public account fields before exec(), because the first paint
 * already reads them. Each paint calls drawing(), which queries the pairings and returns
 * positioned labels, and paintEvent turns those into text and red strokes. InstallAccountScheme
 * stores ShowAccountScheme in the editor context of the data module.
 */
#include "ledger/ShemaF.h"

#include "codelists/EditorContext.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/CenterOnScreen.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

/// "konto (name)", the name cut to its first 25 characters.
QString accountText(const QString& account, const QString& name)
{
    return account + u" ("_s + name.left(25) + u')';
}

} // namespace

TShemaF::TShemaF(shell::TPodaciF& podaci, QWidget* parent) : QDialog(parent), podaci_(podaci)
{
    setObjectName(u"ShemaF"_s);
    setWindowTitle(u"Shema"_s);
    setFixedSize(582, 308);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);
    QFont f(u"Arial"_s);
    f.setPointSize(8);
    setFont(f);
}

std::vector<TShemaF::Label> TShemaF::drawing() const
{
    std::vector<Label> out;
    if (windowTitle() != u"Shema"_s)
        return out;
    db::Connection& budzet = podaci_.budzet;
    budzet.ensureConnected();
    // The condition goes into the SQL as it stands, so a caller must quote its values with db::sql
    // first.
    const auto pairs = [&budzet](const QString& where) {
        return budzet.query(u"select kz.konto, kz.opis from kontazatv kz, konta k where k.record=kz.recgla and "_s + where
                            + u" and kz.vrsta='2' order by kz.konto"_s);
    };
    const auto account = [&budzet](const QString& konto) {
        return budzet.query(u"select naziv, record from konta where konto="_s + db::sql::text(konto));
    };
    out.push_back({{10, 10}, u"Shema za konto rashoda "_s + ShemaAccount, true});
    out.push_back({{60, 45}, accountText(ShemaAccount, ShemaAccountName)});
    int x = 290;
    int y = 50;
    // An account in 5 or 6 has its closing label at the right of the first line, so its pairs
    // start lower at the left, the first at (60, 75). For other accounts the first pair stands at
    // (320, 45), on the account's own line.
    if (ShemaAccount.startsWith(u'5') || ShemaAccount.startsWith(u'6')) {
        out.push_back({{320, 45}, ShemaAccount.startsWith(u'5') ? u"599999"_s : u"699999"_s});
        x = 30;
        y = 80;
    }
    for (const auto& row : pairs(u"k.konto="_s + db::sql::text(ShemaAccount)).rows) {
        const QString paired = row[0].toString();
        const db::ResultSet own = account(paired);
        const QString name = own.empty() ? QString() : own.rows.front()[0].toString();
        out.push_back({{x + 30, y - 5}, accountText(paired, name)});
        int next = y;
        // A paired code that the chart lacks still prints, as "code ()", but has no record to look
        // up a second level with.
        if (!own.empty()) {
            // Several pairings of the paired account stand one under another.
            for (const auto& second : pairs(u"k.record="_s + db::sql::integer(own.rows.front()[1].toLongLong())).rows) {
                const db::ResultSet secondName = account(second[0].toString());
                out.push_back({{x + 290, next - 5},
                               accountText(second[0].toString(),
                                           secondName.empty() ? QString() : secondName.rows.front()[0].toString())});
                next += 20;
            }
        }
        // The next pair starts below the longest branch: from y = 80, three second-level labels
        // lead to 140, none or one to 100.
        y = std::max(y + 20, next);
    }
    return out;
}

void TShemaF::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    std::vector<Label> labels;
    // Qt does not support exceptions leaving an event handler, so a failed read has to end here.
    try {
        labels = drawing();
    } catch (const db::DbError&) {
        return; // nothing to draw; the opener reported what it could not read
    }
    QPainter painter(this);
    const QFontMetrics metrics(font());
    for (const Label& l : labels) {
        QFont f = font();
        f.setBold(l.heading);
        painter.setFont(f);
        // Label positions are top edges while drawText expects the baseline, hence the ascent.
        const int baseline = l.at.y() + metrics.ascent();
        if (!l.heading) {
            painter.setPen(Qt::red);
            painter.drawLine(l.at.x() - 30, l.at.y() + 5, l.at.x() - 10, l.at.y() + 5);
        }
        painter.setPen(Qt::black);
        painter.drawText(l.at.x(), baseline, l.text);
    }
}

void ShowAccountScheme(shell::TPodaciF& podaci, const QString& account, const QString& name)
{
    TShemaF scheme(podaci);
    scheme.ShemaAccount = account;
    scheme.ShemaAccountName = name;
    ui::centerOnScreen(&scheme);
    ui::prompter().modalForm(u"TShemaF"_s, [&scheme] { return scheme.exec(); });
}

void InstallAccountScheme(shell::TPodaciF& podaci)
{
    codelists::EditorContext::of(podaci).services.showAccountScheme = ShowAccountScheme;
}

} // namespace ledger
