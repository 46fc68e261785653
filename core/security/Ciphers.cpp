/*
 * Converts between GBK text and two cipher layouts, AES-128 with a 4-byte length prefix shown as
 * uppercase hex, and DES zero-filled to 8-byte blocks shown as lowercase hex. Keys are cut or
 * zero-filled to the cipher's key size. HexBytes turns either hex form back into the byte layout.
 * The AES path is checked on the way back (block count, length field, zero filling), and
 * DecipheredText and TrimDecrypted then turn its bytes into text.
 */
#include "core/security/Ciphers.h"
#include "core/text/Gbk.h"

#include <nettle/aes.h>
#include <nettle/des.h>

namespace {

const char *const WrongKeyText = "Wrong key or damaged cipher text";

// Value of one hex digit in either case, -1 for anything else: 'c' and 'C' give 12, 'g' gives -1.
int hexDigit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

QByteArray HexBytes(const QString &hex)
{
    // A half byte at the end would be lost without a word: refuse it.
    if (hex.size() % 2)
        throw CipherError("Error: not a Hex String");
    QByteArray out;
    out.reserve(hex.size() / 2);
    // Each pair becomes one byte, high digit first: "1aF0" gives 0x1A, 0xF0.
    for (int i = 0; i + 1 < hex.size(); i += 2) {
        const int hi = hexDigit(hex[i]);
        const int lo = hexDigit(hex[i + 1]);
        if (hi < 0 || lo < 0)
            throw CipherError("Error: not a Hex String");
        out.append(char(hi * 16 + lo));
    }
    return out;
}

namespace {

// Keys longer than 16 bytes are cut and shorter ones zero-filled: a 5-byte key becomes those 5
// bytes and 11 zeros; an empty key is 16 zeros.
QByteArray aesKey(const QByteArray &key)
{
    QByteArray k = key.left(16);
    k.append(QByteArray(16 - k.size(), '\0'));
    return k;
}

// The same rule for DES at 8 bytes: a 10-byte key keeps its first 8.
QByteArray desKey(const QByteArray &key)
{
    QByteArray k = key.left(8);
    k.append(QByteArray(8 - k.size(), '\0'));
    return k;
}

} // namespace

// Layout: the plain length as 4 bytes, lowest byte first, then the text zero-filled to whole
// 16-byte blocks. 20 bytes give 14 00 00 00 and 32 cipher bytes, 36 in all; an empty text gives
// just four zero bytes.
QByteArray AesEncryptBytes(const QByteArray &bytes, const QByteArray &key)
{
    const qint32 length = qint32(bytes.size());
    QByteArray out;
    for (int i = 0; i < 4; ++i)
        out.append(char((quint32(length) >> (8 * i)) & 0xff));
    QByteArray padded = bytes;
    if (padded.size() % 16)
        padded.append(QByteArray(16 - padded.size() % 16, '\0'));
    aes128_ctx ctx;
    const QByteArray k = aesKey(key);
    aes128_set_encrypt_key(&ctx, reinterpret_cast<const uint8_t *>(k.constData()));
    QByteArray cipher(padded.size(), '\0');
    // Empty input skips the cipher call and leaves only the prefix.
    if (!padded.isEmpty())
        aes128_encrypt(&ctx, size_t(padded.size()), reinterpret_cast<uint8_t *>(cipher.data()),
                       reinterpret_cast<const uint8_t *>(padded.constData()));
    out.append(cipher);
    return out;
}

QByteArray AesDecryptBytes(const QByteArray &bytes, const QByteArray &key)
{
    if (bytes.size() < 4 || (bytes.size() - 4) % 16 != 0)
        throw CipherError("Invalid buffer size for decryption");
    const QByteArray body = bytes.mid(4);
    // The length field must account for the blocks exactly: a cut text or
    // blocks added after it are not a cipher text of this layout.
    qint64 length = 0;
    // Reads the prefix lowest byte first, the reverse of how AesEncryptBytes wrote it.
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | quint8(bytes[i]);
    // Reinterpreting as signed 32 bits makes prefixes with the top bit set negative, so the check
    // below rejects them.
    length = qint32(quint32(length));
    // Length 20 gives (20+15)/16*16 = 32, which must equal the body size; a length of 40 with a
    // 32-byte body is refused.
    if (length < 0 || (length + 15) / 16 * 16 != body.size())
        throw CipherError("Invalid length field for decryption");
    aes128_ctx ctx;
    const QByteArray k = aesKey(key);
    aes128_set_decrypt_key(&ctx, reinterpret_cast<const uint8_t *>(k.constData()));
    QByteArray plain(body.size(), '\0');
    if (!body.isEmpty())
        aes128_decrypt(&ctx, size_t(body.size()), reinterpret_cast<uint8_t *>(plain.data()),
                       reinterpret_cast<const uint8_t *>(body.constData()));
    // The filling after the text was zero when it was enciphered.
    for (qint64 i = length; i < plain.size(); ++i)
        if (plain[i] != '\0')
            throw CipherError(WrongKeyText);
    return plain;
}

QString AesEncryptText(const QString &plain, const QString &key)
{
    return QString::fromLatin1(AesEncryptBytes(ToGbk(plain), ToGbk(key)).toHex().toUpper());
}

QByteArray AesDecryptText(const QString &hex, const QString &key)
{
    return AesDecryptBytes(HexBytes(hex), ToGbk(key));
}

// Trailing zero bytes are dropped before decoding, so a text that itself ended in zeros loses them
// too.
QString DecipheredText(const QByteArray &bytes)
{
    QByteArray text = bytes;
    while (!text.isEmpty() && text.back() == '\0')
        text.chop(1);
    const QString decoded = FromGbk(text);
    // Bytes that GBK cannot decode do not come back unchanged when re-encoded, so an unequal round
    // trip means the bytes were not text.
    if (ToGbk(decoded) != text)
        throw CipherError(WrongKeyText);
    for (QChar c : decoded) {
        switch (c.category()) {
        case QChar::Other_Control:
            if (c != u'\t' && c != u'\n' && c != u'\r')
                throw CipherError(WrongKeyText);
            break;
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Other_Surrogate:
            throw CipherError(WrongKeyText);
        default:
            break;
        }
    }
    return decoded;
}

// Drops every byte at or below 0x20 from both ends before decoding, which covers zero filling,
// spaces and control bytes.
QString TrimDecrypted(const QByteArray &bytes)
{
    int start = 0;
    int end = int(bytes.size());
    while (start < end && quint8(bytes[start]) <= 0x20)
        ++start;
    while (end > start && quint8(bytes[end - 1]) <= 0x20)
        --end;
    return FromGbk(bytes.mid(start, end - start));
}

QByteArray DesEncryptBytes(const QByteArray &plain, const QByteArray &key)
{
    QByteArray bytes = plain;
    // Deciphering strips every trailing zero byte, so a plain text ending in one could not come
    // back whole and is refused here.
    if (!bytes.isEmpty() && bytes.back() == '\0')
        throw CipherError("Error: the last char is NULL char.");
    // Zero-fills to whole 8-byte blocks: 5 bytes become 8, 8 stay 8, and an empty text stays empty
    // and enciphers to an empty result.
    if (bytes.size() % 8)
        bytes.append(QByteArray(8 - bytes.size() % 8, '\0'));
    des_ctx ctx;
    const QByteArray k = desKey(key);
    // Weak keys are still standard DES keys; the result is used as it comes.
    des_set_key(&ctx, reinterpret_cast<const uint8_t *>(k.constData()));
    QByteArray cipher(bytes.size(), '\0');
    if (!bytes.isEmpty())
        des_encrypt(&ctx, size_t(bytes.size()), reinterpret_cast<uint8_t *>(cipher.data()),
                    reinterpret_cast<const uint8_t *>(bytes.constData()));
    return cipher;
}

QByteArray DesDecryptBytes(const QByteArray &cipher, const QByteArray &key)
{
    if (cipher.size() % 8)
        throw CipherError("Invalid buffer size for decryption");
    const QByteArray &bytes = cipher;
    des_ctx ctx;
    const QByteArray k = desKey(key);
    des_set_key(&ctx, reinterpret_cast<const uint8_t *>(k.constData()));
    QByteArray plain(bytes.size(), '\0');
    if (!bytes.isEmpty())
        des_decrypt(&ctx, size_t(bytes.size()), reinterpret_cast<uint8_t *>(plain.data()),
                    reinterpret_cast<const uint8_t *>(bytes.constData()));
    // Removes the zero filling added when enciphering; the encipher side refuses texts ending in a
    // zero byte, so no text bytes are lost.
    while (!plain.isEmpty() && plain.back() == '\0')
        plain.chop(1);
    return plain;
}

QString DesEncryptHex(const QString &plain, const QString &key)
{
    return QString::fromLatin1(DesEncryptBytes(ToGbk(plain), ToGbk(key)).toHex());
}

QString DesDecryptHex(const QString &hex, const QString &key)
{
    return FromGbk(DesDecryptBytes(HexBytes(hex), ToGbk(key)));
}
