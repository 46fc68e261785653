#pragma once

#include "debts/annex/AnnexListModel.h"
#include "debts/annex/DocumentConverter.h"
#include "debts/base/AnnexStore.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTemporaryDir;

class AnnexWindow : public QDialog
{
    Q_OBJECT
public:
    AnnexWindow(QWidget *parent, qint64 dedId);
    qint64 dedId() const { return m_dedId; }
    ~AnnexWindow() override;

    // The context menus and their commands (the widgets are found by their
    // object names).
    QMenu *listMenu() const { return m_listMenu; }
    QAction *editClassAction() const { return m_editClassAction; }
    QAction *saveAsAction() const { return m_saveAsAction; }
    QAction *deleteAction() const { return m_deleteAction; }
    QMenu *pictureMenu() const { return m_pictureMenu; }
    QAction *pictureSaveAsAction() const { return m_pictureSaveAsAction; }
    QAction *fitPictureAction() const { return m_fitPictureAction; }

    AnnexListModel *model() const { return m_model; }
    // The private folder that files written for viewing live in.
    QString privateFolder() const;
    // DRAID of the attachment shown, 0 for none.
    qint64 shownId() const { return m_shownId; }
    // The viewer of a document or spreadsheet: its page view and its notice line.
    QPdfView *pdfView(AnnexKind kind) const;
    QLabel *pdfNotice(AnnexKind kind) const;
    QPdfDocument *pdfDocument(AnnexKind kind) const;
    DocumentConverter *converter(AnnexKind kind) const;

    void loadList();
    // Adds the file as an attachment of the class in the drop-down; false when
    // it was refused (with its message) or not stored.
    bool addFile(const QString &path);
    // Shows the attachment of that list row in its viewer.
    void showItem(int row);
    bool saveCopy(int row);
    bool deleteItem(int row);
    bool editClass(int row);
    // Scales the shown picture to the view, or back to its own size.
    void setFitPicture(bool fit);

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct DocViewer;
    DocViewer &viewerFor(AnnexKind kind) const;
    QWidget *makeDocPanel(DocViewer &v, const QString &name);
    void showPicture(const AnnexRow &row);
    void showText(const AnnexRow &row);
    void showDocument(const AnnexRow &row);
    void documentConverted(AnnexKind kind, const QString &pdf);
    void placePicture();
    int currentRow() const;
    QString writePrivateFile(const QString &folder, const QString &name, const QByteArray &bytes);
    void closeDown();

    qint64 m_dedId;
    AnnexStore m_store;
    AnnexListModel *m_model;
    std::unique_ptr<QTemporaryDir> m_private;
    std::unique_ptr<DocViewer> m_docViewer;
    std::unique_ptr<DocViewer> m_xlsViewer;
    qint64 m_shownId = 0;
    QImage m_picture;
    int m_serial = 0;
    bool m_closed = false;

    QLabel *m_transactionLabel = nullptr;
    QComboBox *m_classBox = nullptr;
    QPushButton *m_addFileButton = nullptr;
    QPushButton *m_deleteButton = nullptr;
    QPushButton *m_exitButton = nullptr;
    QListView *m_thumbnailList = nullptr;
    QStackedWidget *m_viewers = nullptr;
    QScrollArea *m_pictureScroll = nullptr;
    QLabel *m_pictureLabel = nullptr;
    QWidget *m_documentPanel = nullptr;
    QWidget *m_spreadsheetPanel = nullptr;
    QWidget *m_textPanel = nullptr;
    QPlainTextEdit *m_textView = nullptr;
    QMenu *m_listMenu = nullptr;
    QAction *m_editClassAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_deleteAction = nullptr;
    QMenu *m_pictureMenu = nullptr;
    QAction *m_pictureSaveAsAction = nullptr;
    QAction *m_fitPictureAction = nullptr;
};

// Opens the attachments of the transaction modally and frees the window after.
void ShowAnnexWindow(QWidget *parent, qint64 dedId);
