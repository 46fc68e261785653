#pragma once

#include <QList>
#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;
class QTextDocument;
class QWidget;

// Sends rendered reports to paper. The real printer sits on Qt Print Support;
// tests install a fake so nothing prints and no preview window waits.
class ReportPrinter
{
public:
    virtual ~ReportPrinter() = default;
    // Whether a default printer is installed.
    virtual bool hasPrinter() const = 0;
    // Prints on the default printer without a dialog; false when the printer
    // could not be opened.
    virtual bool print(QTextDocument &doc, const QPageLayout &layout, const QString &title) = 0;
    // Shows the print preview (from which the user may print) and waits for it.
    virtual void preview(QWidget *parent, QTextDocument &doc, const QPageLayout &layout,
                         const QString &title) = 0;
};

ReportPrinter &AppPrinter();
void SetAppPrinter(ReportPrinter *printer); // nullptr restores the system printer

// Lays the document out page by page on the device's printable area and paints
// it there, without page numbers.
void PrintDocument(QTextDocument &doc, QPagedPaintDevice *device);

// Writes the document as a PDF file; the file appears only when complete.
bool WriteDocumentPdf(QTextDocument &doc, const QPageLayout &layout, const QString &path,
                      const QString &title);

// A printer that writes down what it was given; for tests.
class FakePrinter : public ReportPrinter
{
public:
    struct Job
    {
        QString title;
        QString text;  // the document's plain text
        QString html;  // the document as HTML
        QPageLayout layout;
    };
    bool installed = true;
    bool printResult = true;
    QList<Job> printed;
    QList<Job> previewed;

    bool hasPrinter() const override { return installed; }
    bool print(QTextDocument &doc, const QPageLayout &layout, const QString &title) override;
    void preview(QWidget *parent, QTextDocument &doc, const QPageLayout &layout,
                 const QString &title) override;
};
