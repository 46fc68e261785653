#pragma once

#include "debts/base/AnnexStore.h"

#include <QAbstractListModel>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTimer>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QListView;
class QMenu;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QProcess;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTemporaryDir;

// The picture of an attachment decoded from its bytes; a null image when the
// bytes are no picture.
QImage DecodeAnnexPicture(const QByteArray &bytes);
// A thumbnail no larger than the box, scaled while decoding (a large JPEG is
// never decoded at full size); a smaller picture keeps its size. Null when the
// bytes are no picture.
QImage AnnexThumbnail(const QByteArray &bytes, const QSize &box);

// Converts a document or spreadsheet to PDF with LibreOffice, without a shell
// and without waiting: finished() reports the PDF, or an empty path when the
// program failed, was killed or ran out of time. The program, its profile and
// its temporary files stay inside the folder given to start().
class DocumentConverter : public QObject
{
    Q_OBJECT
public:
    explicit DocumentConverter(QObject *parent = nullptr);
    ~DocumentConverter() override;

    // The converting program: [Debts] OfficeProgram of qorn.ini ("soffice" when
    // unset), a path or a name looked up on PATH; empty when it is not there.
    static QString program();

    // Converts input (a file inside workFolder) into a PDF beside it. A
    // conversion still running is given up first.
    void start(const QString &program, const QString &input, const QString &workFolder);
    // Gives up the running conversion, with every process it started.
    void cancel();
    bool isRunning() const { return m_process != nullptr; }

    int timeoutMs = 120000;

signals:
    void finished(const QString &pdfPath);

private:
    void done(bool ok);

    QProcess *m_process = nullptr;
    QTimer m_timer;
    QString m_expected;
};

// The attachments of one transaction for the thumbnail list. Each picture's
// thumbnail is made once, kept across reloads, and made off the user-interface
// thread: worker threads read the pictures through connections of their own to
// the database file and decode them scaled, and the list fills as they come.
class AnnexListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Roles { IdRole = Qt::UserRole + 1, KindRole, ThumbnailRole };
    static constexpr QSize ThumbnailBox{140, 130};

    explicit AnnexListModel(QObject *parent = nullptr);
    ~AnnexListModel() override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // The database file the pictures are read from.
    void setSource(const QString &databasePath, const QString &key);
    // Takes the rows and starts making the thumbnails that are missing.
    void setRows(const QList<AnnexRow> &rows);
    const AnnexRow &row(int r) const { return m_rows.at(r); }
    int rowOf(qint64 id) const;
    void setName(int r, const QString &name);
    // True while thumbnails are being made.
    bool isLoading() const { return !m_pending.isEmpty(); }

signals:
    // All thumbnails of the rows are there; the ids of the pictures that did
    // not decode in this round.
    void thumbnailsLoaded(const QList<qint64> &failed);

private:
    struct Loader;
    void thumbnailReady(qint64 id, const QImage &thumb, bool failed);
    void stopLoading();

    QList<AnnexRow> m_rows;
    QHash<qint64, QImage> m_thumbs; // a null image: the picture did not decode
    QSet<qint64> m_pending;
    QList<qint64> m_failed;
    QString m_path;
    QString m_key;
    std::unique_ptr<Loader> m_loader;
};

// Draws an attachment as a framed card: the thumbnail or the kind's icon, and
// the class in a strip below.
class AnnexItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int ItemHeight = 161;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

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
void ShowDebtAnnex(QWidget *parent, int dedId);
