/*
 * Turns Chinese names into pinyin initials, matches typed initials against names, and orders text
 * in pinyin order, both from C++ and from SQLite. Initials come from three sources in order of
 * precedence: the surname table for the leading one or two characters, the ICU transliterator's
 * reading (cached per UTF-16 unit), and the polyphone table for further letters a character may be
 * typed with. Ordering goes through one shared zh_CN collator behind a mutex, with code-unit order
 * breaking its ties. RegisterPinyinFunctions has to be called on each SQLite connection before its
 * SQL can use pinyin_match or COLLATE PINYIN.
 */
#include "core/text/Pinyin.h"
#include "core/text/PinyinData.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <algorithm>
#include <atomic>
#include <memory>
#include <sqlcipher/sqlite3.h>
#include <unicode/coll.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

icu::Transliterator *transliterator()
{
    // Built once on first use. When ICU cannot create the transform, the pointer stays null for
    // the life of the program, and every character then has no common initial.
    static std::unique_ptr<icu::Transliterator> t = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> tr(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(tr) : nullptr;
    }();
    return t.get();
}

// The initial of a Han character's most common reading, a null QChar when the
// transliterator has none. Remembered per character in a table read without a
// lock: the initials and the filter ask for the same few thousand characters
// over and over.
QChar commonInitial(QChar c)
{
    // 0: not asked yet; 1: no initial; else the letter.
    static std::atomic<char16_t> known[0x10000];
    // Each slot goes from 0 to its final value once and never changes after, so a relaxed load is
    // enough: a reader sees either 0, and computes, or the answer.
    const char16_t remembered = known[c.unicode()].load(std::memory_order_relaxed);
    if (remembered != 0)
        return remembered == 1 ? QChar() : QChar(remembered);
    // The mutex lets one thread at a time use the transliterator. Two threads asking for the same
    // new character both compute it and store the same value.
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    QChar initial;
    if (icu::Transliterator *t = transliterator()) {
        icu::UnicodeString s(static_cast<UChar>(c.unicode()));
        t->transliterate(s);
        for (int i = 0; i < s.length(); ++i) {
            const UChar ch = s.charAt(i);
            // Takes the first ASCII letter of the transliteration, upper-cased: a result such as
            // "zhang" gives Z, and a result with no letter leaves initial null.
            if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
                initial = QChar(ch).toUpper();
                break;
            }
        }
    }
    // A character without an initial is stored as 1, so it is not transliterated again.
    known[c.unicode()].store(initial.isNull() ? char16_t(1) : initial.unicode(), std::memory_order_relaxed);
    return initial;
}

bool isLatinOrDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
}

bool isHan(QChar c)
{
    return c.script() == QChar::Script_Han;
}

// A surname of one or two UTF-16 units as a number: the units side by side.
constexpr quint32 surnameCode(char16_t first, char16_t second = 0)
{
    // The first unit goes in the high 16 bits and the second in the low ones; a one-character
    // surname keeps 0 in the low half.
    return (quint32(first) << 16) | second;
}

// Surname -> its initials as a surname (万俟 -> MQ).
const QHash<quint32, QString> &surnameInitials()
{
    // Built once from SurnameReadings. Each reading is split at spaces and the first letter of
    // every syllable upper-cased, so "mo qi" gives MQ. A later entry for the same surname replaces
    // an earlier one.
    static const QHash<quint32, QString> table = [] {
        QHash<quint32, QString> t;
        for (int i = 0; i < SurnameReadingCount; ++i) {
            const QString surname = QString::fromUtf16(SurnameReadings[i].surname);
            if (surname.isEmpty() || surname.size() > 2)
                continue; // never looked for
            QString initials;
            for (const QString &syllable : QString::fromLatin1(SurnameReadings[i].reading).split(QLatin1Char(' ')))
                initials += syllable.left(1).toUpper();
            t.insert(surnameCode(surname[0].unicode(), surname.size() == 2 ? surname[1].unicode() : 0), initials);
        }
        return t;
    }();
    return table;
}

// The name's surname initials when it starts (after any blanks or marks) with a
// known surname, longest first; sets *at to the index of the surname's first
// character.
QString surnameAt(const QString &name, qsizetype *at)
{
    qsizetype i = 0;
    // Skips characters that are neither Han nor Latin/digit. *at is set even when no surname is
    // found, and a name whose first counted character is a Latin letter or digit has no surname.
    while (i < name.size() && !isHan(name[i]) && !isLatinOrDigit(name[i]))
        ++i;
    *at = i;
    if (i >= name.size() || !isHan(name[i]))
        return {};
    const QHash<quint32, QString> &table = surnameInitials();
    // The two-character code is tried first, so a compound surname wins over its first character
    // alone. At the last character of the name only the one-character lookup is possible.
    if (i + 2 <= name.size())
        if (const auto it = table.constFind(surnameCode(name[i].unicode(), name[i + 1].unicode()));
            it != table.constEnd())
            return *it;
    const auto it = table.constFind(surnameCode(name[i].unicode()));
    return it != table.constEnd() ? *it : QString();
}

const char *otherInitials(QChar c)
{
    const PolyphoneLetters *begin = PolyphoneLetterTable;
    const PolyphoneLetters *end = PolyphoneLetterTable + PolyphoneLetterCount;
    // A binary search, which relies on PolyphoneLetterTable being sorted by ch. It returns null
    // when the character has no entry.
    const PolyphoneLetters *it = std::lower_bound(
        begin, end, c.unicode(), [](const PolyphoneLetters &p, char16_t ch) { return p.ch < ch; });
    return it != end && it->ch == c.unicode() ? it->letters : nullptr;
}

// One entry per character that gives an initial: the letters it may be typed
// with, the one PinyinInitials gives first.
QList<QString> letterChoices(const QString &name)
{
    QList<QString> out;
    qsizetype surnameStart = 0;
    const QString surname = surnameAt(name, &surnameStart);
    // Characters that give no letter (punctuation, spaces, Han without a reading) add no entry, so
    // the characters on either side of them count as consecutive for the filter.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (isLatinOrDigit(c)) {
            out << QString(c.toUpper());
            continue;
        }
        if (!isHan(c))
            continue;
        QString letters;
        const qsizetype inSurname = i - surnameStart;
        // Only the characters of the leading surname take its letters, each by its offset within
        // the surname.
        if (inSurname >= 0 && inSurname < surname.size())
            letters += surname[inSurname];
        const QChar common = commonInitial(c);
        if (!common.isNull() && !letters.contains(common))
            letters += common;
        // A Han character with neither a surname letter nor a common initial is left out even when
        // the polyphone table lists it. This matches PinyinInitials, which also gives it nothing.
        if (letters.isEmpty())
            continue;
        // Extra letters are appended without duplicates, so the first letter of each entry is the
        // one PinyinInitials picks.
        if (const char *other = otherInitials(c))
            for (const char *p = other; *p; ++p)
                if (!letters.contains(QLatin1Char(*p)))
                    letters += QLatin1Char(*p);
        out << letters;
    }
    return out;
}

void pinyinMatchSql(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    // A NULL name or filter, or a call with another argument count, gives 0 (no match) rather than
    // NULL.
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    const auto text = [](sqlite3_value *v) {
        // The function is registered as SQLITE_UTF16, so the text arrives in native byte order.
        // The byte count is halved to get UTF-16 units.
        return QString::fromUtf16(static_cast<const char16_t *>(sqlite3_value_text16(v)),
                                  sqlite3_value_bytes16(v) / 2);
    };
    sqlite3_result_int(context, PinyinFilterMatches(text(argv[0]), text(argv[1])) ? 1 : 0);
}

} // namespace

QString PinyinInitials(const QString &name)
{
    // The first of each character's letterChoices, without the others.
    qsizetype surnameStart = 0;
    const QString surname = surnameAt(name, &surnameStart);
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (isLatinOrDigit(c)) {
            out += c.toUpper();
            continue;
        }
        if (!isHan(c))
            continue;
        const qsizetype inSurname = i - surnameStart;
        if (inSurname >= 0 && inSurname < surname.size()) {
            out += surname[inSurname];
            continue;
        }
        if (const QChar common = commonInitial(c); !common.isNull())
            out += common;
    }
    return out;
}

bool PinyinFilterMatches(const QString &name, const QString &filterIn)
{
    // Blanks around the filter are dropped and its case is folded, so " gf" becomes GF. An empty
    // filter, or one holding any other character (an inner space included), never matches.
    const QString filter = filterIn.trimmed().toUpper();
    if (filter.isEmpty() || !std::all_of(filter.begin(), filter.end(), isLatinOrDigit))
        return false;
    const QList<QString> choices = letterChoices(name);
    // Slides a window of filter.size() consecutive entries; each filter letter must be among its
    // entry's choices. With entries Z, G, F and filter GF, start 0 fails because Z lacks G, and
    // start 1 matches G and F. With fewer entries than filter letters there is no window, and the
    // result is false.
    for (qsizetype start = 0; start + filter.size() <= choices.size(); ++start) {
        qsizetype j = 0;
        while (j < filter.size() && choices[start + j].contains(filter[j]))
            ++j;
        if (j == filter.size())
            return true;
    }
    return false;
}

namespace {

icu::Collator *pinyinCollator()
{
    // Built once. It is null when ICU has no zh_CN collator; comparisons then fall back to
    // code-unit order and PinyinSortKey returns an empty key.
    static std::unique_ptr<icu::Collator> c = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("zh", "CN"), status));
        return U_SUCCESS(status) ? std::move(collator) : nullptr;
    }();
    return c.get();
}

// The collator is used by one thread at a time.
QMutex &collatorMutex()
{
    static QMutex mutex;
    return mutex;
}

int comparePinyin(const char16_t *a, int aLength, const char16_t *b, int bLength)
{
    // The same mutex guards PinyinSortKey. It is held for the whole comparison, the fallback
    // included.
    QMutexLocker lock(&collatorMutex());
    if (icu::Collator *c = pinyinCollator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = c->compare(reinterpret_cast<const UChar *>(a), aLength,
                                              reinterpret_cast<const UChar *>(b), bLength, status);
        if (U_SUCCESS(status) && r != UCOL_EQUAL)
            return r == UCOL_LESS ? -1 : 1;
    }
    // Equal to the collator (or none): the characters decide, so that the
    // order is total.
    const int n = std::min(aLength, bLength);
    for (int i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return aLength == bLength ? 0 : (aLength < bLength ? -1 : 1);
}

int pinyinCollationSql(void *, int aBytes, const void *a, int bBytes, const void *b)
{
    // SQLITE_UTF16_ALIGNED hands over aligned native UTF-16, so halving the byte counts gives unit
    // counts.
    return comparePinyin(static_cast<const char16_t *>(a), aBytes / 2, static_cast<const char16_t *>(b), bBytes / 2);
}

} // namespace

int ComparePinyin(const QString &a, const QString &b)
{
    return comparePinyin(reinterpret_cast<const char16_t *>(a.utf16()), int(a.size()),
                         reinterpret_cast<const char16_t *>(b.utf16()), int(b.size()));
}

QByteArray PinyinSortKey(const QString &text)
{
    QMutexLocker lock(&collatorMutex());
    icu::Collator *c = pinyinCollator();
    if (!c)
        return {};
    const auto *s = reinterpret_cast<const UChar *>(text.utf16());
    const int n = int(text.size());
    // First guess at the key size is six bytes per unit and at least 32. A three-unit text starts
    // with 32 bytes and a ten-unit one with 60.
    QByteArray key(qMax<qsizetype>(32, text.size() * 6), Qt::Uninitialized);
    int length = c->getSortKey(s, n, reinterpret_cast<uint8_t *>(key.data()), int(key.size()));
    // getSortKey returns the length it needs even when the buffer is too small. The buffer is then
    // grown to exactly that length and the key made again.
    if (length > key.size()) {
        key.resize(length);
        length = c->getSortKey(s, n, reinterpret_cast<uint8_t *>(key.data()), int(key.size()));
    }
    // Trims the buffer to the key's real length.
    key.resize(length);
    return key;
}

void RegisterPinyinFunctions(sqlite3 *db)
{
    // SQLITE_DETERMINISTIC lets SQLite use pinyin_match in index expressions and reuse its result
    // for equal arguments.
    sqlite3_create_function_v2(db, "pinyin_match", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
                               pinyinMatchSql, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, "PINYIN", SQLITE_UTF16_ALIGNED, nullptr, pinyinCollationSql, nullptr);
}
