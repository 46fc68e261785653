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
// Every deciphered byte, the zero filling of the last block included. Raises
// when the bytes after the length field are not whole blocks, when the length
// field does not match the blocks, or when the filling does not decipher to
// zeros (a wrong key or a damaged text).
QByteArray AesDecryptText(const QString &hex, const QString &key);
// The deciphered bytes, the zero filling at the end left off, as text; raises
// "Wrong key or damaged cipher text" when they are not text in the code page
// (bytes that do not decode, control characters other than tab and line ends,
// private or unassigned characters), which is what a wrong key gives nearly
// always.
QString DecipheredText(const QByteArray &bytes);
// Trims spaces, control characters and zero bytes at both ends and decodes GBK.
QString TrimDecrypted(const QByteArray &bytes);

// The same on raw bytes: key and plain text as the ciphers see them after
// conversion to GBK. The result is the byte layout before the hex text form.
QByteArray AesEncryptBytes(const QByteArray &plain, const QByteArray &key);
QByteArray AesDecryptBytes(const QByteArray &layout, const QByteArray &key);
QByteArray DesEncryptBytes(const QByteArray &plain, const QByteArray &key);
QByteArray DesDecryptBytes(const QByteArray &cipher, const QByteArray &key);

// Two hex digits per byte, either letter case; raises "Error: not a Hex
// String" for any other character and for an odd number of digits.
QByteArray HexBytes(const QString &hex);

// Password cipher: DES ECB over the GBK bytes, zero-filled to 8, lowercase hex.
// Deciphering raises for input that is not whole 8-byte blocks.
QString DesEncryptHex(const QString &plain, const QString &key);
QString DesDecryptHex(const QString &hex, const QString &key);
