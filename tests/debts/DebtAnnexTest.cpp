/*
 * Tests the attachment rules and the two attachment dialogs of a debt detail row. The
 * DebtAnnexRules tests call the free functions directly: kind by suffix, content check, suffix to
 * save under, size limit, text decoding and thumbnail scaling. The fixture tests put rows in with
 * insertRow, open AnnexWindow or AnnexCategoryEditor for a row id and drive them through addFile,
 * saveCopy, deleteItem and showItem. They check the window's model against rowCount() and
 * affixNum(), the stored row count and attachment count. Message boxes are caught by recorder and
 * file dialogs by FileDialogRecorder, with replies queued in their answers lists before the call
 * that asks.
 */
#include "DebtAnnexTest.h"

#include "core/text/Gbk.h"
#include "debts/annex/AnnexPicture.h"
#include "debts/annex/AnnexWindow.h"
#include "debts/AnnexCategoryEditor.h"

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>

// Suffixes match whatever their case, pdf counts as a document, and unknown or empty suffixes give
// no kind.
TEST(DebtAnnexRules, KindsChecksAndSuffixes)
{
    const struct
    {
        const char *suffix;
        std::optional<AnnexKind> kind;
    } kinds[] = {{"JPEG", AnnexKind::Picture}, {"jpg", AnnexKind::Picture}, {"Png", AnnexKind::Picture},
                 {"gif", AnnexKind::Picture},  {"BMP", AnnexKind::Picture}, {"TXT", AnnexKind::Text},
                 {"doc", AnnexKind::Document}, {"DOCX", AnnexKind::Document}, {"odt", AnnexKind::Document},
                 {"pdf", AnnexKind::Document}, {"XLS", AnnexKind::Spreadsheet}, {"xlsx", AnnexKind::Spreadsheet},
                 {"ods", AnnexKind::Spreadsheet}, {"exe", std::nullopt}, {"zip", std::nullopt}, {"", std::nullopt}};
    for (const auto &k : kinds)
        EXPECT_EQ(AnnexKindForSuffix(k.suffix), k.kind) << k.suffix;

    // A UTF-16 little-endian byte order mark followed by "hi", which must still pass as text.
    const QByteArray utf16 = QByteArray("\xFF\xFE", 2) + QByteArray("h\0i\0", 4);
    // A zip local header signature, 26 filler bytes for the rest of the header, then a mimetype
    // entry naming an OpenDocument text.
    const QByteArray odt = QByteArray("PK\x03\x04") + QByteArray(26, 'x') + "mimetypeapplication/vnd.oasis.opendocument.text";
    const struct
    {
        const char *suffix;
        QByteArray bytes;
        AnnexCheck check;
        AnnexKind kind;
        // The suffix to save under comes from the content: a doc holding RTF saves as rtf and a
        // jpg holding PNG saves as png, while the pdf and docx rows whose content does not match
        // save as doc.
        const char *savedAs;
    } files[] = {
        {"txt", "借款 100", AnnexCheck::Ok, AnnexKind::Text, "txt"},
        {"txt", utf16, AnnexCheck::Ok, AnnexKind::Text, "txt"},
        {"txt", PictureBytes("PNG"), AnnexCheck::Mismatch, AnnexKind::Text, "txt"},
        {"txt", "", AnnexCheck::Empty, AnnexKind::Text, "txt"},
        {"doc", DocBytes(), AnnexCheck::Ok, AnnexKind::Document, "doc"},
        {"doc", "{\\rtf1 receipt}", AnnexCheck::Ok, AnnexKind::Document, "rtf"},
        {"doc", "just some text", AnnexCheck::Mismatch, AnnexKind::Document, "doc"},
        {"odt", odt, AnnexCheck::Ok, AnnexKind::Document, "odt"},
        {"docx", XlsxBytes(), AnnexCheck::Mismatch, AnnexKind::Document, "doc"},
        {"pdf", PdfBytes(), AnnexCheck::Ok, AnnexKind::Document, "pdf"},
        {"pdf", "not a pdf", AnnexCheck::Mismatch, AnnexKind::Document, "doc"},
        {"xls", DocBytes(), AnnexCheck::Ok, AnnexKind::Spreadsheet, "xls"},
        {"xlsx", XlsxBytes(), AnnexCheck::Ok, AnnexKind::Spreadsheet, "xlsx"},
        {"xls", PictureBytes("JPEG"), AnnexCheck::Mismatch, AnnexKind::Spreadsheet, "xls"},
        {"jpg", PictureBytes("PNG"), AnnexCheck::Ok, AnnexKind::Picture, "png"},
        {"png", PictureBytes("JPEG"), AnnexCheck::Ok, AnnexKind::Picture, "jpg"},
        {"bmp", PictureBytes("GIF"), AnnexCheck::Ok, AnnexKind::Picture, "gif"},
    };
    for (const auto &f : files) {
        EXPECT_EQ(CheckAnnexContent(f.suffix, f.bytes), f.check) << f.suffix << " " << f.bytes.left(16).toHex().data();
        // Empty content is only checked for Empty; it gets no suffix check.
        if (!f.bytes.isEmpty()) {
            EXPECT_EQ(AnnexFileSuffix(f.kind, f.bytes), f.savedAs) << f.suffix;
        }
    }
    // The limit is inclusive: MaxAnnexBytes passes, one byte more is TooLarge, and zero is Empty.
    EXPECT_EQ(CheckAnnexSize(MaxAnnexBytes), AnnexCheck::Ok);
    EXPECT_EQ(CheckAnnexSize(MaxAnnexBytes + 1), AnnexCheck::TooLarge);
    EXPECT_EQ(CheckAnnexSize(0), AnnexCheck::Empty);
}

TEST(DebtAnnexRules, TextIsUtf8ThenGbk)
{
    const QString text = QStringLiteral("借款收据：张三 ￥1000");
    EXPECT_EQ(AnnexText(text.toUtf8()), text);
    EXPECT_EQ(AnnexText(ToGbk(text)), text);
    // A UTF-8 byte order mark is dropped, leaving the same text.
    EXPECT_EQ(AnnexText(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), text);
    QByteArray utf16("\xFF\xFE", 2);
    // utf16() gives code units in host order, which matches the FF FE mark on little-endian hosts.
    utf16 += QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(AnnexText(utf16), text);
}

TEST(DebtAnnexRules, ThumbnailsAreScaledIntoTheirBox)
{
    const QSize box(140, 130);
    // 1400 by 700 is limited by width and scaled by a tenth to 140 by 70; 300 by 600 is limited by
    // height to 65 by 130; 60 by 20 already fits and is not enlarged; bytes that do not decode
    // give a null image.
    EXPECT_EQ(AnnexThumbnail(PictureBytes("JPEG", 1400, 700), box).size(), QSize(140, 70));
    EXPECT_EQ(AnnexThumbnail(PictureBytes("PNG", 300, 600), box).size(), QSize(65, 130));
    EXPECT_EQ(AnnexThumbnail(PictureBytes("BMP", 60, 20), box).size(), QSize(60, 20));
    EXPECT_TRUE(AnnexThumbnail("garbage", box).isNull());
}

TEST_F(DebtAnnexTest, AddedFilesSaveBackTheSameBytesAndKeepTheCount)
{
    FileDialogRecorder dialogs;
    AnnexWindow w(nullptr, dedId);
    // The header label shows the debt row's date, kind and amount.
    EXPECT_EQ(Named<QLabel>(w, "RzLabel2")->text(), QStringLiteral("2026-03-05, 借入, ￥1250.50"));
    EXPECT_EQ(w.model()->rowCount(), 0);
    const struct
    {
        QString file;
        QByteArray bytes;
        int type;
        QString offered;
    } files[] = {
        {"receipt.JPEG", PictureBytes("JPEG", 300, 200), 1, QStringLiteral("票据.jpg")},
        {"note.txt", QStringLiteral("还款记录\r\n第一期").toUtf8(), 0, QStringLiteral("账单.txt")},
        {"contract.doc", DocBytes(), 2, QStringLiteral("支票.doc")},
        {"table.xlsx", XlsxBytes(), 3, QStringLiteral("凭证.xlsx")},
        {"scan.pdf", PdfBytes(), 2, QStringLiteral("其他.pdf")},
    };
    int n = 0;
    for (const auto &f : files) {
        // Combo index n picks the n-th class, so the row names follow AnnexClasses in order.
        Named<QComboBox>(w, "cmbClaimsMan")->setCurrentIndex(n);
        // On failure the last recorded message shows why the file was refused.
        ASSERT_TRUE(w.addFile(writeFile(f.file, f.bytes))) << f.file.toStdString() << recorder.last().toStdString();
        ++n;
        EXPECT_EQ(affixNum(), n);
        EXPECT_EQ(rowCount(), n);
        ASSERT_EQ(w.model()->rowCount(), n);
        const AnnexRow &row = w.model()->row(n - 1); // in the order added
        EXPECT_EQ(int(row.kind), f.type);
        EXPECT_EQ(row.name, AnnexClasses().at(n - 1));

        const QString copy = dataPath(QStringLiteral("copy-%1").arg(n));
        // The queued path answers the save dialog that saveCopy opens.
        dialogs.answers << copy;
        ASSERT_TRUE(w.saveCopy(n - 1));
        EXPECT_EQ(dialogs.asked.last().caption, QStringLiteral("文件另存为"));
        // The offered name is the class name plus the suffix for the content, so receipt.JPEG is
        // offered as 票据.jpg.
        EXPECT_EQ(dialogs.asked.last().fileName, f.offered);
        EXPECT_EQ(FileHash(copy), FileHash(dataPath(f.file))) << f.file.toStdString();
        // Saved copies must not be readable by group or others.
        EXPECT_EQ(QFile(copy).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    }
    EXPECT_TRUE(recorder.messages.isEmpty()) << recorder.last().toStdString();

    // Delete asks first; No keeps the attachment.
    recorder.answers << MsgResult::No;
    // The recorded No refuses the confirmation, so deleteItem returns false and all five rows
    // stay.
    EXPECT_FALSE(w.deleteItem(1));
    EXPECT_EQ(recorder.last(), QStringLiteral("确定要删除吗？"));
    EXPECT_EQ(rowCount(), 5);
    // One Yes for each of the two deletes below. After removing row 1 and then row 0, the former
    // row 2 (支票) comes first.
    recorder.answers << MsgResult::Yes << MsgResult::Yes;
    ASSERT_TRUE(w.deleteItem(1));
    EXPECT_EQ(affixNum(), 4);
    ASSERT_TRUE(w.deleteItem(0));
    EXPECT_EQ(affixNum(), 3);
    EXPECT_EQ(rowCount(), 3);
    EXPECT_EQ(w.model()->rowCount(), 3);
    EXPECT_EQ(w.model()->row(0).name, QStringLiteral("支票"));
}

TEST_F(DebtAnnexTest, BadFilesAreRefusedWithAMessageAndNothingStored)
{
    insertRow(1, QStringLiteral("票据"), PictureBytes("PNG"));
    // AffixNum is set to match the single row, so the final checks show that no refused file
    // changed it.
    db().exec("UPDATE DebtRecord_Detail SET AffixNum = 1");
    const QString huge = dataPath("huge.jpg");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A 200 MiB file, over the 64MB limit, without filling the disk.
        ASSERT_TRUE(f.resize(200LL * 1024 * 1024)); // sparse: no disk taken
    }
    const struct
    {
        QString path;
        QString message;
    } cases[] = {
        {writeFile("broken.jpg", QByteArray("\xFF\xD8\xFF\xE0 this is no picture")), QStringLiteral("读取文件出错！")},
        {writeFile("text.png", "plain text called png"), QStringLiteral("读取文件出错！")},
        {writeFile("empty.txt", ""), QStringLiteral("文件是空的，不能作为附件！")},
        {huge, QStringLiteral("文件太大，附件不能超过64MB！")},
        {writeFile("photo.txt", PictureBytes("PNG")), QStringLiteral("文件内容与扩展名不符！")},
        {writeFile("letter.pdf", "Dear sir"), QStringLiteral("文件内容与扩展名不符！")},
        {writeFile("receipt.zip", XlsxBytes()), QStringLiteral("文件类型本系统暂时不支持！")},
    };
    AnnexWindow w(nullptr, dedId);
    for (const auto &c : cases) {
        recorder.clear();
        EXPECT_FALSE(w.addFile(c.path)) << c.path.toStdString();
        EXPECT_EQ(recorder.texts(), QStringList{c.message}) << c.path.toStdString();
        // Each refusal shows exactly one message, under SystemCaption.
        EXPECT_EQ(recorder.messages.value(0).caption, SystemCaption);
    }
    // No message at all for a file that is not there or has no extension.
    recorder.clear();
    // A missing file and a name without an extension are refused silently.
    EXPECT_FALSE(w.addFile(dataPath("missing.jpg")));
    EXPECT_FALSE(w.addFile(writeFile("README", "x")));
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(rowCount(), 1);
    EXPECT_EQ(affixNum(), 1);
    EXPECT_EQ(w.model()->rowCount(), 1);
}

TEST_F(DebtAnnexTest, SixtyAttachmentsLoadInOrderAndABrokenPictureIsReported)
{
    const QList<QByteArray> formats = {"JPEG", "PNG", "BMP"};
    // Row 17 is a broken PNG; rows 9, 19, …, 59 are six texts; every other row is a 200+i by 100
    // picture, cycling JPEG, PNG and BMP.
    for (int i = 0; i < 60; ++i) {
        if (i == 17)
            insertRow(1, QStringLiteral("坏图"), QByteArray("\x89PNG broken"));
        else if (i % 10 == 9)
            insertRow(0, QStringLiteral("文本%1").arg(i), "x");
        else
            insertRow(1, QStringLiteral("图%1").arg(i), PictureBytes(formats[i % 3], 200 + i, 100));
    }
    AnnexWindow w(nullptr, dedId);
    // The fatal tester stops the test at the first breach of the model contract, including during
    // the later thumbnail updates.
    QAbstractItemModelTester tester(w.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // All rows exist right after construction; only the thumbnails arrive later.
    ASSERT_EQ(w.model()->rowCount(), 60); // listed at once, the thumbnails follow
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.model()->isLoading(); }, 20000));
    // Exactly one message is shown, for the broken picture, as information.
    EXPECT_EQ(recorder.texts(), QStringList{QStringLiteral("显示图片出错!")});
    EXPECT_EQ(recorder.messages.value(0).icon, MsgIcon::Information);
    ASSERT_EQ(w.model()->rowCount(), 60);
    for (int i = 0; i < 60; ++i) {
        const QModelIndex index = w.model()->index(i);
        const QImage thumb = index.data(AnnexListModel::ThumbnailRole).value<QImage>();
        if (i == 17 || i % 10 == 9) {
            EXPECT_TRUE(thumb.isNull()) << i;
        } else {
            // Row 0 is 200 by 100 and becomes 140 by 70; row 40 is 240 by 100 and becomes 140 by
            // 58.
            EXPECT_EQ(thumb.size(), QSize(200 + i, 100).scaled(140, 130, Qt::KeepAspectRatio)) << i;
        }
        if (i % 10 == 9) {
            EXPECT_EQ(index.data().toString(), QStringLiteral("文本%1").arg(i));
        }
    }
    // A reload after an add decodes only the new picture: the broken one is not
    // reported again.
    recorder.clear();
    ASSERT_TRUE(w.addFile(writeFile("new.png", PictureBytes("PNG"))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.model()->isLoading(); }, 20000));
    // The new picture is row 60 and gets its thumbnail.
    EXPECT_FALSE(w.model()->index(60).data(AnnexListModel::ThumbnailRole).value<QImage>().isNull());
    EXPECT_TRUE(recorder.messages.isEmpty());
    EXPECT_EQ(w.model()->rowCount(), 61);
    EXPECT_EQ(affixNum(), 61);
}

TEST_F(DebtAnnexTest, ClosingCountsTheRowsEvenWithoutChanges)
{
    // Seven is stored, but the window has no rows: closing with 退出 still writes the count, 0,
    // although the dialog is rejected.
    db().exec("UPDATE DebtRecord_Detail SET AffixNum = 7");
    {
        AnnexWindow w(nullptr, dedId);
        EXPECT_EQ(w.model()->rowCount(), 0);
        QTest::mouseClick(Named<QPushButton>(w, "rBtnExit"), Qt::LeftButton);
        EXPECT_EQ(w.result(), QDialog::Rejected);
    }
    EXPECT_EQ(affixNum(), 0);
}

TEST_F(DebtAnnexTest, PicturesAndTextsShowInTheirViewers)
{
    const qint64 picture = insertRow(1, QStringLiteral("票据"), PictureBytes("PNG", 1600, 1000));
    insertRow(0, QStringLiteral("账单"), ToGbk(QStringLiteral("借据：李四")));
    AnnexWindow w(nullptr, dedId);
    w.resize(900, 640);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));

    // A left click on the first row shows it: the picture viewer with the picture at full size.
    const QRect first = Named<QListView>(w, "ListBox1")->visualRect(w.model()->index(0));
    QTest::mouseClick(Named<QListView>(w, "ListBox1")->viewport(), Qt::LeftButton, {}, first.center());
    EXPECT_EQ(w.shownId(), picture);
    EXPECT_EQ(Named<QStackedWidget>(w, "viewers")->currentWidget(), Named<QScrollArea>(w, "ScrollBox1"));
    EXPECT_EQ(Named<QLabel>(w, "Image1")->pixmap().size(), QSize(1600, 1000));
    QTest::qWait(50);
    // A picture larger than the view starts at its top left corner.
    EXPECT_EQ(Named<QScrollArea>(w, "ScrollBox1")->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(Named<QScrollArea>(w, "ScrollBox1")->verticalScrollBar()->value(), 0);
    w.setFitPicture(true);
    const QSize room = Named<QScrollArea>(w, "ScrollBox1")->viewport()->size();
    const QSize fitted = Named<QLabel>(w, "Image1")->pixmap().size();
    // Fitting fills the view in width or height without going over in either.
    EXPECT_TRUE(fitted.width() == room.width() || fitted.height() == room.height()) << fitted.width();
    EXPECT_LE(fitted.width(), room.width());
    EXPECT_LE(fitted.height(), room.height());
    w.setFitPicture(false);
    EXPECT_EQ(Named<QLabel>(w, "Image1")->pixmap().size(), QSize(1600, 1000));

    // A right click only selects, for the menu.
    const QRect second = Named<QListView>(w, "ListBox1")->visualRect(w.model()->index(1));
    // The right click moves the current row to 1 but keeps the picture shown; the menu it opens is
    // hidden so the test can go on.
    QTest::mouseClick(Named<QListView>(w, "ListBox1")->viewport(), Qt::RightButton, {}, second.center());
    EXPECT_EQ(w.shownId(), picture);
    EXPECT_EQ(Named<QListView>(w, "ListBox1")->currentIndex().row(), 1);
    w.listMenu()->hide();

    w.showItem(1);
    // The GBK text is decoded and shown in the text panel.
    EXPECT_EQ(Named<QStackedWidget>(w, "viewers")->currentWidget(), Named<QWidget>(w, "txtPanel"));
    EXPECT_EQ(Named<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringLiteral("借据：李四"));
    // The item already shown is not read again.
    Named<QPlainTextEdit>(w, "Memo1")->setPlainText("typed");
    w.showItem(1);
    EXPECT_EQ(Named<QPlainTextEdit>(w, "Memo1")->toPlainText(), QStringLiteral("typed"));
    EXPECT_TRUE(recorder.messages.isEmpty());
}

TEST_F(DebtAnnexTest, ClassDialogChangesTheClass)
{
    const qint64 id = insertRow(1, QStringLiteral("账单"), PictureBytes("PNG"));
    const qint64 odd = insertRow(1, QStringLiteral("收条"), PictureBytes("PNG"));
    {
        AnnexCategoryEditor dlg(nullptr, id);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("修改类型"));
        // Not editable, so only classes from the list can be picked.
        EXPECT_FALSE(Named<QComboBox>(dlg, "cmbClaimsMan")->isEditable());
        EXPECT_EQ(Named<QComboBox>(dlg, "cmbClaimsMan")->currentText(), QStringLiteral("账单"));
        Named<QComboBox>(dlg, "cmbClaimsMan")->setCurrentText(QStringLiteral("凭证"));
        QTest::mouseClick(Named<QPushButton>(dlg, "btnOk"), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
    }
    EXPECT_EQ(db().scalar("SELECT AName FROM DebtRecord_Accessories WHERE DRAID = ?", {id}).toString(),
              QStringLiteral("凭证"));
    {
        // A class from outside the list is offered as it is; 退出 changes nothing.
        AnnexCategoryEditor dlg(nullptr, odd);
        EXPECT_EQ(Named<QComboBox>(dlg, "cmbClaimsMan")->currentText(), QStringLiteral("收条"));
        // The combo is changed, but leaving by 退出 must keep the stored class.
        Named<QComboBox>(dlg, "cmbClaimsMan")->setCurrentIndex(0);
        QTest::mouseClick(Named<QPushButton>(dlg, "rBtnExit"), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
    EXPECT_EQ(db().scalar("SELECT AName FROM DebtRecord_Accessories WHERE DRAID = ?", {odd}).toString(),
              QStringLiteral("收条"));
    {
        // A row deleted meanwhile: the change fails with its message.
        AnnexCategoryEditor dlg(nullptr, id);
        // The row is deleted after the dialog has opened, so save fails and shows 保存失败！.
        db().exec("DELETE FROM DebtRecord_Accessories WHERE DRAID = ?", {id});
        EXPECT_FALSE(dlg.save());
        EXPECT_EQ(recorder.last(), QStringLiteral("保存失败！"));
    }
}
