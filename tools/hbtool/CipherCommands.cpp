/*
 * Registers four cipher subcommands that share one runner. The runner checks for KEY and one more
 * argument, prints what the cipher function returns and turns a CipherError into exit 1. Both
 * decrypt wrappers pass the deciphered bytes through DecipheredText before returning text.
 */
#include "core/security/Ciphers.h"
#include "core/text/Gbk.h"
#include "tools/hbtool/Commands.h"

#include <cstdio>

namespace {

// name and input only fill the usage message; fn gets the text or hex args[1] first and the key
// args[0] second, the reverse of the command-line order.
int run(const QStringList &args, const char *name, const char *input, QString (*fn)(const QString &, const QString &))
{
    if (args.size() != 2) {
        HbErr(QStringLiteral("usage: hbtool %1 KEY %2").arg(QString::fromUtf8(name), QString::fromUtf8(input)));
        return 2;
    }
    try {
        HbOut(fn(args[1], args[0]));
        return 0;
    } catch (const CipherError &e) {
        HbErr(e.text());
        return 1;
    }
}

// Deciphering refuses what is not text (a wrong key, nearly always) instead of
// printing it.
QString aesDecrypt(const QString &hex, const QString &key)
{
    const QByteArray bytes = AesDecryptText(hex, key);
    // Called for its check alone: its result is dropped and TrimDecrypted builds the text.
    DecipheredText(bytes);
    return TrimDecrypted(bytes);
}

QString desDecrypt(const QString &hex, const QString &key)
{
    return DecipheredText(DesDecryptBytes(HexBytes(hex), ToGbk(key)));
}

int aesEnc(const QStringList &a) { return run(a, "aes-encrypt", "TEXT", AesEncryptText); }
int aesDec(const QStringList &a) { return run(a, "aes-decrypt", "HEX", aesDecrypt); }
int desEnc(const QStringList &a) { return run(a, "des-encrypt", "TEXT", DesEncryptHex); }
int desDec(const QStringList &a) { return run(a, "des-decrypt", "HEX", desDecrypt); }

HbCommandRegistrar r1("aes-encrypt", "KEY TEXT    text cipher, uppercase hex with length prefix", aesEnc);
HbCommandRegistrar r2("aes-decrypt", "KEY HEX     text cipher, back to text", aesDec);
HbCommandRegistrar r3("des-encrypt", "KEY TEXT    password cipher, lowercase hex", desEnc);
HbCommandRegistrar r4("des-decrypt", "KEY HEX     password cipher, back to text", desDec);

} // namespace
