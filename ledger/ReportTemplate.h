#pragma once

#include <QPageLayout>
#include <QString>
#include <QVariantMap>
#include <memory>

class QTextDocument;

// Folder of the shipped report templates: PReport in the program folder.
QString ReportTemplateFolder();
void SetReportTemplateFolder(const QString &folder); // tests; empty restores the default
// Folder of templates the user changed when the program folder is not writable
// (an installed program): PReport in the data folder.
QString UserTemplateFolder();
// File of a template by name ("收礼收据" -> <folder>/收礼收据.html): the user's
// changed copy when there is one, else the shipped file.
QString ReportTemplatePath(const QString &name);

// A report template: HTML with Mustache fields. {{Name}} inserts a field with
// HTML escaped (line breaks become <br>), {{#rows}}...{{/rows}} repeats over a
// list of rows or shows its content when the field is present and not empty,
// {{^Name}}...{{/Name}} when it is missing or empty.
//
// The page is given by meta tags in the head, e.g.
//   <meta name="page-size" content="A5">          (A3, A4, A5, A6, B5, Letter...)
//   <meta name="orientation" content="landscape">
//   <meta name="page-margins" content="12">       (millimetres, one value or four:
//                                                  left top right bottom)
class ReportTemplate
{
public:
    // Reads the file; false when it cannot be read.
    bool load(const QString &path);
    void setSource(const QString &source);

    const QString &source() const { return m_source; }
    const QString &path() const { return m_path; }
    // Empty when the Mustache syntax is sound, otherwise what is wrong.
    QString error() const;
    bool isValid() const { return error().isEmpty(); }

    // The HTML with the fields filled in; empty when the template is not valid.
    QString renderHtml(const QVariantMap &fields) const;
    // The filled-in HTML as a document; images are looked up beside the template.
    std::unique_ptr<QTextDocument> render(const QVariantMap &fields) const;

    QPageLayout pageLayout() const;
    // The <title> of the template, else the file's base name.
    QString title() const;

private:
    QString m_source;
    QString m_path;
};
