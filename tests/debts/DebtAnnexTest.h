#pragma once

#include "NamedWidget.h"
#include "TestSupport.h"
#include "debts/base/AnnexStore.h"

#include "core/settings/Settings.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QByteArray>
#include <QString>

// A debt with one transaction, and small files of each kind to attach to it.
class DebtAnnexTest : public DbTest
{
protected:
    void SetUp() override;

    // Writes a file into the test's own folder; its path.
    QString writeFile(const QString &name, const QByteArray &bytes);
    // Stores an attachment row directly, as an older program left it.
    qint64 insertRow(int type, const QString &name, const QByteArray &bytes);
    qint64 affixNum();
    qint64 rowCount();
    // Points the converter setting at a script that runs the shell code given
    // (its arguments as LibreOffice gets them); the script's path.
    QString fakeConverter(const QString &body);
    // A converter that writes a one-page PDF where LibreOffice would.
    QString workingConverter();

    qint64 dedId = 0;
};

inline QByteArray PictureBytes(const char *format, int width = 40, int height = 30); // GIF: always 1 x 1
inline QByteArray PdfBytes();
inline QByteArray DocBytes();  // an OLE2 compound file's start
inline QByteArray XlsxBytes(); // a zip with a workbook part


inline void DebtAnnexTest::SetUp()
{
    DbTest::SetUp();
    db().exec("INSERT INTO DebtRecord (DebtClaims, DebtClaimsName, DMoneys) VALUES (0, '张三', 1000)");
    const qint64 drid = db().lastInsertId();
    db().exec("INSERT INTO DebtRecord_Detail (DRID, DDate, JYType, DMoneys, HKBJMoneys, AffixNum) "
              "VALUES (?, '2026-03-05 00:00:00', '借入', 1000, 250.5, 0)",
              {drid});
    dedId = db().lastInsertId();
}

inline QString DebtAnnexTest::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = dataPath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

inline qint64 DebtAnnexTest::insertRow(int type, const QString &name, const QByteArray &bytes)
{
    db().exec("INSERT INTO DebtRecord_Accessories (DEDID, AType, AName, AMemo) VALUES (?, ?, ?, ?)",
              {dedId, type, name, bytes});
    return db().lastInsertId();
}

inline qint64 DebtAnnexTest::affixNum()
{
    return db().scalar("SELECT AffixNum FROM DebtRecord_Detail WHERE DEDID = ?", {dedId}).toLongLong();
}

inline qint64 DebtAnnexTest::rowCount()
{
    return db().scalar("SELECT COUNT(1) FROM DebtRecord_Accessories WHERE DEDID = ?", {dedId}).toLongLong();
}

inline QString DebtAnnexTest::fakeConverter(const QString &body)
{
    const QString path = writeFile("fake-soffice",
                                   ("#!/bin/sh\n"
                                    "for a in \"$@\"; do\n"
                                    "  [ \"$prev\" = --outdir ] && out=\"$a\"\n"
                                    "  prev=\"$a\"; in=\"$a\"\n"
                                    "done\n"
                                    "base=$(basename \"$in\"); base=\"${base%.*}\"\n"
                                    + body + "\n")
                                       .toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    AppConfig().setText(Settings::OfficeProgram, path);
    return path;
}

inline QString DebtAnnexTest::workingConverter()
{
    const QString pdf = writeFile("page.pdf", PdfBytes());
    return fakeConverter(QStringLiteral("cp '%1' \"$out/$base.pdf\"").arg(pdf));
}

inline QByteArray PictureBytes(const char *format, int width, int height)
{
    if (qstrcmp(format, "GIF") == 0) // Qt reads GIF but does not write it: one white pixel
        return QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010001000002024401003b");
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x99, 0xCC));
    QPainter(&image).fillRect(0, 0, width / 2, height / 2, Qt::yellow);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray PdfBytes()
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter p(&writer);
        p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 24));
        p.drawText(QRect(0, 0, 4000, 1000), QStringLiteral("借款收据 2026-03-05 ￥1000.00"));
    }
    return bytes;
}

inline QByteArray DocBytes()
{
    return QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0') + QByteArray("Word.Document.8 借款");
}

inline QByteArray XlsxBytes()
{
    return QByteArray("PK\x03\x04") + QByteArray(26, '\x01') + "[Content_Types].xml" + QByteArray(40, '\x02')
        + "xl/workbook.xml" + QByteArray(16, '\x03');
}
