#pragma once

// A salary-principle configuration or a bonus kind entered through its code
// list, and a run of it in "Status obračuna", as the tests that follow runs
// to their payment make them. Header-only; its users link the program.

#include "collective/runs/CollectiveRunWindow.h"
#include "contracts/CollectiveCommands.h"
#include "platform/db/Connection.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/CodeListRows.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace testutil {

/// Whom a configuration pays: its taxes and contributions and its
/// deduction, by their codes in the recipients' list.
struct RunPayees {
    QString taxes, deduction;
};

/// A configuration of the salary principle ("tabPlateKonf") or a bonus kind
/// ("tabStimulacijaKonf") added to its list of `podaci`: named `name`, the
/// tax and the six contribution rates `rates`, on account 423591 (416111
/// for bonuses) of program activity `activity`, paid from source "01" and
/// revenue 791111, its "Konta" the accounts of a new configuration with
/// "Odbitak:" `deductionAccount` (its employer's contributions on accounts
/// of their own); its code.
inline QString AddRunConfiguration(shell::TPodaciF& podaci, const QString& list, const QString& name,
                                   const std::vector<double>& rates, const QString& deductionAccount,
                                   const RunPayees& payees, const QString& activity)
{
    const bool bonus = list == QStringLiteral("tabStimulacijaKonf");
    std::vector<std::pair<QString, QVariant>> v{
        {QStringLiteral("Naziv"), name},
        {QStringLiteral("strUgVrste_IKSifra"), QStringLiteral("IK1")},
        {QStringLiteral("strUgVrste_OveravaSifra"), QStringLiteral("OV")},
        {QStringLiteral("strUgVrste_OdobravaSifra"), QStringLiteral("OD")},
        {QStringLiteral("strUgVrste_EKSifra"), bonus ? QStringLiteral("416111") : QStringLiteral("423591")},
        {QStringLiteral("strUgVrste_PEKSifra"), QStringLiteral("01")},
        {QStringLiteral("strUgVrste_IzFSifra"), QStringLiteral("01")},
        {QStringLiteral("strUgVrste_PIFSifra"), QStringLiteral("0")},
        {QStringLiteral("strUgVrste_EK7Sifra"), QStringLiteral("791111")},
        {QStringLiteral("strUgVrste_SifPlSifra"), QStringLiteral("240")},
        {QStringLiteral("strPASifra"), activity},
        {QStringLiteral("strUgVrste_BrUgovora"), QStringLiteral("B-1")},
        {QStringLiteral("dblNajvisaOsn"), 500000},
        {QStringLiteral("blnPlateMereVlade"), bonus ? 0 : 1},
        {QStringLiteral("strRacunOdbitak"), payees.deduction},
        {QStringLiteral("strKontoNeto"), QStringLiteral("237311")},
        {QStringLiteral("strKontoOdbitak"), deductionAccount},
        {QStringLiteral("strKontoPorez"), QStringLiteral("237411")},
        {QStringLiteral("strKontoPIOZap"), QStringLiteral("237511")},
        {QStringLiteral("strKontoZdrZap"), QStringLiteral("237611")},
        {QStringLiteral("strKontoNezapZap"), QStringLiteral("237711")},
        {QStringLiteral("strKontoPIOPosl"), QStringLiteral("237512")},
        {QStringLiteral("strKontoZdrPosl"), QStringLiteral("237612")},
        {QStringLiteral("strKontoNezapPosl"), QStringLiteral("237712")}};
    const QStringList rateColumns{QStringLiteral("dblStopaPorez"),    QStringLiteral("dblStopaPIOZap"),
                                  QStringLiteral("dblStopaZdrZap"),   QStringLiteral("dblStopaNezapZap"),
                                  QStringLiteral("dblStopaPIOPosl"),  QStringLiteral("dblStopaZdrPosl"),
                                  QStringLiteral("dblStopaNezapPosl")};
    for (qsizetype i = 0; i < rateColumns.size(); ++i)
        v.emplace_back(rateColumns[i], rates[static_cast<size_t>(i)]);
    for (const char* payee : {"strRacunPorez", "strRacunPIOZap", "strRacunZdrZap", "strRacunNezapZap",
                              "strRacunPIOPosl", "strRacunZdrPosl", "strRacunNezapPosl"})
        v.emplace_back(QString::fromLatin1(payee), payees.taxes);
    return AddCodeListRow(podaci, list, v);
}

/// The employee `employee` (its record in "Zaposleni") assigned to the bonus
/// kind `kind` under contract "S-7" for `amount` with `withheld` kept back,
/// through the kind's grid of employees.
inline void AssignToBonusKind(shell::TPodaciF& podaci, const QString& kind, qint64 employee, double amount,
                              double withheld)
{
    db::Dataset& kinds = codelists::OpenCodeList(podaci, QStringLiteral("tabStimulacijaKonf"));
    ASSERT_TRUE(kinds.locate(QStringLiteral("Sifra"), kind));
    db::Dataset& bonuses = *podaci.dataset(QStringLiteral("tabStimulacijaZap"));
    if (!bonuses.active())
        bonuses.open();
    bonuses.append();
    bonuses.field(QStringLiteral("idZaposleni")).setValue(employee);
    bonuses.field(QStringLiteral("ugovor")).setValue(QStringLiteral("S-7"));
    bonuses.field(QStringLiteral("iznos")).setValue(amount);
    bonuses.field(QStringLiteral("odbitak")).setValue(withheld);
    bonuses.post();
}

/// The run of `kind` of configuration `code` in "Status obračuna", dated 10
/// March 2024 and paid on 15 March, answering as many messages as
/// `messages`; the texts of those shown are added to `shown`. Answers the
/// key and the number of the calculation it made, read on `reader`
/// (`Kor1God2024`).
inline std::pair<qint64, qint64> RunInStatusWindow(shell::TPodaciF& podaci, core::Edition edition,
                                                   contracts::CollectiveKind kind, const QString& code,
                                                   db::Connection& reader, int messages = 0,
                                                   QStringList* shown = nullptr)
{
    ui::ScriptedPrompter p;
    for (int i = 0; i < messages; ++i)
        p.expectMessage();
    collective::TfrmBrenvik_UgZbirni form(podaci, edition);
    EXPECT_TRUE(form.Run(kind, {code, QDate(2024, 3, 10), QDate(2024, 3, 15), 3}));
    EXPECT_EQ(p.problems(), "");
    if (shown)
        for (const ui::Prompt& prompt : p.prompts)
            *shown << prompt.text;
    const db::ResultSet rs = reader.query(
        QStringLiteral("select Record, BrojObracuna from Kor1God2024.ugovorigl order by Record desc limit 1"));
    return {rs.rows.front()[0].toLongLong(), rs.rows.front()[1].toLongLong()};
}

} // namespace testutil
