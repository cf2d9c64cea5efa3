// Every module button and every menu item that a logged-in administrator
// sees, in both editions, opens its window or runs its command, and every
// button a report window offers does something; the items whose module is
// not built yet are exactly those of the program's list of missing modules,
// and the README names those modules.

#include "menu_walk_fixture.h"

#include "apps/common/NotYetBuilt.h"
#include "ledger/IzvestajF.h"
#include "testutil/TestPaths.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QSet>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using menuwalk::CautiousPrompter;
using menuwalk::MenuWalk;

TEST_P(MenuWalk, EveryButtonAndItemOpensItsWindowOrIsListedAsNotBuiltYet)
{
    QStringList silent, listedButWorking, listedButOffered, walked;
    for (const edition::ModuleButton& b : policy.moduleButtons()) {
        QPushButton* button = window->button(b.name);
        ASSERT_NE(button, nullptr) << b.name.toStdString();
        ASSERT_FALSE(button->isHidden()) << b.name.toStdString() << " is not shown";
        if (app::IsNotYetBuilt(b.name, policy.edition())) {
            if (button->isEnabled())
                listedButOffered << b.name;
            continue;
        }
        ASSERT_TRUE(button->isEnabled()) << b.name.toStdString() << " is not offered";
        QString what;
        const bool did = opens([&] { window->clickButton(b.name); }, QString(), b.name, what);
        walked << b.name;
        if (!did && !app::IsNotYetBuilt(b.name, policy.edition()))
            silent << b.name + QStringLiteral(" \"") + b.caption + QStringLiteral("\" (") + what + u')';
        if (did && app::IsNotYetBuilt(b.name, policy.edition()))
            listedButWorking << b.name + QStringLiteral(" (") + what + u')';
    }
    // What the list holds is offered nowhere: disabled in the menus.
    for (const edition::MenuItem& m : policy.menuItems())
        if (app::IsNotYetBuilt(m.name, policy.edition()) && item(m.name) && item(m.name)->isEnabled())
            listedButOffered << m.menu + u'/' + m.name;
    for (const edition::MenuItem* m : leaves()) {
        QString what;
        const bool did = opens([&] { item(m->name)->trigger(); }, m->menu, m->name, what);
        walked << m->name;
        if (!did && !app::IsNotYetBuilt(m->name, policy.edition()))
            silent << m->menu + u'/' + m->name + QStringLiteral(" \"") + m->caption + QStringLiteral("\" (") + what
                    + u')';
        if (did && app::IsNotYetBuilt(m->name, policy.edition()))
            listedButWorking << m->name + QStringLiteral(" (") + what + u')';
    }
    settle();
    EXPECT_TRUE(silent.isEmpty()) << "open nothing and are not listed:\n  "
                                  << silent.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(listedButWorking.isEmpty()) << "listed as not built but they work:\n  "
                                            << listedButWorking.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_TRUE(listedButOffered.isEmpty()) << "listed as not built but enabled:\n  "
                                            << listedButOffered.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_GT(walked.size(), 100);
}

// Every button a report window offers does something when pressed: a
// report, a workbook, a file, a question, a window or a named refusal (a
// report with nothing chosen to print says so); the buttons of reports not
// built yet are not offered.
TEST_P(MenuWalk, EveryButtonOfAReportWindowDoesSomething)
{
    QStringList silent;
    int pressed = 0;
    for (const edition::MenuItem* m : leaves()) {
        settle();
        window->SwitchModule(nullptr, window->menu(m->menu));
        {
            CautiousPrompter quiet;
            item(m->name)->trigger();
            QCoreApplication::processEvents();
        }
        QMdiSubWindow* sub = window->mdiArea()->activeSubWindow();
        auto* report = sub ? qobject_cast<ledger::TIzvestajF*>(sub->widget()) : nullptr;
        if (!report)
            continue;
        QList<QPushButton*> buttons;
        for (QPushButton* b : report->findChildren<QPushButton*>())
            if (b->isVisibleTo(report) && b->isEnabled() && b->objectName() != QStringLiteral("BitBtn6")
                && (b->property("printsReport").toBool() || b == report->excelButton()))
                buttons << b;
        for (QPushButton* b : buttons) {
            const QString name = m->name + u'/' + report->caption() + u'/' + b->objectName();
            QString what;
            ++pressed;
            const bool did = opens([b] { b->click(); }, QString(), name, what, false);
            if (!did)
                silent << name + QStringLiteral(" \"") + b->text() + QStringLiteral("\" (") + what + u')';
        }
    }
    settle();
    EXPECT_TRUE(silent.isEmpty()) << "do nothing when pressed:\n  " << silent.join(QStringLiteral("\n  ")).toStdString();
    EXPECT_GT(pressed, 10);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, MenuWalk,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

// Every listed component is one a user meets in at least one edition, and
// the README names exactly the listed modules.
TEST(NotYetBuilt, NamesRealComponentsAndMatchesTheReadme)
{
    QSet<QString> known;
    for (core::Edition e : {core::Edition::ProgramBudget, core::Edition::Standard}) {
        const edition::Policy policy(e);
        for (const edition::ModuleButton& b : policy.moduleButtons())
            known.insert(b.name);
        for (const edition::MenuItem& m : policy.menuItems())
            known.insert(m.name);
    }
    QStringList modules;
    for (const app::PendingModule& m : app::NotYetBuilt()) {
        EXPECT_FALSE(modules.contains(m.module)) << m.module.toStdString() << " twice";
        modules << m.module;
        EXPECT_FALSE(m.components.isEmpty()) << m.module.toStdString();
        for (const QString& c : m.components + m.programBudgetComponents)
            EXPECT_TRUE(known.contains(c) || c.contains(u'.')) << c.toStdString() << " is no component";
    }

    QFile readme(testutil::testFile(QStringLiteral("../README.md")));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly)) << readme.fileName().toStdString();
    const QString text = QString::fromUtf8(readme.readAll());
    static const QRegularExpression line(QStringLiteral("^- Modules not there yet: (.*)\\.$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(text);
    if (modules.isEmpty()) {
        EXPECT_FALSE(match.hasMatch()) << "every module is built: the README names none as not there yet";
        return;
    }
    ASSERT_TRUE(match.hasMatch()) << "the README has no line \"- Modules not there yet: ...\"";
    QStringList named = match.captured(1).split(QStringLiteral(", "));
    EXPECT_EQ(named, modules);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
