/*
 * Converts between QString and GB18030 bytes through iconv, measures texts by their length in
 * those bytes, and cuts texts to a byte limit without splitting a character. FitGbkLimit and
 * LeftBytes walk the text one character at a time, taking a surrogate pair as one character.
 */
#include "core/text/Gbk.h"

#include <cerrno>
#include <iconv.h>

namespace {

// GB18030 is GBK for every character GBK has and still encodes the rest,
// so nothing the user typed is lost.
QByteArray convert(const char *to, const char *from, const QByteArray &input)
{
    if (input.isEmpty())
        return {};
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return {};
    QByteArray out;
    // A GB18030 character takes at most four bytes, and each one comes from at least one input
    // byte, so four times the input is enough in either direction.
    out.resize(input.size() * 4 + 16);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = size_t(input.size());
    char *dst = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &dst, &outLeft) == size_t(-1)) {
            // EINVAL (a sequence cut off at the end of the input) is handled like a bad byte: the
            // byte is skipped and written as '?' while there is room.
            if (errno == EILSEQ || errno == EINVAL) {
                // skip one undecodable byte
                ++in;
                --inLeft;
                if (outLeft > 0) {
                    *dst++ = '?';
                    --outLeft;
                }
                continue;
            }
            // Any other error stops the conversion, and the bytes converted so far are returned.
            break;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - int(outLeft));
    return out;
}

} // namespace

QByteArray ToGbk(const QString &text)
{
    return convert("GB18030", "UTF-8", text.toUtf8());
}

QString FromGbk(const QByteArray &bytes)
{
    // An empty or unconvertible input gives an empty string.
    return QString::fromUtf8(convert("UTF-8", "GB18030", bytes));
}

int GbkLength(const QString &text)
{
    return int(ToGbk(text).size());
}

bool FitGbkLimit(QString &text, int &pos, int limit)
{
    if (GbkLength(text) <= limit)
        return false;
    pos = qBound(0, pos, int(text.size()));
    const QString tail = text.mid(pos);
    // Room is what the head may use once the tail keeps all its bytes: with limit 10 and a 2-byte
    // tail, the head keeps characters from the start while they total 8 bytes or fewer.
    const int room = limit - GbkLength(tail);
    QString head;
    int bytes = 0;
    for (int i = 0; i < pos && room > 0;) {
        // A high surrogate is taken with its partner only when the partner also lies before pos.
        const int len = text.at(i).isHighSurrogate() && i + 1 < pos ? 2 : 1;
        const QString ch = text.mid(i, len);
        const int chBytes = GbkLength(ch);
        if (bytes + chBytes > room)
            break;
        head += ch;
        bytes += chBytes;
        i += len;
    }
    // A tail longer than the column on its own (a stored text that was
    // already too long) is cut at its end.
    text = room >= 0 ? head + tail : QString();
    // With negative room the head is empty, and the tail is rebuilt one character at a time until
    // the next character would pass the limit.
    if (room < 0) {
        for (int i = 0; i < tail.size();) {
            const int len = tail.at(i).isHighSurrogate() && i + 1 < tail.size() ? 2 : 1;
            if (GbkLength(text + tail.mid(i, len)) > limit)
                break;
            text += tail.mid(i, len);
            i += len;
        }
    }
    // The caret lands right after the kept head, before the tail.
    pos = int(head.size());
    return true;
}

QString LeftBytes(const QString &text, int n)
{
    if (GbkLength(text) <= n)
        return text;
    QString out;
    int bytes = 0;
    // With n = 5, a text of two Chinese characters, an ASCII letter and a third Chinese character
    // (2+2+1+2 = 7 bytes) stops before the third Chinese character, giving 5 bytes.
    for (int i = 0; i < text.size();) {
        const int len = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString ch = text.mid(i, len);
        const int chBytes = GbkLength(ch);
        if (bytes + chBytes > n)
            break;
        out += ch;
        bytes += chBytes;
        i += len;
    }
    return out;
}
