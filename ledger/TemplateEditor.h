#pragma once

#include <QVariantMap>
#include <QWidget>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QTimer;

// Editor of a report template: the HTML source on the left, the report as it
// prints, filled with the given fields, on the right, following the typing.
// 保存 writes the file back; 退出 (or closing) asks about unsaved changes.
class TemplateEditor : public QWidget
{
    Q_OBJECT
public:
    TemplateEditor(const QString &path, const QVariantMap &fields, QWidget *parent = nullptr);
    ~TemplateEditor() override;

    // Renders the source now instead of after the typing pause.
    void refreshPreview();
    // Writes the source back (to the user's template folder when the file
    // itself cannot be written); false after telling the user it failed.
    bool save();
    const QString &path() const { return m_path; }
    bool isModified() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString m_path;
    QVariantMap m_fields;
    std::unique_ptr<QPrinter> m_printer;
    QTimer *m_timer = nullptr;

    QPlainTextEdit *m_source = nullptr;
    QPrintPreviewWidget *m_preview = nullptr;
    QLabel *m_error = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_exitButton = nullptr;
};

// Opens the editor for a template file as a window of its own and returns it;
// it frees itself when closed.
TemplateEditor *ShowTemplateEditor(QWidget *parent, const QString &path, const QVariantMap &fields);
