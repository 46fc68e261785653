#include "debts/annex/AnnexWindow.h"

#include "core/widgets/BrowseEdit.h"
#include "core/platform/Shell.h"
#include "core/widgets/DialogParts.h"
#include "core/db/DataModule.h"
#include "core/settings/PrivateFiles.h"
#include "core/widgets/WindowHost.h"
#include "core/widgets/WindowKeys.h"
#include "core/platform/FileDialog.h"
#include "core/platform/AskDelete.h"
#include "core/platform/MessageBox.h"
#include "core/platform/Shell.h"
#include "debts/AnnexCategoryEditor.h"
#include "debts/annex/AnnexItemDelegate.h"
#include "debts/annex/AnnexPicture.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString ReadFileFailed = QStringLiteral("读取文件出错！");
const QString ReadDocumentFailed = QStringLiteral("读取文档失败!");
const QString ShowDocumentFailed = QStringLiteral("读取数据出错！");

} // namespace

struct AnnexWindow::DocViewer
{
    QWidget *panel = nullptr;
    QLabel *notice = nullptr;
    QPdfView *view = nullptr;
    QPdfDocument *document = nullptr;
    DocumentConverter *converter = nullptr;
    QString folder; // the files of the one shown
};

AnnexWindow::AnnexWindow(QWidget *parent, qint64 dedId)
    : QDialog(parent), m_dedId(dedId), m_store(MainDb()), m_model(new AnnexListModel(this)),
      m_docViewer(std::make_unique<DocViewer>()), m_xlsViewer(std::make_unique<DocViewer>())
{
    setObjectName(QStringLiteral("frmDebtAnnex"));
    setWindowTitle(QStringLiteral("附件"));
    // Files written for viewing live here, readable by the owner only, and go
    // with the window.
    m_private = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("hb-annex-XXXXXX")));
    if (m_private->isValid())
        NarrowToOwner(m_private->path());

    m_transactionLabel = NewLabel(this, QString(), QStringLiteral("RzLabel2"));
    m_classBox = new QComboBox(this);
    m_classBox->setObjectName(QStringLiteral("cmbClaimsMan"));
    m_classBox->setEditable(true);
    m_classBox->addItems(AnnexClasses());
    m_classBox->setCurrentIndex(0);
    m_classBox->lineEdit()->setMaxLength(50);
    m_classBox->setInsertPolicy(QComboBox::NoInsert);
    m_classBox->setMinimumContentsLength(6);
    m_addFileButton = NewButton(this, QStringLiteral("文件..."), QStringLiteral("RzBitBtn1"));
    m_deleteButton = NewButton(this, QStringLiteral("删除"), QStringLiteral("rBtnSearch"));
    m_exitButton = NewButton(this, QStringLiteral("退出"), QStringLiteral("rBtnExit"));

    auto *header = new QHBoxLayout;
    header->addWidget(m_transactionLabel);
    header->addSpacing(16);
    header->addWidget(NewLabel(this, QStringLiteral("添加"), QString()));
    header->addWidget(m_classBox);
    header->addWidget(NewLabel(this, QStringLiteral("附件,  附件来源"), QString()));
    header->addWidget(m_addFileButton);
    header->addStretch();
    header->addWidget(m_deleteButton);
    header->addWidget(m_exitButton);

    m_thumbnailList = new QListView(this);
    m_thumbnailList->setObjectName(QStringLiteral("ListBox1"));
    m_thumbnailList->setModel(m_model);
    m_thumbnailList->setItemDelegate(new AnnexItemDelegate(m_thumbnailList));
    m_thumbnailList->setUniformItemSizes(true);
    m_thumbnailList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_thumbnailList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_thumbnailList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_thumbnailList->verticalScrollBar()->setSingleStep(20);
    m_thumbnailList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_thumbnailList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_thumbnailList->setFixedWidth(AnnexListModel::ThumbnailBox.width() + 16 + 2 * m_thumbnailList->frameWidth()
                            + m_thumbnailList->verticalScrollBar()->sizeHint().width());
    m_thumbnailList->setContextMenuPolicy(Qt::CustomContextMenu);

    m_listMenu = new QMenu(this);
    m_editClassAction = m_listMenu->addAction(QStringLiteral("修改类型"));
    m_listMenu->addSeparator();
    m_saveAsAction = m_listMenu->addAction(QStringLiteral("另存为..."));
    m_listMenu->addSeparator();
    m_deleteAction = m_listMenu->addAction(QStringLiteral("删除"));

    m_pictureLabel = new QLabel;
    m_pictureLabel->setObjectName(QStringLiteral("Image1"));
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureScroll = new QScrollArea;
    m_pictureScroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_pictureScroll->setAlignment(Qt::AlignCenter);
    m_pictureScroll->setWidget(m_pictureLabel);
    m_pictureScroll->setContextMenuPolicy(Qt::CustomContextMenu);
    m_pictureScroll->viewport()->installEventFilter(this);
    m_pictureMenu = new QMenu(this);
    m_pictureSaveAsAction = m_pictureMenu->addAction(QStringLiteral("另存为..."));
    m_fitPictureAction = m_pictureMenu->addAction(QStringLiteral("适应全图"));
    m_fitPictureAction->setCheckable(true);

    m_documentPanel = makeDocPanel(*m_docViewer, QStringLiteral("OleDocPanel"));
    m_spreadsheetPanel = makeDocPanel(*m_xlsViewer, QStringLiteral("OleXlsPanel"));

    m_textPanel = new QWidget;
    m_textPanel->setObjectName(QStringLiteral("txtPanel"));
    m_textView = new QPlainTextEdit(m_textPanel);
    m_textView->setObjectName(QStringLiteral("Memo1"));
    auto *textLayout = new QVBoxLayout(m_textPanel);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(m_textView);

    m_viewers = new QStackedWidget(this);
    m_viewers->setObjectName(QStringLiteral("viewers"));
    m_viewers->addWidget(m_pictureScroll);
    m_viewers->addWidget(m_documentPanel);
    m_viewers->addWidget(m_spreadsheetPanel);
    m_viewers->addWidget(m_textPanel);
    m_viewers->setCurrentWidget(m_pictureScroll);

    auto *body = new QHBoxLayout;
    body->addWidget(m_thumbnailList);
    body->addWidget(m_viewers, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(body, 1);

    connect(m_addFileButton, &QPushButton::clicked, this, [this] {
        const QString path = AskOpenFileName(
            this, QStringLiteral("附件"), QString(),
            QStringLiteral("Jpg (*.jpg *.JPG);;Jpeg (*.jpeg *.JPEG);;Gif (*.gif *.GIF);;Png (*.png *.PNG);;"
                           "Bmp (*.bmp *.BMP);;Txt (*.txt *.TXT);;Doc (*.doc *.DOC *.docx *.DOCX *.odt *.ODT);;"
                           "Xls (*.xls *.XLS *.xlsx *.XLSX *.ods *.ODS);;Pdf (*.pdf *.PDF);;All (*)"));
        if (!path.isEmpty())
            addFile(path);
    });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] { deleteItem(currentRow()); });
    connect(m_exitButton, &QPushButton::clicked, this, &QDialog::reject);
    m_model->setSource(MainDb().path(), MainDb().key());
    // Pictures that do not decode are reported once the list is complete.
    connect(m_model, &AnnexListModel::thumbnailsLoaded, this, [this](const QList<qint64> &failed) {
        if (!failed.isEmpty())
            ShowNotice(this, QStringLiteral("显示图片出错!"), MsgIcon::Information);
    });
    connect(m_thumbnailList, &QListView::clicked, this, [this](const QModelIndex &index) { showItem(index.row()); });
    connect(m_thumbnailList, &QListView::activated, this, [this](const QModelIndex &index) { showItem(index.row()); });
    connect(m_thumbnailList, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = m_thumbnailList->indexAt(pos);
        if (index.isValid())
            m_thumbnailList->setCurrentIndex(index);
        m_listMenu->popup(m_thumbnailList->viewport()->mapToGlobal(pos));
    });
    connect(m_listMenu, &QMenu::aboutToShow, this, [this] {
        const bool any = currentRow() >= 0;
        for (QAction *a : {m_editClassAction, m_saveAsAction, m_deleteAction})
            a->setEnabled(any);
    });
    connect(m_editClassAction, &QAction::triggered, this, [this] { editClass(currentRow()); });
    connect(m_saveAsAction, &QAction::triggered, this, [this] { saveCopy(currentRow()); });
    connect(m_deleteAction, &QAction::triggered, this, [this] { deleteItem(currentRow()); });
    connect(m_pictureScroll, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        m_pictureSaveAsAction->setEnabled(!m_picture.isNull());
        m_pictureMenu->popup(m_pictureScroll->mapToGlobal(pos));
    });
    connect(m_pictureSaveAsAction, &QAction::triggered, this, [this] { saveCopy(m_model->rowOf(m_shownId)); });
    connect(m_fitPictureAction, &QAction::toggled, this, &AnnexWindow::setFitPicture);
    AddStandardButtonKeys(this, {m_addFileButton, m_deleteButton, m_exitButton});

    m_transactionLabel->setText(m_store.transactionText(m_dedId));
    resize(900, 640);
    FitToScreen(this);
    loadList();
}

AnnexWindow::~AnnexWindow()
{
    closeDown();
}

QWidget *AnnexWindow::makeDocPanel(DocViewer &v, const QString &name)
{
    v.panel = new QWidget;
    v.panel->setObjectName(name);
    v.notice = new QLabel(v.panel);
    v.notice->setObjectName(name + QStringLiteral("Notice"));
    v.notice->setWordWrap(true);
    v.notice->hide();
    v.document = new QPdfDocument(this);
    v.view = new QPdfView(v.panel);
    v.view->setObjectName(name + QStringLiteral("Pages"));
    v.view->setPageMode(QPdfView::PageMode::MultiPage);
    v.view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    v.view->setDocument(v.document);
    v.converter = new DocumentConverter(this);
    const AnnexKind kind = &v == m_docViewer.get() ? AnnexKind::Document : AnnexKind::Spreadsheet;
    connect(v.converter, &DocumentConverter::finished, this,
            [this, kind](const QString &pdf) { documentConverted(kind, pdf); });
    auto *layout = new QVBoxLayout(v.panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(v.notice);
    layout->addWidget(v.view, 1);
    return v.panel;
}

AnnexWindow::DocViewer &AnnexWindow::viewerFor(AnnexKind kind) const
{
    return kind == AnnexKind::Spreadsheet ? *m_xlsViewer : *m_docViewer;
}

QPdfView *AnnexWindow::pdfView(AnnexKind kind) const { return viewerFor(kind).view; }
QLabel *AnnexWindow::pdfNotice(AnnexKind kind) const { return viewerFor(kind).notice; }
QPdfDocument *AnnexWindow::pdfDocument(AnnexKind kind) const { return viewerFor(kind).document; }
DocumentConverter *AnnexWindow::converter(AnnexKind kind) const { return viewerFor(kind).converter; }

QString AnnexWindow::privateFolder() const
{
    return m_private && m_private->isValid() ? m_private->path() : QString();
}

int AnnexWindow::currentRow() const
{
    const QModelIndex index = m_thumbnailList->currentIndex();
    return index.isValid() ? index.row() : -1;
}

void AnnexWindow::loadList()
{
    const qint64 current = currentRow() >= 0 ? m_model->row(currentRow()).id : 0;
    try {
        m_model->setRows(m_store.list(m_dedId));
    } catch (const DbError &) {
        m_model->setRows({});
    }
    const int row = m_model->rowOf(current);
    if (row >= 0)
        m_thumbnailList->setCurrentIndex(m_model->index(row));
}

bool AnnexWindow::addFile(const QString &path)
{
    const QFileInfo file(path);
    if (!file.isFile() || file.suffix().isEmpty())
        return false;
    const QString type = FileTypeName(path);
    if (type.isEmpty())
        return false;
    const auto kind = AnnexKindForSuffix(file.suffix());
    if (!kind || type == u"未知类型") {
        ShowNotice(this, QStringLiteral("文件类型本系统暂时不支持！"));
        return false;
    }
    const auto refuse = [this](AnnexCheck check) {
        switch (check) {
        case AnnexCheck::Empty:
            ShowNotice(this, QStringLiteral("文件是空的，不能作为附件！"));
            break;
        case AnnexCheck::TooLarge:
            ShowNotice(this, QStringLiteral("文件太大，附件不能超过%1MB！").arg(MaxAnnexBytes / (1024 * 1024)));
            break;
        case AnnexCheck::Mismatch:
            ShowNotice(this, QStringLiteral("文件内容与扩展名不符！"));
            break;
        case AnnexCheck::Ok:
            break;
        }
    };
    const AnnexCheck size = CheckAnnexSize(file.size());
    if (size != AnnexCheck::Ok) {
        refuse(size);
        return false;
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        ShowNotice(this, ReadFileFailed);
        return false;
    }
    const QByteArray bytes = in.read(MaxAnnexBytes + 1);
    if (bytes.size() != file.size()) {
        // Changed or unreadable since it was chosen.
        ShowNotice(this, ReadFileFailed);
        return false;
    }
    if (*kind == AnnexKind::Picture) {
        if (DecodeAnnexPicture(bytes).isNull()) {
            ShowNotice(this, ReadFileFailed);
            return false;
        }
    } else if (const AnnexCheck check = CheckAnnexContent(file.suffix(), bytes); check != AnnexCheck::Ok) {
        refuse(check);
        return false;
    }
    qint64 id = 0;
    try {
        id = m_store.add(m_dedId, *kind, m_classBox->currentText().trimmed(), bytes);
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("保存出错！"));
        return false;
    }
    loadList();
    const int row = m_model->rowOf(id);
    if (row >= 0)
        m_thumbnailList->scrollTo(m_model->index(row));
    return true;
}

void AnnexWindow::showItem(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const AnnexRow r = m_model->row(row);
    if (r.id == m_shownId)
        return;
    m_shownId = r.id;
    switch (r.kind) {
    case AnnexKind::Picture:
        showPicture(r);
        break;
    case AnnexKind::Text:
        showText(r);
        break;
    case AnnexKind::Document:
    case AnnexKind::Spreadsheet:
        showDocument(r);
        break;
    }
}

void AnnexWindow::showPicture(const AnnexRow &row)
{
    m_viewers->setCurrentWidget(m_pictureScroll);
    QByteArray bytes;
    try {
        bytes = m_store.content(row.id);
    } catch (const DbError &) {
    }
    m_picture = bytes.isEmpty() ? QImage() : DecodeAnnexPicture(bytes);
    if (m_picture.isNull() && !bytes.isEmpty())
        ShowNotice(this, QStringLiteral("显示图片出错!"), MsgIcon::Information);
    placePicture();
}

void AnnexWindow::setFitPicture(bool fit)
{
    if (m_fitPictureAction->isChecked() != fit)
        m_fitPictureAction->setChecked(fit); // comes back here through toggled
    else
        placePicture();
}

void AnnexWindow::placePicture()
{
    if (m_picture.isNull()) {
        m_pictureLabel->clear();
        m_pictureLabel->resize(0, 0);
        return;
    }
    QPixmap shown;
    if (m_fitPictureAction->isChecked()) {
        const QSize room = m_pictureScroll->viewport()->size();
        shown = QPixmap::fromImage(
            m_picture.scaled(room.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
        shown = QPixmap::fromImage(m_picture);
    }
    m_pictureLabel->setPixmap(shown);
    m_pictureLabel->resize(shown.size());
    m_pictureScroll->horizontalScrollBar()->setValue(0);
    m_pictureScroll->verticalScrollBar()->setValue(0);
}

bool AnnexWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pictureScroll->viewport() && event->type() == QEvent::Resize && m_fitPictureAction->isChecked()
        && !m_picture.isNull())
        QTimer::singleShot(0, this, &AnnexWindow::placePicture);
    return QDialog::eventFilter(watched, event);
}

void AnnexWindow::showText(const AnnexRow &row)
{
    m_viewers->setCurrentWidget(m_textPanel);
    m_textView->clear();
    try {
        const QByteArray bytes = m_store.content(row.id);
        if (!bytes.isEmpty())
            m_textView->setPlainText(AnnexText(bytes));
    } catch (const DbError &) {
        ShowNotice(this, ReadDocumentFailed, MsgIcon::Critical);
    }
}

QString AnnexWindow::writePrivateFile(const QString &folder, const QString &name, const QByteArray &bytes)
{
    if (!MakePrivateFolder(folder))
        return {};
    const QString path = QDir(folder).filePath(name);
    if (!CreatePrivateFile(path))
        return {};
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        out.remove();
        return {};
    }
    return path;
}

void AnnexWindow::showDocument(const AnnexRow &row)
{
    DocViewer &v = viewerFor(row.kind);
    m_viewers->setCurrentWidget(v.panel);
    // The one shown before goes, with its files.
    v.converter->cancel();
    v.document->close();
    if (!v.folder.isEmpty())
        QDir(v.folder).removeRecursively();
    v.folder.clear();
    v.notice->hide();

    QByteArray bytes;
    try {
        bytes = m_store.content(row.id);
    } catch (const DbError &) {
    }
    const QString base = privateFolder();
    if (bytes.isEmpty() || base.isEmpty()) {
        ShowNotice(this, ReadDocumentFailed, MsgIcon::Critical);
        return;
    }
    v.folder = QDir(base).filePath(QStringLiteral("view-%1").arg(++m_serial));
    const QString suffix = AnnexFileSuffix(row.kind, bytes);
    const QString file = writePrivateFile(v.folder, QStringLiteral("attachment.") + suffix, bytes);
    if (file.isEmpty()) {
        ShowNotice(this, ReadDocumentFailed, MsgIcon::Critical);
        return;
    }
    if (suffix == u"pdf") {
        documentConverted(row.kind, file);
        return;
    }
    const QString program = DocumentConverter::program();
    if (program.isEmpty()) {
        v.notice->setText(QStringLiteral("没有安装LibreOffice，不能在这里显示文档。"));
        v.notice->show();
        if (AskYesNo(this, QStringLiteral("没有安装LibreOffice，不能在这里显示文档。\n要用系统默认的程序打开吗？")))
            if (!AppShell().openUrl(QUrl::fromLocalFile(file)))
                ShowNotice(this, QStringLiteral("没有找到能打开此文件的程序！"), MsgIcon::Warning);
        return;
    }
    v.notice->setText(QStringLiteral("正在转换文档，请稍候……"));
    v.notice->show();
    v.converter->start(program, file, base);
}

void AnnexWindow::documentConverted(AnnexKind kind, const QString &pdf)
{
    DocViewer &v = viewerFor(kind);
    if (!pdf.isEmpty() && v.document->load(pdf) == QPdfDocument::Error::None) {
        v.notice->hide();
        if (kind == AnnexKind::Spreadsheet && m_viewers->currentWidget() == v.panel)
            v.view->setFocus();
        return;
    }
    v.document->close();
    v.notice->setText(QStringLiteral("文档不能显示。"));
    v.notice->show();
    ShowNotice(this, ShowDocumentFailed);
}

bool AnnexWindow::saveCopy(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const AnnexRow r = m_model->row(row);
    QByteArray bytes;
    try {
        bytes = m_store.content(r.id);
    } catch (const DbError &) {
    }
    const QString suffix = AnnexFileSuffix(r.kind, bytes);
    const QString path = AskSaveFileName(this, QStringLiteral("文件另存为"), QString(),
                                         r.name + QLatin1Char('.') + suffix,
                                         QStringLiteral("%1 (*.%2);;All (*)").arg(suffix.toUpper(), suffix));
    if (path.isEmpty())
        return false;
    QSaveFile out(path);
    const bool ok = !bytes.isEmpty() && out.open(QIODevice::WriteOnly) && RestrictOpenFile(out)
        && out.write(bytes) == bytes.size() && out.commit();
    if (!ok)
        ShowNotice(this, QStringLiteral("文件另存为失败!"), MsgIcon::Critical);
    return ok;
}

bool AnnexWindow::deleteItem(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    if (!AskDelete(this))
        return false;
    const qint64 id = m_model->row(row).id;
    try {
        if (!m_store.remove(id))
            throw DbError(QStringLiteral("no such attachment"));
    } catch (const DbError &) {
        ShowNotice(this, QStringLiteral("删除失败！"));
        return false;
    }
    if (id == m_shownId) {
        m_shownId = 0;
        m_picture = QImage();
        placePicture();
        m_textView->clear();
        m_viewers->setCurrentWidget(m_pictureScroll);
    }
    loadList();
    return true;
}

bool AnnexWindow::editClass(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return false;
    QString name;
    if (!ShowAnnexCategoryEditor(this, m_model->row(row).id, &name))
        return false;
    m_model->setName(row, name);
    return true;
}

void AnnexWindow::done(int result)
{
    closeDown();
    QDialog::done(result);
}

void AnnexWindow::closeDown()
{
    if (m_closed)
        return;
    m_closed = true;
    try {
        m_store.refreshCount(m_dedId);
    } catch (const DbError &) {
        // The count was kept with every change; it stays as it was.
    }
    for (DocViewer *v : {m_docViewer.get(), m_xlsViewer.get()}) {
        v->converter->cancel();
        v->document->close();
    }
    m_picture = QImage();
    m_private.reset();
}

void ShowAnnexWindow(QWidget *parent, qint64 dedId)
{
    AnnexWindow w(parent, dedId);
    w.exec();
}
