// The payload the build embeds in the update program: its fifteen items in
// their order, what each file is, the XHTML page, and an installation by the
// form from the real program whose files equal the embedded bytes.

#include "testutil/WidgetApp.h"
#include "update/Payload.h"
#include "update/UpdateForm.h"
#include "update/UpdateItems.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

const QString kProgram = QStringLiteral(BRENVIK_UPDATE_PROGRAM);

class FolderAnswer : public update::UpdateDialogs {
public:
    explicit FolderAnswer(QString folder)
        : folder_(std::move(folder))
    {
    }
    QString chooseFolder(QWidget*, const QString&) override { return folder_; }
    void message(QWidget*, const QString& text) override { messages << text; }
    QStringList messages;

private:
    QString folder_;
};

TEST(UpdatePayload, ProgramCarriesTheFifteenItemsInOrderEachOfItsKind)
{
    const update::Payload payload = update::Payload::open(kProgram);
    ASSERT_EQ(payload.entries().size(), update::kUpdateItems.size());
    // What each file starts with, and something a script must hold (a label
    // with "ć" in code page 1250, a pairing, the last line of a layout).
    struct Kind {
        QByteArray start;
        QByteArray holds;
    };
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray pk("PK\x03\x04");
    const Kind kinds[] = {
        {"\x7F"
         "ELF",
            {}},
        {"\x7F"
         "ELF",
            {}},
        {"RENAME TABLE `konta` TO `konta_Bck`;\r\nCREATE TABLE `konta` LIKE "
         "`konta_Bck`;\r\n",
            "'Oprema za saobra\xE6"
            "aj'"},
        {"RENAME TABLE `konta` TO `konta_Bck`;\r\nCREATE TABLE `konta` LIKE "
         "`konta_Bck`;\r\n",
            "'Oprema za saobra\xE6"
            "aj'"},
        {"RENAME TABLE `kontaZatv` TO `kontaZatv_Bck`;\r\n", "'311111'"},
        {"RENAME TABLE `kontaZatv` TO `kontaZatv_Bck`;\r\n", "'311111'"},
        {bom
                + "DELETE FROM `obrazac5stavkeprazan`;\r\nINSERT INTO "
                  "`obrazac5stavkeprazan` ",
            "'5441'"},
        {bom
                + "DELETE FROM `obrazac5stavkeprazan`;\r\nINSERT INTO "
                  "`obrazac5stavkeprazan` ",
            "'5413'"},
        {pk, {}},
        {pk, {}},
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\"", {}},
        {QByteArray("\x00\x01\x00\x00Standard Jet DB", 19), {}},
        {pk, {}},
        {pk, {}},
        {pk, {}},
    };
    QMap<QString, QByteArray> bytesOf;
    for (size_t i = 0; i < update::kUpdateItems.size(); ++i) {
        const update::PayloadEntry& e = payload.entries()[i];
        SCOPED_TRACE(e.fileName.toStdString());
        EXPECT_EQ(e.resource, QLatin1String(update::kUpdateItems[i].resource));
        EXPECT_EQ(e.fileName, QString::fromUtf8(update::kUpdateItems[i].fileName));
        const QByteArray bytes = payload.read(e);
        EXPECT_EQ(QCryptographicHash::hash(bytes, QCryptographicHash::Blake2b_256), e.digest);
        EXPECT_TRUE(bytes.startsWith(kinds[i].start)) << bytes.left(60).toStdString();
        if (!kinds[i].holds.isEmpty()) {
            EXPECT_TRUE(bytes.contains(kinds[i].holds)) << kinds[i].holds.toStdString();
        }
        bytesOf.insert(e.resource, bytes);
    }
    // The two chart scripts and the two pairing scripts are the same bytes;
    // the programs are stripped copies (well below the size of a program
    // with its symbols).
    EXPECT_EQ(bytesOf[u"KP2005"_qs], bytesOf[u"KP2007"_qs]);
    EXPECT_EQ(bytesOf[u"KPUPARIVANJE2005"_qs], bytesOf[u"KPUPARIVANJE2007"_qs]);
    EXPECT_FALSE(bytesOf[u"NEWEXE"_qs].contains(".symtab"));
    // The statement scripts: 441 and 413 lines of the layouts.
    EXPECT_EQ(bytesOf[u"OBR5BAZA2007"_qs].count("0, 0, 0, 0, 0, 0, 0, "), 441);
    EXPECT_EQ(bytesOf[u"OBR5BAZA2006"_qs].count("0, 0, 0, 0, 0, 0, 0, "), 413);

    // The placeholder page: XHTML 1.0 Transitional in ISO-8859-1, titled
    // "Untitled Document", saying the export is not finished; plain ASCII.
    const QByteArray page = bytesOf[u"XMLEMPTY"_qs];
    EXPECT_EQ(page,
        QByteArray("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                   "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
                   "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
                   "<head>\r\n"
                   "<meta http-equiv=\"Content-Type\" content=\"text/html; "
                   "charset=iso-8859-1\" />\r\n"
                   "<title>Untitled Document</title>\r\n"
                   "</head>\r\n"
                   "\r\n"
                   "<body>\r\n"
                   "Eksport u xml fajl nije zavr&scaron;en.\r\n"
                   "</body>\r\n"
                   "</html>\r\n"));
}

TEST(UpdatePayload, InstalledFilesEqualTheEmbeddedBytes)
{
    testutil::widgetApp();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        QFile old(folder.filePath(QStringLiteral("Brenvik")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old program");
    }
    FolderAnswer dialogs(folder.path());
    update::TfrmUpdate form(kProgram);
    form.setDialogs(&dialogs);
    form.btnUpdatePrg->click();
    EXPECT_EQ(dialogs.messages, QStringList {QStringLiteral("Operacija je uspesno izvedena.")});

    const update::Payload payload = update::Payload::open(kProgram);
    for (size_t i = 0; i < update::kUpdateItems.size(); ++i) {
        const update::UpdateItem& item = update::kUpdateItems[i];
        const QString path = QDir(QDir(folder.path()).filePath(QString::fromLatin1(item.folder)))
                                 .filePath(QString::fromUtf8(item.fileName));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_TRUE(f.readAll() == payload.read(payload.entries()[i])) << path.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Brenvik"))).isExecutable());
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("Brenvik_PB"))).isExecutable());
}

} // namespace BRENVIK_UNITY_ID
} // namespace
