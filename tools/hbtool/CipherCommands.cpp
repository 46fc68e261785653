#include "core/Ciphers.h"
#include "tools/hbtool/Commands.h"

#include <cstdio>

namespace {

int run(const QStringList &args, const char *name, QString (*fn)(const QString &, const QString &))
{
    if (args.size() != 2) {
        HbErr(QStringLiteral("usage: hbtool %1 KEY TEXT").arg(QString::fromUtf8(name)));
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

QString aesDecrypt(const QString &hex, const QString &key)
{
    return TrimDecrypted(AesDecryptText(hex, key));
}

int aesEnc(const QStringList &a) { return run(a, "aes-encrypt", AesEncryptText); }
int aesDec(const QStringList &a) { return run(a, "aes-decrypt", aesDecrypt); }
int desEnc(const QStringList &a) { return run(a, "des-encrypt", DesEncryptHex); }
int desDec(const QStringList &a) { return run(a, "des-decrypt", DesDecryptHex); }

HbCommandRegistrar r1("aes-encrypt", "KEY TEXT    text cipher, uppercase hex with length prefix", aesEnc);
HbCommandRegistrar r2("aes-decrypt", "KEY HEX     text cipher, back to text", aesDec);
HbCommandRegistrar r3("des-encrypt", "KEY TEXT    password cipher, lowercase hex", desEnc);
HbCommandRegistrar r4("des-decrypt", "KEY HEX     password cipher, back to text", desDec);

} // namespace
