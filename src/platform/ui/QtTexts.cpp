/*
 * Gives Qt's own buttons, menus and dialogs Serbian texts. Qt asks its installed translators for a
 * text by context and English source; QtTextsTranslator answers from `kTexts` through
 * SerbianQtText(), and a text the table lacks goes on to the Qt catalogue, if one was loaded, and
 * otherwise stays English. InstallQtTexts() sets up that order, which depends on Qt asking the
 * translator installed last first. The table is constant and searched anew at each lookup, so a
 * further text needs just another row.
 */
#include "platform/ui/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstring>

namespace ui {

namespace {

// One row of the table. Context and source together are the key and must equal Qt's strings byte
// for byte, ampersands, case and trailing spaces included: "Open" and "&Open" of QFileDialog are
// two rows, as are "Page Setup" and "Page setup" of QPrintPreviewDialog. A key that differs in one
// character is not matched, and no error tells of it.
struct QtText {
    // The class name under which Qt looks the text up; the "Close" row of QMdiSubWindow does not
    // serve a "Close" asked for under QPlatformTheme.
    const char* context;
    // The English text as Qt's code passes it, before any %1 is filled in.
    const char* source;
    // Read as UTF-8 by the translator. Marks such as %1 have to be kept, since the value is put in
    // after the translation: "%1 File" gives "%1 fajl". The "&" goes before the letter meant as
    // the Alt key, so "&Da" and "D&a za sve" answer to different keys.
    const char* serbian;
};

// Every text of Qt that a window of the program can show. Contexts are
// Qt's class names; the same English text may differ per context.
const QtText kTexts[] = {
    // Buttons of message boxes, input boxes and dialogs.
    {"QPlatformTheme", "OK", "U redu"},
    {"QPlatformTheme", "Cancel", "Odustani"},
    {"QPlatformTheme", "&Yes", "&Da"},
    {"QPlatformTheme", "&No", "&Ne"},
    {"QPlatformTheme", "Yes to &All", "D&a za sve"},
    {"QPlatformTheme", "N&o to All", "N&e za sve"},
    {"QPlatformTheme", "Abort", "Prekini"},
    {"QPlatformTheme", "Retry", "Pokušaj ponovo"},
    {"QPlatformTheme", "Ignore", "Zanemari"},
    {"QPlatformTheme", "Close", "Zatvori"},
    {"QPlatformTheme", "Apply", "Primeni"},
    {"QPlatformTheme", "Reset", "Poništi"},
    {"QPlatformTheme", "Help", "Pomoć"},
    {"QPlatformTheme", "Save", "Sačuvaj"},
    {"QPlatformTheme", "Save All", "Sačuvaj sve"},
    {"QPlatformTheme", "Open", "Otvori"},
    {"QPlatformTheme", "Discard", "Odbaci"},
    {"QPlatformTheme", "Restore Defaults", "Vrati podrazumevano"},
    {"QPlatformTheme", "Don't Save", "Nemoj sačuvati"},
    {"QPlatformTheme", "Close without Saving", "Zatvori bez čuvanja"},
    {"QDialogButtonBox", "OK", "U redu"},
    {"QGnomeTheme", "&OK", "&U redu"},
    {"QGnomeTheme", "&Cancel", "&Odustani"},
    {"QGnomeTheme", "&Save", "&Sačuvaj"},
    {"QGnomeTheme", "&Close", "&Zatvori"},
    {"QGnomeTheme", "Close without Saving", "Zatvori bez čuvanja"},
    {"QMessageBox", "Show Details...", "Prikaži detalje..."},
    {"QMessageBox", "Hide Details...", "Sakrij detalje..."},
    {"QInputDialog", "Enter a value:", "Unesite vrednost:"},
    {"QErrorMessage", "&OK", "&U redu"},
    {"QErrorMessage", "&Show this message again", "&Prikaži ovu poruku ponovo"},

    // File dialogs.
    {"QFileDialog", "Look in:", "Traži u:"},
    {"QFileDialog", "File &name:", "&Naziv fajla:"},
    {"QFileDialog", "Files of type:", "Vrsta fajlova:"},
    {"QFileDialog", "Directory:", "Folder:"},
    {"QFileDialog", "&Open", "&Otvori"},
    {"QFileDialog", "Open", "Otvori"},
    {"QFileDialog", "&Save", "&Sačuvaj"},
    {"QFileDialog", "Save As", "Sačuvaj kao"},
    {"QFileDialog", "&Choose", "&Izaberi"},
    {"QFileDialog", "Find Directory", "Izbor foldera"},
    {"QFileDialog", "Back", "Nazad"},
    {"QFileDialog", "Forward", "Napred"},
    {"QFileDialog", "Go back", "Idi nazad"},
    {"QFileDialog", "Go forward", "Idi napred"},
    {"QFileDialog", "Parent Directory", "Nadređeni folder"},
    {"QFileDialog", "Go to the parent directory", "Idi u nadređeni folder"},
    {"QFileDialog", "Create New Folder", "Napravi novi folder"},
    {"QFileDialog", "Create a New Folder", "Napravi novi folder"},
    {"QFileDialog", "New Folder", "Novi folder"},
    {"QFileDialog", "&New Folder", "&Novi folder"},
    {"QFileDialog", "List View", "Spisak"},
    {"QFileDialog", "Detail View", "Detaljan prikaz"},
    {"QFileDialog", "Change to list view mode", "Prikaz u obliku spiska"},
    {"QFileDialog", "Change to detail view mode", "Detaljan prikaz"},
    {"QFileDialog", "Sidebar", "Bočna traka"},
    {"QFileDialog", "List of places and bookmarks", "Spisak mesta i obeleživača"},
    {"QFileDialog", "Recent Places", "Nedavna mesta"},
    {"QFileDialog", "My Computer", "Moj računar"},
    {"QFileDialog", "Computer", "Računar"},
    {"QFileDialog", "Drive", "Disk"},
    {"QFileDialog", "File", "Fajl"},
    {"QFileDialog", "Files", "Fajlovi"},
    {"QFileDialog", "%1 File", "%1 fajl"},
    {"QFileDialog", "File Folder", "Folder"},
    {"QFileDialog", "Folder", "Folder"},
    {"QFileDialog", "Directories", "Folderi"},
    {"QFileDialog", "Alias", "Prečica"},
    {"QFileDialog", "Shortcut", "Prečica"},
    {"QFileDialog", "Unknown", "Nepoznato"},
    {"QFileDialog", "All Files (*)", "Svi fajlovi (*)"},
    {"QFileDialog", "All files (*)", "Svi fajlovi (*)"},
    {"QFileDialog", "Show ", "Prikaži "},
    {"QFileDialog", "Show &hidden files", "Prikaži &skrivene fajlove"},
    {"QFileDialog", "&Rename", "&Preimenuj"},
    {"QFileDialog", "&Delete", "&Obriši"},
    {"QFileDialog", "Delete", "Obriši"},
    {"QFileDialog", "Remove", "Ukloni"},
    {"QFileDialog", "Could not delete directory.", "Folder nije mogao da se obriše."},
    {"QFileDialog", "Are you sure you want to delete '%1'?", "Da li ste sigurni da želite da obrišete „%1”?"},
    {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
     "„%1” je zaštićen od upisa.\nDa li ipak želite da ga obrišete?"},
    {"QFileDialog", "%1 already exists.\nDo you want to replace it?", "%1 već postoji.\nDa li želite da ga zamenite?"},
    {"QFileDialog", "%1\nFile not found.\nPlease verify the correct file name was given.",
     "%1\nFajl nije pronađen.\nProverite da li je naziv fajla tačan."},
    {"QFileDialog", "%1\nDirectory not found.\nPlease verify the correct directory name was given.",
     "%1\nFolder nije pronađen.\nProverite da li je naziv foldera tačan."},
    {"QFileSystemModel", "Name", "Naziv"},
    {"QFileSystemModel", "Size", "Veličina"},
    {"QFileSystemModel", "Type", "Vrsta"},
    {"QFileSystemModel", "Kind", "Vrsta"},
    {"QFileSystemModel", "Date Modified", "Datum izmene"},
    {"QFileSystemModel", "My Computer", "Moj računar"},
    {"QFileSystemModel", "Computer", "Računar"},
    {"QFileSystemModel", "Invalid filename", "Neispravan naziv fajla"},
    {"QFileSystemModel",
     "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no punctuation marks.",
     "<b>Naziv „%1” ne može da se koristi.</b><p>Pokušajte sa drugim nazivom, kraćim ili bez znakova "
     "interpunkcije."},

    // The edit menus of text boxes and spin boxes.
    {"QLineEdit", "&Undo", "&Poništi"},
    {"QLineEdit", "&Redo", "&Ponovi"},
    {"QLineEdit", "Cu&t", "Is&eci"},
    {"QLineEdit", "&Copy", "&Kopiraj"},
    {"QLineEdit", "&Paste", "&Nalepi"},
    {"QLineEdit", "Delete", "Obriši"},
    {"QLineEdit", "Select All", "Izaberi sve"},
    {"QWidgetTextControl", "&Undo", "&Poništi"},
    {"QWidgetTextControl", "&Redo", "&Ponovi"},
    {"QWidgetTextControl", "Cu&t", "Is&eci"},
    {"QWidgetTextControl", "&Copy", "&Kopiraj"},
    {"QWidgetTextControl", "Copy &Link Location", "Kopiraj &adresu veze"},
    {"QWidgetTextControl", "&Paste", "&Nalepi"},
    {"QWidgetTextControl", "Delete", "Obriši"},
    {"QWidgetTextControl", "Select All", "Izaberi sve"},
    {"QAbstractSpinBox", "&Select All", "&Izaberi sve"},
    {"QAbstractSpinBox", "&Step up", "&Povećaj"},
    {"QAbstractSpinBox", "Step &down", "&Smanji"},

    // Scroll bars and tab bars.
    {"QScrollBar", "Scroll here", "Pomeri ovde"},
    {"QScrollBar", "Left edge", "Levi kraj"},
    {"QScrollBar", "Top", "Vrh"},
    {"QScrollBar", "Right edge", "Desni kraj"},
    {"QScrollBar", "Bottom", "Dno"},
    {"QScrollBar", "Page left", "Strana levo"},
    {"QScrollBar", "Page up", "Strana gore"},
    {"QScrollBar", "Page right", "Strana desno"},
    {"QScrollBar", "Page down", "Strana dole"},
    {"QScrollBar", "Scroll left", "Pomeri levo"},
    {"QScrollBar", "Scroll up", "Pomeri gore"},
    {"QScrollBar", "Scroll right", "Pomeri desno"},
    {"QScrollBar", "Scroll down", "Pomeri dole"},
    {"QTabBar", "Scroll Left", "Pomeri levo"},
    {"QTabBar", "Scroll Right", "Pomeri desno"},

    // The windows inside the main window.
    {"QMdiArea", "(Untitled)", "(bez naziva)"},
    {"QMdiSubWindow", "&Restore", "&Vrati"},
    {"QMdiSubWindow", "&Move", "&Pomeri"},
    {"QMdiSubWindow", "&Size", "&Veličina"},
    {"QMdiSubWindow", "Mi&nimize", "U&manji"},
    {"QMdiSubWindow", "Ma&ximize", "U&većaj"},
    {"QMdiSubWindow", "Stay on &Top", "Uvek na &vrhu"},
    {"QMdiSubWindow", "&Close", "&Zatvori"},
    {"QMdiSubWindow", "Close", "Zatvori"},
    {"QMdiSubWindow", "Minimize", "Umanji"},
    {"QMdiSubWindow", "Maximize", "Uvećaj"},
    {"QMdiSubWindow", "Restore", "Vrati"},
    {"QMdiSubWindow", "Restore Down", "Vrati"},
    {"QMdiSubWindow", "Help", "Pomoć"},
    {"QMdiSubWindow", "Menu", "Meni"},
    {"QMdiSubWindow", "Shade", "Skupi"},
    {"QMdiSubWindow", "Unshade", "Raširi"},

    // The print preview.
    {"QPrintPreviewDialog", "Print Preview", "Pregled pre štampe"},
    {"QPrintPreviewDialog", "Print", "Štampaj"},
    {"QPrintPreviewDialog", "Page Setup", "Podešavanje strane"},
    {"QPrintPreviewDialog", "Page setup", "Podešavanje strane"},
    {"QPrintPreviewDialog", "Export to PDF", "Izvoz u PDF"},
    {"QPrintPreviewDialog", "Next page", "Sledeća strana"},
    {"QPrintPreviewDialog", "Previous page", "Prethodna strana"},
    {"QPrintPreviewDialog", "First page", "Prva strana"},
    {"QPrintPreviewDialog", "Last page", "Poslednja strana"},
    {"QPrintPreviewDialog", "Fit width", "Po širini"},
    {"QPrintPreviewDialog", "Fit page", "Cela strana"},
    {"QPrintPreviewDialog", "Zoom in", "Uvećaj"},
    {"QPrintPreviewDialog", "Zoom out", "Umanji"},
    {"QPrintPreviewDialog", "Portrait", "Uspravno"},
    {"QPrintPreviewDialog", "Landscape", "Položeno"},
    {"QPrintPreviewDialog", "Show single page", "Jedna strana"},
    {"QPrintPreviewDialog", "Show facing pages", "Dve strane"},
    {"QPrintPreviewDialog", "Show overview of all pages", "Sve strane"},
};

// Stands between Qt and the table: no file is loaded into it, and translate() is overridden to ask
// SerbianQtText(). It adds no data of its own, so a lookup changes nothing.
class QtTextsTranslator : public QTranslator {
public:
    using QTranslator::QTranslator;
    // The base class counts a translator without loaded messages as empty, and installTranslator()
    // sends no LanguageChange event for an empty one.
    bool isEmpty() const override { return false; }
    // Disambiguation and plural number are ignored, so one row serves a text whatever the caller
    // passes for them.
    QString translate(const char* context, const char* sourceText, const char* /*disambiguation*/,
                      int /*n*/) const override
    {
        const char* serbian = SerbianQtText(context, sourceText);
        // A null QString tells Qt that this translator has no answer, and the next one is asked.
        // An empty but non-null string would count as a translation and leave the button or menu
        // item blank, hence the test of the first character before the conversion.
        return serbian && *serbian ? QString::fromUtf8(serbian) : QString();
    }
};

} // namespace

// Compares the rows from the top and gives the first match, so a repeated key would make the later
// row unreachable. The result is never null and points to constant text that lives as long as the
// program; the caller must not free it.
const char* SerbianQtText(const char* context, const char* sourceText)
{
    // strcmp() needs two real strings, so a null key is turned away first.
    if (!context || !sourceText)
        return "";
    for (const QtText& t : kTexts) {
        // Both parts have to match: "Delete" occurs under QFileDialog, QLineEdit and
        // QWidgetTextControl, and the source alone could not tell these rows apart.
        if (std::strcmp(t.context, context) == 0 && std::strcmp(t.source, sourceText) == 0)
            return t.serbian;
    }
    return "";
}

// Puts up to two translators in place: a Qt catalogue from the translations folder, when one
// loads, and the table in front of it. `app` owns both, so they live as long as they may be asked.
// Texts that a widget fetched earlier change only if it retranslates itself on LanguageChange, so
// the call belongs before the windows are built.
void InstallQtTexts(QCoreApplication& app)
{
    // Only a catalogue in Latin script: a plain "sr" one would be Cyrillic.
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The names are tried in this order and the first that loads ends the search; with neither,
    // the table works alone.
    for (const char* name : {"qtbase_sr_Latn", "qtbase_sr@latin"}) {
        auto* catalogue = new QTranslator(&app);
        if (catalogue->load(QString::fromLatin1(name), folder)) {
            QCoreApplication::installTranslator(catalogue);
            break;
        }
        // One that did not load would otherwise stay a child of `app` until the program ends.
        delete catalogue;
    }
    // Installed last, asked first.
    QCoreApplication::installTranslator(new QtTextsTranslator(&app));
}

} // namespace ui
