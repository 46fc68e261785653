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

    QLabel *RzLabel2;
    QComboBox *cmbClaimsMan;
    QPushButton *RzBitBtn1;
    QPushButton *rBtnSearch;
    QPushButton *rBtnExit;
    QListView *ListBox1;
    QStackedWidget *viewers;
    QScrollArea *ScrollBox1;
    QLabel *Image1;
    QWidget *OleDocPanel;
    QWidget *OleXlsPanel;
    QWidget *txtPanel;
    QPlainTextEdit *Memo1;
    QMenu *listMenu;
    QAction *actEditClass;
    QAction *actSaveAs;
    QAction *actDelete;
    QMenu *pictureMenu;
    QAction *actPictureSaveAs;
    QAction *actFitPicture;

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
};

// Opens the attachments of the transaction modally and frees the window after.
void ShowAnnexWindow(QWidget *parent, qint64 dedId);
