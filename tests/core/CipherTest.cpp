/*
 * Checks the cipher helpers against fixed block vectors, then pins the text layouts built on them.
 * The AES text form is uppercase hex: a four-byte little-endian length, then zero-filled 16-byte
 * blocks. The DES text form is lowercase hex of 8-byte blocks, and decryption of either form
 * accepts both hex cases. Malformed, cut or damaged input must raise a CipherError whose text() is
 * one of a few fixed messages. DecipheredText is the last check: it turns decrypted bytes back
 * into text or refuses them.
 */
#include "core/security/Ciphers.h"
#include "core/text/Gbk.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// Parses a hex literal into bytes; QByteArray::fromHex skips characters that are not hex digits,
// so a typo in a literal would silently change the vector.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

} // namespace

TEST(Ciphers, AesBlockMatchesFips197Vectors)
{
    struct { const char *key, *plain, *cipher; } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff", "69c4e0d86a7b0430d8cdb78070b4c55a"},
        {"2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734", "3925841d02dc09fbdc118597196a0b32"},
    };
    for (const auto &c : cases) {
        // The byte form already carries the length prefix: a 16-byte plain block gives 10000000,
        // which is 16 in little-endian, ahead of the single cipher block.
        const QByteArray layout = AesEncryptBytes(hex(c.plain), hex(c.key));
        EXPECT_EQ(layout.toHex(), QByteArray("10000000") + c.cipher) << c.key;
        // Decrypting the whole layout, prefix included, must give back exactly the plain block,
        // because a whole block has no filling to trim.
        EXPECT_EQ(AesDecryptBytes(layout, hex(c.key)), hex(c.plain));
    }
}

TEST(Ciphers, DesBlockMatchesPublishedVectors)
{
    struct { const char *key, *plain, *cipher; } cases[] = {
        {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
        {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"}, // "Now is t"
        {"0000000000000000", "0000000000000001", "166b40b44aba4bd6"}, // the all-zero (empty text) key
    };
    for (const auto &c : cases) {
        // DES output has no length prefix, so the cipher hex compares directly and decryption
        // takes the bare block.
        EXPECT_EQ(DesEncryptBytes(hex(c.plain), hex(c.key)).toHex(), QByteArray(c.cipher)) << c.key;
        EXPECT_EQ(DesDecryptBytes(hex(c.cipher), hex(c.key)), hex(c.plain));
    }
}

TEST(Ciphers, AesTextLayoutAndLengths)
{
    const QString key = QStringLiteral("HearthbookCommonKey21");
    // hexLength is the 8 prefix digits plus 32 digits per 16-byte block, and prefix is the
    // little-endian GBK byte count. For example, 17 characters are 17 bytes, so two blocks: 8 + 64
    // digits and prefix 11000000. Exactly 16 bytes fill one block with no extra block, and the
    // empty text has a prefix only.
    struct { QString plain; int hexLength; const char *prefix; } cases[] = {
        {QString(), 8, "00000000"},
        {QStringLiteral("abc"), 8 + 32, "03000000"},
        {QString(16, QLatin1Char('x')), 8 + 32, "10000000"},
        {QString(17, QLatin1Char('x')), 8 + 64, "11000000"},
        {QString(19, QLatin1Char('y')), 8 + 64, "13000000"},
        {QStringLiteral("收礼录入"), 8 + 32, "08000000"}, // four Chinese characters are 8 GBK bytes
    };
    for (const auto &c : cases) {
        const QString enc = AesEncryptText(c.plain, key);
        EXPECT_EQ(enc.size(), c.hexLength) << c.plain.toStdString();
        EXPECT_TRUE(enc.startsWith(QLatin1String(c.prefix))) << enc.toStdString();
        EXPECT_EQ(enc, enc.toUpper());
        // The round trip must give back the exact text, Chinese included, once the filling is
        // trimmed.
        EXPECT_EQ(TrimDecrypted(AesDecryptText(enc, key)), c.plain);
        // A lowercase copy must decrypt the same, so reading the hex does not depend on case.
        EXPECT_EQ(TrimDecrypted(AesDecryptText(enc.toLower(), key)), c.plain);
    }
    // The zero filling comes back with the text; callers trim it.
    const QByteArray raw = AesDecryptText(AesEncryptText(QStringLiteral("abc"), key), key);
    // 3 text bytes plus 13 zero bytes make up the one 16-byte block.
    EXPECT_EQ(raw, QByteArray("abc") + QByteArray(13, '\0'));
    // Keys longer than 16 bytes are cut; shorter ones filled with zeros.
    EXPECT_EQ(AesEncryptText(QStringLiteral("abc"), QStringLiteral("0123456789abcdefXYZ")),
              AesEncryptText(QStringLiteral("abc"), QStringLiteral("0123456789abcdef")));
}

TEST(Ciphers, DesTextLengthsAndRoundTrips)
{
    const QString key = QStringLiteral("qorn071");
    // Each 8-byte GBK block adds 16 hex digits and the empty text gives none. 9 bytes need two
    // blocks (32), 20 bytes need three (48), and three Chinese characters are 6 bytes, so one
    // block. Exactly 8 bytes stay in one block, with no block of filling added.
    struct { QString plain; int hexLength; } cases[] = {
        {QString(), 0},
        {QStringLiteral("a"), 16},
        {QStringLiteral("12345678"), 16},
        {QStringLiteral("123456789"), 32},
        {QString(20, QLatin1Char('p')), 48},
        {QStringLiteral("张三丰"), 16},
        {QStringLiteral("pw  "), 16}, // trailing spaces survive the round trip
    };
    for (const auto &c : cases) {
        const QString enc = DesEncryptHex(c.plain, key);
        EXPECT_EQ(enc.size(), c.hexLength) << c.plain.toStdString();
        // DES hex is lowercase, the opposite of the AES text form, and decryption must take the
        // uppercase copy too.
        EXPECT_EQ(enc, enc.toLower());
        // DesDecryptHex returns the text with nothing left to trim.
        EXPECT_EQ(DesDecryptHex(enc, key), c.plain);
        EXPECT_EQ(DesDecryptHex(enc.toUpper(), key), c.plain);
    }
    // The empty text enciphers to the empty text whatever the key.
    EXPECT_EQ(DesEncryptHex(QString(), QStringLiteral("other12")), QString());
    // Only the first 8 key bytes count.
    EXPECT_EQ(DesEncryptHex(QStringLiteral("pw"), QStringLiteral("12345678")),
              DesEncryptHex(QStringLiteral("pw"), QStringLiteral("12345678extra")));
}

TEST(Ciphers, MalformedInputRaisesTheExpectedTexts)
{
    // Each call must throw a CipherError carrying exactly this text. A text ending in a zero
    // character is refused before encryption, and any non-hex digit is refused before the size
    // check. An AES text whose body is not whole blocks, or that is shorter than its prefix, gets
    // the buffer-size error.
    struct { std::function<void()> call; const char *text; } cases[] = {
        {[] { DesEncryptHex(QStringLiteral("ab") + QChar(0), QStringLiteral("k")); }, "Error: the last char is NULL char."},
        {[] { DesDecryptHex(QStringLiteral("zz00000000000000"), QStringLiteral("k")); }, "Error: not a Hex String"},
        {[] { DesDecryptHex(QStringLiteral("0g"), QStringLiteral("k")); }, "Error: not a Hex String"},
        {[] { AesDecryptText(QStringLiteral("0300000041"), QStringLiteral("k")); }, "Invalid buffer size for decryption"},
        {[] { AesDecryptText(QStringLiteral("03"), QStringLiteral("k")); }, "Invalid buffer size for decryption"},
        {[] { AesDecryptText(QStringLiteral("x3000000"), QStringLiteral("k")); }, "Error: not a Hex String"},
    };
    for (const auto &c : cases) {
        try {
            c.call();
            // Reached only when the call returned normally; an exception of another type leaves
            // the test through gtest's own failure report.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const CipherError &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
        }
    }
}

TEST(Ciphers, DamagedOrCutCipherTextIsRefusedNotMisread)
{
    const QString k = QStringLiteral("k");
    const QString des = DesEncryptHex(QStringLiteral("secret"), k);
    const QString aes = AesEncryptText(QStringLiteral("abc"), k);        // 03000000 + one block
    const QString aes16 = AesEncryptText(QString(16, QLatin1Char('x')), k); // no filling
    // body is the cipher block alone, without the 8-digit prefix; it is reused to build length
    // fields that do not match their blocks.
    const QString body = aes.mid(8);
    QString damaged = aes;
    // Index 20 lies inside the first cipher block (digits 8 to 39), so one hex digit of cipher
    // text changes while the prefix stays valid.
    damaged[20] = damaged[20] == u'0' ? u'1' : u'0';
    // An odd digit count fails as hex, and DES input must be whole 16-digit blocks. An AES length
    // must be non-negative and need exactly the blocks present. So 32 bytes over one block,
    // FDFFFFFF read as -3, 3 bytes over two blocks and 1 byte over none are all refused. A wrong
    // key or a changed block on filled text is refused by the decryption itself.
    struct { const char *what; std::function<void()> call; const char *text; } cases[] = {
        {"des, odd digit count", [&] { DesDecryptHex(des + QStringLiteral("a"), k); }, "Error: not a Hex String"},
        {"des, half a block more", [&] { DesDecryptHex(des + QStringLiteral("abcd"), k); }, "Invalid buffer size for decryption"},
        {"des, cut", [&] { DesDecryptHex(des.left(14), k); }, "Invalid buffer size for decryption"},
        {"aes, odd digit count", [&] { AesDecryptText(aes + QStringLiteral("0"), k); }, "Error: not a Hex String"},
        {"aes, cut by a byte", [&] { AesDecryptText(aes.left(aes.size() - 2), k); }, "Invalid buffer size for decryption"},
        {"aes, length beyond the data", [&] { AesDecryptText(QStringLiteral("20000000") + body, k); }, "Invalid length field for decryption"},
        {"aes, negative length", [&] { AesDecryptText(QStringLiteral("FDFFFFFF") + body, k); }, "Invalid length field for decryption"},
        {"aes, a block added", [&] { AesDecryptText(aes + body, k); }, "Invalid length field for decryption"},
        {"aes, length without blocks", [&] { AesDecryptText(QStringLiteral("01000000"), k); }, "Invalid length field for decryption"},
        {"aes, wrong key", [&] { AesDecryptText(aes, QStringLiteral("other")); }, "Wrong key or damaged cipher text"},
        {"aes, damaged block", [&] { AesDecryptText(damaged, k); }, "Wrong key or damaged cipher text"},
    };
    for (const auto &c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for " << c.what;
        } catch (const CipherError &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.text)) << c.what;
        }
    }
    // Text without filling still reads back; a wrong key there is only caught
    // by what the bytes decode to.
    EXPECT_EQ(TrimDecrypted(AesDecryptText(aes16, k)), QString(16, QLatin1Char('x')));
    EXPECT_THROW(DecipheredText(AesDecryptText(aes16, QStringLiteral("other"))), CipherError);
    // DES has no filling check here either; bytes deciphered with a different key must still be
    // refused by DecipheredText.
    EXPECT_THROW(DecipheredText(DesDecryptBytes(HexBytes(des), QByteArrayLiteral("qorn072"))), CipherError);
}

TEST(Ciphers, DecipheredTextAcceptsTextOnly)
{
    // text says whether DecipheredText must accept the bytes. Empty input, trailing zeros, GBK
    // text and whitespace such as CR, LF and tab pass. Other control characters, a zero before the
    // end, byte sequences GBK does not decode and private-use code points are refused.
    struct { QByteArray bytes; bool text; } cases[] = {
        {QByteArray(), true},
        {QByteArray("abc\0\0\0", 6), true},               // zero filling left off
        {ToGbk(QStringLiteral("张三丰 pw")), true},
        {QByteArray("Select *\r\n  From X\twhere 1 = 1"), true},
        {QByteArray("a\x01" "b"), false},                   // control character
        {QByteArray("ab\0cd", 5), false},                   // zero inside the text
        {QByteArray("ab\x80"), false},                      // not GBK
        {QByteArray("\xff\xfe"), false},
        {QByteArray("\xaa\xa1"), false},                     // a private-use code point
    };
    for (const auto &c : cases) {
        bool ok = true;
        try {
            DecipheredText(c.bytes);
        } catch (const CipherError &e) {
            ok = false;
            // Every refusal carries the same message, whatever the reason.
            EXPECT_EQ(e.text(), QStringLiteral("Wrong key or damaged cipher text"));
        }
        EXPECT_EQ(ok, c.text) << c.bytes.toHex().constData();
    }
    // Trailing zeros are dropped but trailing spaces are kept.
    EXPECT_EQ(DecipheredText(QByteArray("pw  \0\0", 6)), QStringLiteral("pw  "));
}

TEST(Gbk, CountsBytesInTheChineseCodePage)
{
    // GbkLength counts one byte per ASCII character and two per Chinese character, so four Chinese
    // characters give 8.
    EXPECT_EQ(GbkLength(QStringLiteral("abc")), 3);
    EXPECT_EQ(GbkLength(QStringLiteral("人情往来")), 8);
    // Mixed text, including a full-width currency sign, must survive the GBK round trip unchanged.
    EXPECT_EQ(FromGbk(ToGbk(QStringLiteral("礼金 ￥100"))), QStringLiteral("礼金 ￥100"));
}
