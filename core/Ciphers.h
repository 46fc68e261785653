#pragma once

#include <QByteArray>
#include <QString>
#include <stdexcept>

// Raised by the ciphers with the texts the callers expect.
class CipherError : public std::runtime_error
{
public:
    explicit CipherError(const char *text) : std::runtime_error(text) {}
    QString text() const { return QString::fromUtf8(what()); }
};

// Text cipher: AES-128 ECB over the GBK bytes, a 4-byte little-endian length
// prefix, uppercase hex.
QString AesEncryptText(const QString &plain, const QString &key);
// Every deciphered byte, the zero filling of the last block included.
QByteArray AesDecryptText(const QString &hex, const QString &key);
// Trims spaces, control characters and zero bytes at both ends and decodes GBK.
QString TrimDecrypted(const QByteArray &bytes);

// The same on raw bytes: key and plain text as the ciphers see them after
// conversion to GBK. The result is the byte layout before the hex text form.
QByteArray AesEncryptBytes(const QByteArray &plain, const QByteArray &key);
QByteArray AesDecryptBytes(const QByteArray &layout, const QByteArray &key);
QByteArray DesEncryptBytes(const QByteArray &plain, const QByteArray &key);
QByteArray DesDecryptBytes(const QByteArray &cipher, const QByteArray &key);

// Password cipher: DES ECB over the GBK bytes, zero-filled to 8, lowercase hex.
QString DesEncryptHex(const QString &plain, const QString &key);
QString DesDecryptHex(const QString &hex, const QString &key);
