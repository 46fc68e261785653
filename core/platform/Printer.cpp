#include "core/platform/Printer.h"
#include "core/settings/PrivateFiles.h"

#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScreen>
#include <QTextDocument>

namespace {

class SystemPrinter : public ReportPrinter
{
public:
    bool hasPrinter() const override { return !QPrinterInfo::defaultPrinter().isNull(); }

    bool print(QTextDocument &doc, const QPageLayout &layout, const QString &title) override
    {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return false;
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setPageLayout(layout);
        printer.setDocName(title);
        if (!printer.isValid())
            return false;
        PrintDocument(doc, &printer);
        return printer.printerState() != QPrinter::Error;
    }

    void preview(QWidget *parent, QTextDocument &doc, const QPageLayout &layout,
                 const QString &title) override
    {
        // Without an installed printer QPrinter falls back to PDF output, so the
        // preview still works and its print button writes a file.
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(layout);
        printer.setDocName(title);
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowTitle(QStringLiteral("打印预览 - ") + title);
        dialog.resize(900, 700);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested,
                         [&doc](QPrinter *p) { PrintDocument(doc, p); });
        dialog.exec();
    }
};

SystemPrinter g_system;
ReportPrinter *g_printer = nullptr;

qreal layoutDpi()
{
    // QTextDocument lays out in the screen's logical resolution and scales to the
    // device when printing a paginated document.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->logicalDotsPerInchX();
    return 96.0;
}

} // namespace

ReportPrinter &AppPrinter()
{
    return g_printer ? *g_printer : g_system;
}

void SetAppPrinter(ReportPrinter *printer)
{
    g_printer = printer;
}

void PrintDocument(QTextDocument &doc, QPagedPaintDevice *device)
{
    // A document with a page size counts as paginated: QTextDocument then prints
    // it scaled to the printable area and adds no page numbers.
    const QRectF area = device->pageLayout().paintRect(QPageLayout::Point);
    const qreal f = layoutDpi() / 72.0;
    doc.setPageSize(QSizeF(area.width() * f, area.height() * f));
    doc.print(device);
}

bool WriteDocumentPdf(QTextDocument &doc, const QPageLayout &layout, const QString &path,
                      const QString &title)
{
    // PDFs go beside the user's data: the owner's only.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !RestrictOpenFile(file))
        return false;
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(layout);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Hearthbook"));
        writer.setResolution(300);
        PrintDocument(doc, &writer);
    }
    return file.commit();
}

bool FakePrinter::print(QTextDocument &doc, const QPageLayout &layout, const QString &title)
{
    printed.append({title, doc.toPlainText(), doc.toHtml(), layout});
    return printResult;
}

void FakePrinter::preview(QWidget *, QTextDocument &doc, const QPageLayout &layout,
                          const QString &title)
{
    previewed.append({title, doc.toPlainText(), doc.toHtml(), layout});
}
