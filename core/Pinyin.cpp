/*
 * Builds capital initials from a name. Latin letters and digits are taken as they are, and each
 * Han character becomes the first letter of its ICU Latin transliteration.
 */
#include "core/Pinyin.h"

#include <QMutex>
#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

icu::Transliterator *transliterator()
{
    // Created once on first use; null when ICU cannot make the transform, and then Han characters
    // are simply dropped.
    static std::unique_ptr<icu::Transliterator> t = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> tr(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(tr) : nullptr;
    }();
    return t.get();
}

} // namespace

QString PinyinInitials(const QString &name)
{
    static QMutex mutex;
    QString out;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')) {
            out += c.toUpper();
            continue;
        }
        if (c.script() != QChar::Script_Han)
            continue;
        // One transliterator is shared by every call, so its use is serialised.
        QMutexLocker lock(&mutex);
        icu::Transliterator *t = transliterator();
        if (!t)
            continue;
        icu::UnicodeString s(static_cast<UChar>(u));
        t->transliterate(s);
        for (int i = 0; i < s.length(); ++i) {
            const UChar ch = s.charAt(i);
            // Latin-ASCII has already removed tone marks, so the first plain letter is the
            // initial.
            if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
                out += QChar(ch).toUpper();
                break;
            }
        }
    }
    return out;
}
