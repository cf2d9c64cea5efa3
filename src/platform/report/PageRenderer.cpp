#include "platform/report/PageRenderer.h"

#include "platform/report/ReportDefinition.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>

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

QPen penOf(double widthMm, double k)
{
    QPen pen(Qt::black);
    pen.setWidthF(std::max(widthMm * k, 1.0));
    return pen;
}

void paintText(QPainter& painter, const PagePrimitive& p, double k)
{
    const QRectF box = scaled(p.rect, k);
    if (p.frame) {
        painter.setPen(penOf(p.penWidth, k));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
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
    painter.translate(box.center());
    painter.rotate(-p.rotation); // counter-clockwise on paper
    const bool sideways = (p.rotation / 90) % 2 != 0;
    const QSizeF s = sideways ? QSizeF(box.height(), box.width()) : box.size();
    painter.drawText(QRectF(-s.width() / 2, -s.height() / 2, s.width(), s.height()), flags, p.text);
    painter.restore();
}

QPageLayout layoutOf(const PageSetup& s)
{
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
            painter.setBrush(p.filled ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
            painter.drawRect(scaled(p.rect, k));
            break;
        case PagePrimitive::Kind::Image:
            painter.drawImage(scaled(p.rect, k), p.image);
            break;
        }
    }
}

void writePdf(const PageDocument& document, const QString& path, int resolution)
{
    if (document.pageCount() == 0)
        throw ReportError("the report has no pages to write");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    {
        QPdfWriter writer(&file);
        writer.setResolution(resolution);
        writer.setTitle(document.title);
        writer.setPageLayout(layoutOf(document.setup(0)));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError("cannot start the PDF of " + path.toStdString());
        paintAll(document, writer, painter, resolution / 25.4);
        painter.end();
    }
    if (!file.commit())
        throw ReportError("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

void printDocument(const PageDocument& document, QPrinter& printer)
{
    if (document.pageCount() == 0)
        return;
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(document.setup(0)));
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError("cannot start printing");
    paintAll(document, printer, painter, printer.resolution() / 25.4);
    painter.end();
}

void previewDocument(const PageDocument& document, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setWindowTitle(document.title);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter* p) { printDocument(document, *p); });
    dialog.exec();
}

} // namespace report
