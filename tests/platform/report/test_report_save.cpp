// Saving a laid-out report from its preview: the command "Snimi" of the
// preview's toolbar asks for a file through the save dialog and writes PDF,
// RTF, an Excel workbook or plain text by the chosen file's extension.

#include "platform/report/PageRenderer.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QAction>
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace report;
using namespace Qt::StringLiterals;

namespace {

QApplication& app()
{
    return testutil::widgetApp();
}

// The rows are static and filled once, so a second call in the same process lays out the same two
// rows instead of four. The definition holds only a pointer to them.
PageDocument smallReport()
{
    static MemoryDataSource rows({u"Sifra"_s, u"Naziv"_s});
    static bool filled = false;
    if (!filled) {
        rows.addRow({u"001"_s, u"Čačak"_s});
        rows.addRow({u"002"_s, u"Niš"_s});
        filled = true;
    }
    ReportDefinition def;
    def.title = u"Popis opština"_s;
    def.source = &rows;
    def.titleBand.height = 10;
    def.titleBand.addLabel({0, 0, 150, 8}, u"Popis opština"_s);
    def.detail.height = 6;
    def.detail.addField({0, 0, 20, 5}, u"Sifra"_s);
    def.detail.addField({25, 0, 80, 5}, u"Naziv"_s);
    return ReportLayoutEngine().run(def);
}

// A file that is missing or cannot be opened gives the same empty array as an empty file. Callers
// therefore compare with a text that is not empty, which fails in all these cases.
QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Triggers the toolbar action directly, with the preview never shown, and lets the scripted
// prompter answer the file dialog. Each file is then recognised by its first bytes.
TEST(ReportSave, ThePreviewsSaveCommandWritesTheChosenFormat)
{
    app();
    const PageDocument doc = smallReport();
    // The title band of 10 and two rows of 6 take 22 units, which fit on one page.
    ASSERT_EQ(doc.pageCount(), 1);
    // The dialog owns the action and the toolbar found below, so both pointers are valid only as
    // long as this one lives.
    std::unique_ptr<QPrintPreviewDialog> preview(createPreview(doc));
    auto* save = preview->findChild<QAction*>(u"SaveAction"_s);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(), u"Snimi"_s);
    QToolBar* bar = preview->findChild<QToolBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->actions().contains(save)) << "the command stands on the preview's toolbar";

    QTemporaryDir dir;
    // The chosen and the written name differ only in the last case, where the extension is added.
    // The upper-case name shows that the extension is matched without regard to case, and "PK" is
    // how a zip container such as xlsx starts.
    const struct {
        const char* chosen;
        const char* written; // the file that must exist afterwards
        QByteArray head;     // how the written file starts
    } cases[] = {
        {"opstine.rtf", "opstine.rtf", "{\\rtf1"},
        {"OPSTINE2.RTF", "OPSTINE2.RTF", "{\\rtf1"},
        {"opstine.pdf", "opstine.pdf", "%PDF"},
        {"opstine.xlsx", "opstine.xlsx", "PK"},
        {"opstine.txt", "opstine.txt", "Popis op"},
        {"opstine", "opstine.pdf", "%PDF"}, // no known extension: a PDF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // The last case writes opstine.pdf, which the third case has already left in the folder.
        // Without the removal the old file would satisfy the check even if nothing were saved.
        QFile::remove(dir.filePath(QString::fromLatin1(c.written)));
        // A new prompter for each case starts with an empty list of prompts, so exactly one is
        // expected below. The answer must be scripted before the action is triggered.
        ui::ScriptedPrompter p;
        p.expectFile(dir.filePath(QString::fromLatin1(c.chosen)));
        save->trigger();
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].kind, ui::Prompt::Kind::SaveFile);
        EXPECT_TRUE(p.prompts[0].filter.contains(u"*.rtf"_s));
        EXPECT_TRUE(contents(dir.filePath(QString::fromLatin1(c.written))).startsWith(c.head));
    }
    // The RTF holds the report's texts, not just a header.
    const QByteArray rtf = contents(dir.filePath(u"opstine.rtf"_s));
    // Only the ASCII part of the title is searched for, because the letter after it is not stored
    // as a plain byte in RTF.
    EXPECT_TRUE(rtf.contains("Popis op")) << rtf.left(200).toStdString();
    EXPECT_TRUE(rtf.contains("002"));
    // The plain text is decoded as UTF-8, so this also checks the encoding of the letters beyond
    // ASCII.
    const QString text = QString::fromUtf8(contents(dir.filePath(u"opstine.txt"_s)));
    EXPECT_TRUE(text.contains(u"Čačak"_s));
}

TEST(ReportSave, CancelWritesNothingAndAFailureIsShown)
{
    app();
    const PageDocument doc = smallReport();
    QTemporaryDir dir;
    {
        ui::ScriptedPrompter p;
        // An empty path plays the part of a cancelled dialog.
        p.expectFile(QString());
        EXPECT_FALSE(saveDocumentAs(doc, dir.filePath(u"predlog.rtf"_s)));
        EXPECT_EQ(p.problems(), "");
        ASSERT_EQ(p.prompts.size(), 1u);
        // The suggested path must reach the dialog as its starting value.
        EXPECT_EQ(p.prompts[0].value, dir.filePath(u"predlog.rtf"_s));
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
    const struct {
        const char* name;
        PageDocument document;
        QString path;
    } failures[] = {
        {"a folder that does not exist", doc, dir.filePath(u"nema/opstine.rtf"_s)},
        {"a report without pages", PageDocument(), dir.filePath(u"prazan.txt"_s)},
    };
    // Both cases pass the dialog and fail in the writing. The prompter therefore expects a file
    // question and then a message, and a failure that stayed silent would show up in problems().
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        ui::ScriptedPrompter p;
        p.expectFile(f.path);
        p.expectMessage();
        EXPECT_FALSE(saveDocumentAs(f.document));
        EXPECT_EQ(p.problems(), "");
        EXPECT_FALSE(QFile::exists(f.path));
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
