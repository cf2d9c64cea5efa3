// What a user reads where Qt or the database would speak for the program:
// Qt's own dialogs in Serbian once the program's texts are installed, and
// column titles in words rather than column names.

#include "platform/ui/ColumnCaptions.h"
#include "platform/ui/QtPrompter.h"
#include "platform/ui/QtTexts.h"
#include "testutil/WidgetApp.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

// Returns the shared application with the program's texts installed. The local static limits the
// installation to the first call, so any number of tests may call this.
QApplication& app()
{
    static bool installed = false;
    QApplication& a = testutil::widgetApp();
    if (!installed) {
        ui::InstallQtTexts(a);
        installed = true;
    }
    return a;
}

TEST(QtTexts, MessageBoxButtonsAndTheFileDialogSpeakSerbian)
{
    // Called for its effect, before the box is built, so that the buttons get their labels with
    // the texts already in place.
    app();
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::Ok);
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Da"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Ne"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Odustani"));
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QStringLiteral("U redu"));

    QFileDialog dialog(nullptr, QStringLiteral("Izbor fajla"), QDir::tempPath());
    // A native dialog has no Qt child widgets, so the label and button searches below would find
    // nothing.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // In save mode the accepting button reads as save instead of open, which is the label looked
    // for below.
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList labels;
    // Widgets are found by type and compared by text, so the test does not depend on Qt's internal
    // object names. On failure all the collected texts are printed.
    for (const QLabel* l : dialog.findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("Traži u:"))) << labels.join(u'|').toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("&Naziv fajla:"))) << labels.join(u'|').toStdString();
    QStringList buttons;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
        buttons << b->text();
    EXPECT_TRUE(buttons.contains(QStringLiteral("&Sačuvaj"))) << buttons.join(u'|').toStdString();
    EXPECT_TRUE(buttons.contains(QStringLiteral("Odustani"))) << buttons.join(u'|').toStdString();
}

TEST(QtTexts, AFileDialogOpensWhereAskedOrWhereTheUserWasLast)
{
    // The first argument of startPath() is the path asked for, the second the folder used last. An
    // absolute path wins outright, and a bare name is joined to the last folder, so "konta.xlsx"
    // with "/srv/izvoz" gives "/srv/izvoz/konta.xlsx". The home folder stands in when there is no
    // last folder, and is the whole answer when both are empty.
    const QString home = QDir::homePath();
    EXPECT_EQ(ui::QtPrompter::startPath(QString(), QString()), home);
    EXPECT_EQ(ui::QtPrompter::startPath(QString(), QStringLiteral("/srv/arhive")), QStringLiteral("/srv/arhive"));
    EXPECT_EQ(ui::QtPrompter::startPath(QStringLiteral("konta.xlsx"), QStringLiteral("/srv/izvoz")),
              QStringLiteral("/srv/izvoz/konta.xlsx"));
    EXPECT_EQ(ui::QtPrompter::startPath(QStringLiteral("konta.xlsx"), QString()), home + QStringLiteral("/konta.xlsx"));
    EXPECT_EQ(ui::QtPrompter::startPath(QStringLiteral("/tmp/izvestaj.pdf"), QStringLiteral("/srv")),
              QStringLiteral("/tmp/izvestaj.pdf"));
}

TEST(ColumnCaptions, ColumnNamesAreWrittenInWords)
{
    // Captions are not a word-by-word rendering: "strUgVrste_Sifra" becomes "Vrsta ugovora", and
    // prefixes such as str, dbl and cur do not show. Spellings that differ only in case, such as
    // "Datumplacanja" and "DatumPlacanja", must give the same caption.
    const struct {
        const char* column;
        const char* caption;
    } cases[] = {
        {"strRacun_Naziv", "Naziv računa"},     {"OpstinaNaziv", "Naziv opštine"},
        {"PTTBroj", "Poštanski broj"},         {"MaticniBroj", "Matični broj"},
        {"RegistracioniBroj", "Registarski broj"}, {"Kucnitelefon", "Telefon"},
        {"WebPrezentacija", "Veb prezentacija"}, {"Record", "Interni broj"},
        {"SifraGla", "Osnovna šifra"},         {"KorisnickoIme", "Korisničko ime"},
        {"korisnickoime", "Korisničko ime"},   {"SifraOpstine", "Šifra opštine"},
        {"ZiroRacun", "Žiro račun"},           {"dblStopaPIOZap", "Stopa PIO zaposleni"},
        {"strKonto4_Displ", "Naziv konta"},  {"DatumRodjenja", "Datum rođenja"},
        {"Godina", "Godina"},                  {"BankaNaziv", "Naziv banke"},
        {"Brojzahteva", "Broj zahteva"},       {"Datumisplate", "Datum isplate"},
        {"Sifrakonta", "Šifra konta"},         {"Tipkonta", "Vrsta konta"},
        {"Recfindod", "Interni broj dokumenta"}, {"Auto", "Automatski"},
        {"Kor", "Korisnik"},                   {"Datumplacanja", "Datum plaćanja"},
        {"DatumPlacanja", "Datum plaćanja"},
        {"strUgVrste_Sifra", "Vrsta ugovora"}, {"strUgVrste_BrUg", "Broj ugovora"},
        {"strUgVrste_VrstaIspl", "Vrsta isplate"}, {"curUgVrste_Iznos", "Iznos"},
        {"Vrstaisplate", "Vrsta isplate"},
    };
    // The captions hold letters outside ASCII, so both strings are decoded as UTF-8. The column
    // name is printed on failure to identify the row.
    for (const auto& c : cases)
        EXPECT_EQ(ui::columnCaption(QString::fromUtf8(c.column)), QString::fromUtf8(c.caption)) << c.column;
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
