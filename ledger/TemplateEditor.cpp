/*
 * A window for editing a template's HTML beside a live preview filled with a fixed set of fields.
 * Each edit restarts a 400 ms single-shot timer. When it fires, refreshPreview applies the page
 * layout of the current text to a PDF-format printer and asks the preview widget to repaint. The
 * paintRequested handler then parses the text and either shows the Mustache error or renders the
 * document into the preview. save writes the text into the user's template folder and points the
 * editor at that copy, and closing with unsaved changes asks first.
 */
#include "ledger/TemplateEditor.h"

#include "core/platform/MessageBox.h"
#include "core/settings/PrivateFiles.h"
#include "core/platform/Printer.h"
#include "ledger/ReportTemplate.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QSplitter>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

TemplateEditor::TemplateEditor(const QString &path, const QVariantMap &fields, QWidget *parent)
    : QWidget(parent, Qt::Window), m_path(path), m_fields(fields)
{
    setObjectName(QStringLiteral("TemplateEditor"));
    setWindowTitle(QStringLiteral("设计模板 - ") + QFileInfo(path).completeBaseName());
    resize(1200, 760);

    ReportTemplate t;
    // The load result is not checked, so a file that cannot be read opens as an empty source.
    t.load(path);

    m_source = new QPlainTextEdit(this);
    m_source->setObjectName(QStringLiteral("edSource"));
    m_source->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_source->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_source->setPlainText(t.source());

    // Previewing goes to a PDF printer object: it never touches an installed printer.
    m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_preview = new QPrintPreviewWidget(m_printer.get(), this);
    m_preview->setObjectName(QStringLiteral("Preview"));
    m_preview->setViewMode(QPrintPreviewWidget::SinglePageView);
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
    // Renders the current text, not the file. m_error is created below and must exist before any
    // repaint; the constructor's first repaint comes from refreshPreview at its end.
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *printer) {
        ReportTemplate t;
        t.setSource(m_source->toPlainText());
        const QString error = t.error();
        m_error->setText(error.isEmpty() ? QString() : QStringLiteral("模板错误：") + error);
        m_error->setVisible(!error.isEmpty());
        if (!error.isEmpty())
            return;
        auto doc = t.render(m_fields);
        // This template has only a source and no path, so render sets no base URL. It is set here
        // from m_path so that images are found beside the file being edited, which after a save is
        // the user's copy.
        if (!m_path.isEmpty())
            doc->setBaseUrl(QUrl::fromLocalFile(QFileInfo(m_path).absolutePath() + QLatin1Char('/')));
        PrintDocument(*doc, printer);
    });

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("lblError"));
    m_error->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_error->setWordWrap(true);
    m_error->hide();

    m_saveButton = new QPushButton(QStringLiteral("保存"), this);
    m_saveButton->setObjectName(QStringLiteral("BtnSave"));
    m_exitButton = new QPushButton(QStringLiteral("退出"), this);
    m_exitButton->setObjectName(QStringLiteral("BtnExit"));
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_source);
    splitter->addWidget(m_preview);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({600, 600});

    auto *buttons = new QHBoxLayout;
    auto *hint = new QLabel(QStringLiteral("字段写作 {{字段名}}，如 {{EnterName}}；重复的行写作 {{#rows}}…{{/rows}}。"), this);
    buttons->addWidget(hint, 1);
    buttons->addWidget(m_saveButton);
    buttons->addWidget(m_exitButton);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_error);
    layout->addLayout(buttons);

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    m_timer->setInterval(400);
    connect(m_timer, &QTimer::timeout, this, &TemplateEditor::refreshPreview);
    // setPlainText ran before this connection, so loading the file starts no timer; the first
    // preview comes from the direct call below.
    connect(m_source, &QPlainTextEdit::textChanged, m_timer, qOverload<>(&QTimer::start));

    // Starts unmodified so that closing without typing asks nothing.
    m_source->document()->setModified(false);
    refreshPreview();
}

TemplateEditor::~TemplateEditor() = default;

void TemplateEditor::refreshPreview()
{
    // Stopping the timer cancels a pending refresh when this is called directly.
    m_timer->stop();
    ReportTemplate t;
    t.setSource(m_source->toPlainText());
    // The page of the template may have changed with the typing.
    m_printer->setPageLayout(t.pageLayout());
    m_preview->updatePreview();
}

bool TemplateEditor::isModified() const
{
    return m_source->document()->isModified();
}

bool TemplateEditor::save()
{
    const QByteArray bytes = m_source->toPlainText().toUtf8();
    auto write = [&bytes](const QString &path) {
        MakePrivateFolder(QFileInfo(path).absolutePath());
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and replaces the target only on commit. A failed
        // open, a failed restriction or a short write therefore leaves any existing copy as it
        // was.
        return file.open(QIODevice::WriteOnly) && RestrictOpenFile(file) && file.write(bytes) == bytes.size() && file.commit();
    };
    // A changed template always goes to the user's folder, where it is looked
    // for first: the shipped one is rewritten by every build and update of the
    // program, and an installed program folder is read-only.
    const QString target = QDir(UserTemplateFolder()).filePath(QFileInfo(m_path).fileName());
    if (!write(target)) {
        ShowNotice(this, QStringLiteral("保存失败！"), MsgIcon::Critical);
        return false;
    }
    // From now on, later saves and preview images use the user's copy.
    m_path = target;
    m_source->document()->setModified(false);
    return true;
}

void TemplateEditor::closeEvent(QCloseEvent *event)
{
    if (isModified()) {
        MessageRequest ask;
        ask.text = QStringLiteral("模板已修改，是否保存？");
        ask.caption = SystemCaption;
        ask.icon = MsgIcon::Question;
        ask.buttons = MsgButtons::YesNoCancel;
        ask.defaultButton = MsgResult::Yes;
        // Yes closes only if saving succeeds; No closes and drops the edits; Cancel, or dismissing
        // the box, keeps the window open.
        switch (ShowMessage(this, ask)) {
        case MsgResult::Yes:
            if (!save()) {
                event->ignore();
                return;
            }
            break;
        case MsgResult::No:
            break;
        default:
            event->ignore();
            return;
        }
    }
    event->accept();
}

TemplateEditor *ShowTemplateEditor(QWidget *parent, const QString &path, const QVariantMap &fields)
{
    // Owned by the main window rather than the task window that asked, so that
    // closing a list does not take unsaved template changes with it.
    auto *editor = new TemplateEditor(path, fields, parent ? parent->window() : nullptr);
    // With WA_DeleteOnClose the editor is deleted once a close is accepted; an ignored close keeps
    // it alive.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->show();
    return editor;
}
