/*
 * Turns a finished PageDocument into paper, PDF or another file format. Positions are in
 * millimetres and become device dots through one factor, k. writePdf() and printDocument() each
 * set the first page's layout before their painter begins, then hand over to paintAll(), which
 * calls paintPage() for each page. saveDocument() picks the writer from the file extension. The
 * preview repaints through printDocument() and saves through saveDocumentAs(), so both work from
 * the same laid-out document.
 */
#include "platform/report/PageRenderer.h"

#include "platform/office/XlsxWriter.h"
#include "platform/report/ReportDefinition.h"
#include "platform/report/ReportExport.h"
#include "platform/report/RtfExport.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/prompt/Prompter.h"
#include "platform/core/PrivateFile.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QToolBar>

#include <memory>

namespace report {

namespace {

QFont toFont(const FontSpec& f)
{
    QFont font(f.family);
    font.setPointSizeF(f.pointSize);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    return font;
}

QRectF scaled(const QRectF& r, double k)
{
    return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k);
}

// Pen width in device dots, never thinner than one dot. At 300 dpi k is about 11.81, so 0.2 mm
// gives 2.36 dots, while 0.05 mm would give 0.59 and is raised to 1.
QPen penOf(double widthMm, double k)
{
    QPen pen(Qt::black);
    pen.setWidthF(std::max(widthMm * k, 1.0));
    return pen;
}

void paintText(QPainter& painter, const PagePrimitive& p, double k)
{
    const QRectF box = scaled(p.rect, k);
    // The frame is drawn before any rotation, so it keeps the item's own rectangle whichever way
    // the text runs.
    if (p.frame) {
        painter.setPen(penOf(p.penWidth, k));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
    // Tested after the frame, so an item without text still shows its box.
    if (p.text.isEmpty())
        return;
    painter.setPen(Qt::black);
    painter.setFont(toFont(p.font));
    int flags = p.alignment;
    if (p.wordWrap)
        flags |= Qt::TextWordWrap;
    if (p.rotation % 360 == 0) {
        painter.drawText(box, flags, p.text);
        return;
    }
    painter.save();
    // Moving the origin to the centre first makes the turn go around the middle of the box; the
    // text rectangle below is therefore centred on 0,0.
    painter.translate(box.center());
    painter.rotate(-p.rotation); // counter-clockwise on paper
    // A quarter turn swaps the sides the text is laid out in: at 90 or 270 degrees a box 10 wide
    // and 40 high offers a line length of 40. At 180 the quotient is 2, so the sides stay.
    const bool sideways = (p.rotation / 90) % 2 != 0;
    const QSizeF s = sideways ? QSizeF(box.height(), box.width()) : box.size();
    painter.drawText(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), flags, p.text);
    painter.restore();
}

QPageLayout layoutOf(const PageSetup& s)
{
    // Zero margins keep the origin at the paper's corner. QPageLayout swaps the sides for
    // landscape, so a 210 by 297 mm size comes out 297 wide.
    return QPageLayout(QPageSize(s.paperSize, QPageSize::Millimeter),
                       s.orientation == PageSetup::Orientation::Landscape ? QPageLayout::Landscape
                                                                          : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

/// Paints every page on a paint device that pages by newPage().
template<class Device>
void paintAll(const PageDocument& doc, Device& device, QPainter& painter, double k)
{
    for (int i = 0; i < doc.pageCount(); ++i) {
        // Page 0 already has its layout from the caller. For later pages the layout must be set
        // immediately before newPage(), which applies it to the page it starts.
        if (i > 0) {
            device.setPageLayout(layoutOf(doc.setup(i)));
            device.newPage();
        }
        paintPage(painter, doc.page(i), k);
    }
}

} // namespace

void paintPage(QPainter& painter, const Page& page, double k)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Items are painted in stored order, so a later one covers an earlier one where they overlap.
    for (const PagePrimitive& p : page.items) {
        switch (p.kind) {
        case PagePrimitive::Kind::Text:
            paintText(painter, p, k);
            break;
        case PagePrimitive::Kind::Line:
            painter.setPen(penOf(p.penWidth, k));
            painter.drawLine(QLineF(p.line.p1() * k, p.line.p2() * k));
            break;
        case PagePrimitive::Kind::Rect:
            painter.setPen(penOf(p.penWidth, k));
            // Set for each rectangle, because the painter keeps the brush of the previous one and
            // an outline would otherwise come out filled.
            painter.setBrush(p.filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
            painter.drawRect(scaled(p.rect, k));
            break;
        case PagePrimitive::Kind::Image:
            // The image is stretched to the rectangle; its proportions are not kept.
            painter.drawImage(scaled(p.rect, k), p.image);
            break;
        }
    }
}

void writePdf(const PageDocument& document, const QString& path, int resolution)
{
    // Tested before the file is opened, so a document without pages fails without touching the
    // disk.
    if (document.pageCount() == 0)
        throw ReportError(kNoPages);
    core::PrivateSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(core::WriteFailure(path, file).toStdString());
    {
        // The writer and its painter live in an inner block so that both are gone before commit().
        // An exception thrown in here skips commit() altogether.
        QPdfWriter writer(&file);
        writer.setResolution(resolution);
        writer.setTitle(document.title);
        writer.setPageLayout(layoutOf(document.setup(0)));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError("PDF fajl " + QDir::toNativeSeparators(path).toStdString()
                              + " ne može da se napravi. Izaberite drugi folder, pa pokušajte ponovo.");
        // Dots per inch over 25.4 gives dots per millimetre: 300 dpi makes 210 mm about 2480 dots.
        paintAll(document, writer, painter, resolution / 25.4);
        painter.end();
    }
    if (!file.commit())
        throw ReportError(core::WriteFailure(path, file).toStdString());
}

void printDocument(const PageDocument& document, QPrinter& printer)
{
    // Unlike writePdf(), an empty document is passed over silently here; the preview's paint
    // requests come through this function too.
    if (document.pageCount() == 0)
        return;
    // Puts the origin at the paper's corner instead of the printable area's, as the page
    // coordinates expect.
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(document.setup(0)));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError("Štampanje ne može da počne. Proverite da li je štampač uključen i izabran, pa pokušajte "
                          "ponovo.");
    paintAll(document, printer, painter, printer.resolution() / 25.4);
    painter.end();
}

namespace {

/// Rows of the document as the cells of the first sheet of a workbook.
class SheetRows : public RowExporter {
public:
    explicit SheetRows(office::XlsxSheet& sheet) : sheet_(sheet) {}
    // Each call takes one sheet row, whatever the band kind, and row_ runs on across calls, so the
    // order of calls is the order in the sheet.
    void addRow(const QStringList& cells, BandKind) override
    {
        for (int c = 0; c < cells.size(); ++c)
            sheet_.write(row_, c, cells[c]);
        ++row_;
    }

private:
    office::XlsxSheet& sheet_;
    int row_ = 0;
};

void writeWorkbook(const PageDocument& document, const QString& path)
{
    if (document.pageCount() == 0)
        throw ReportError(kNoPages);
    office::XlsxWriter book(path);
    SheetRows rows(book.addSheet());
    exportRows(document, rows);
    book.save();
}

} // namespace

QString saveFilter()
{
    // The patterns match the extensions saveDocument() tests for; a new format needs a change in
    // both places.
    return QStringLiteral("PDF dokument (*.pdf)|*.pdf|RTF dokument (*.rtf)|*.rtf|Excel radna sveska (*.xlsx)|*.xlsx|"
                          "Tekst (*.txt)|*.txt");
}

QString saveDocument(const PageDocument& document, const QString& path)
{
    // Only the part after the last dot counts: "popis.2.XLSX" gives "xlsx".
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QStringLiteral("rtf")) {
        writeRtf(document, path);
    } else if (suffix == QStringLiteral("xlsx")) {
        writeWorkbook(document, path);
    } else if (suffix == QStringLiteral("txt")) {
        if (document.pageCount() == 0)
            throw ReportError(kNoPages);
        writeTextFile(toPlainText(document), path);
    } else if (suffix == QStringLiteral("pdf")) {
        writePdf(document, path);
    } else {
        // The unknown extension stays in the name: "popis.doc" becomes "popis.doc.pdf". Callers
        // need the returned path to know where the file went.
        const QString pdf = path + QStringLiteral(".pdf");
        writePdf(document, pdf);
        return pdf;
    }
    return path;
}

bool saveDocumentAs(const PageDocument& document, const QString& suggestedPath)
{
    const QString path = ui::prompter().saveFile(QStringLiteral("Snimi"), suggestedPath, saveFilter());
    if (path.isEmpty())
        return false;
    // Set only after saveDocument() returns, so an exception on the way leaves it false.
    bool saved = false;
    ui::runGuarded([&] {
        ui::BusyCursor busy;
        saveDocument(document, path);
        saved = true;
    });
    return saved;
}

QPrintPreviewDialog* createPreview(const PageDocument& document, QWidget* parent)
{
    // The dialog does not own the printer it paints on: a child of the dialog
    // made after its preview keeps it, so that it goes after the preview.
    struct PrinterKeeper : QObject {
        using QObject::QObject;
        std::unique_ptr<QPrinter> printer;
    };
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    auto* dialog = new QPrintPreviewDialog(printer.get(), parent);
    (new PrinterKeeper(dialog))->printer = std::move(printer);
    dialog->setWindowTitle(document.title);
    // Runs whenever the preview wants its pages, and reads the document by reference each time.
    QObject::connect(dialog, &QPrintPreviewDialog::paintRequested, dialog,
                     [&document](QPrinter* p) { printDocument(document, *p); });
    auto* save = new QAction(QStringLiteral("Snimi"), dialog);
    save->setObjectName(QStringLiteral("SaveAction"));
    save->setToolTip(QStringLiteral("Snimi izvestaj u PDF, RTF, Excel ili tekstualni fajl"));
    QObject::connect(save, &QAction::triggered, dialog, [&document] { saveDocumentAs(document); });
    // Without a toolbar the action still belongs to the dialog, so it can be triggered and found
    // by its object name.
    if (QToolBar* bar = dialog->findChild<QToolBar*>()) {
        bar->addSeparator();
        bar->addAction(save);
    } else {
        dialog->addAction(save);
    }
    return dialog;
}

void previewDocument(const PageDocument& document, QWidget* parent)
{
    // Deletes the window on return even when it has a parent, which would otherwise keep it until
    // the parent's own end.
    std::unique_ptr<QPrintPreviewDialog> dialog(createPreview(document, parent));
    dialog->exec();
}

} // namespace report
