#include "core/text/Pinyin.h"
#include "core/text/PinyinData.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <algorithm>
#include <memory>
#include <sqlcipher/sqlite3.h>
#include <unicode/coll.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

icu::Transliterator *transliterator()
{
    static std::unique_ptr<icu::Transliterator> t = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> tr(
            icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
        return U_SUCCESS(status) ? std::move(tr) : nullptr;
    }();
    return t.get();
}

// The initial of a Han character's most common reading, a null QChar when the
// transliterator has none. Remembered per character: the filter asks for the
// same few thousand characters over and over.
QChar commonInitial(QChar c)
{
    static QMutex mutex;
    static QHash<char16_t, QChar> known;
    QMutexLocker lock(&mutex);
    const auto it = known.constFind(c.unicode());
    if (it != known.constEnd())
        return *it;
    QChar initial;
    if (icu::Transliterator *t = transliterator()) {
        icu::UnicodeString s(static_cast<UChar>(c.unicode()));
        t->transliterate(s);
        for (int i = 0; i < s.length(); ++i) {
            const UChar ch = s.charAt(i);
            if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) {
                initial = QChar(ch).toUpper();
                break;
            }
        }
    }
    known.insert(c.unicode(), initial);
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

// Surname -> its initials as a surname (万俟 -> MQ).
const QHash<QString, QString> &surnameInitials()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (int i = 0; i < SurnameReadingCount; ++i) {
            QString initials;
            for (const QString &syllable : QString::fromLatin1(SurnameReadings[i].reading).split(QLatin1Char(' ')))
                initials += syllable.left(1).toUpper();
            t.insert(QString::fromUtf16(SurnameReadings[i].surname), initials);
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
    while (i < name.size() && !isHan(name[i]) && !isLatinOrDigit(name[i]))
        ++i;
    *at = i;
    if (i >= name.size() || !isHan(name[i]))
        return {};
    const QHash<QString, QString> &table = surnameInitials();
    for (const qsizetype length : {2, 1}) {
        if (i + length > name.size())
            continue;
        const auto it = table.constFind(name.mid(i, length));
        if (it != table.constEnd())
            return *it;
    }
    return {};
}

const char *otherInitials(QChar c)
{
    const PolyphoneLetters *begin = PolyphoneLetterTable;
    const PolyphoneLetters *end = PolyphoneLetterTable + PolyphoneLetterCount;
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
        if (inSurname >= 0 && inSurname < surname.size())
            letters += surname[inSurname];
        const QChar common = commonInitial(c);
        if (!common.isNull() && !letters.contains(common))
            letters += common;
        if (letters.isEmpty())
            continue;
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
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    const auto text = [](sqlite3_value *v) {
        return QString::fromUtf16(static_cast<const char16_t *>(sqlite3_value_text16(v)),
                                  sqlite3_value_bytes16(v) / 2);
    };
    sqlite3_result_int(context, PinyinFilterMatches(text(argv[0]), text(argv[1])) ? 1 : 0);
}

} // namespace

QString PinyinInitials(const QString &name)
{
    QString out;
    for (const QString &letters : letterChoices(name))
        out += letters[0];
    return out;
}

bool PinyinFilterMatches(const QString &name, const QString &filterIn)
{
    const QString filter = filterIn.trimmed().toUpper();
    if (filter.isEmpty() || !std::all_of(filter.begin(), filter.end(), isLatinOrDigit))
        return false;
    const QList<QString> choices = letterChoices(name);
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
    static std::unique_ptr<icu::Collator> c = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale("zh", "CN"), status));
        return U_SUCCESS(status) ? std::move(collator) : nullptr;
    }();
    return c.get();
}

int comparePinyin(const char16_t *a, int aLength, const char16_t *b, int bLength)
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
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
    return comparePinyin(static_cast<const char16_t *>(a), aBytes / 2, static_cast<const char16_t *>(b), bBytes / 2);
}

} // namespace

int ComparePinyin(const QString &a, const QString &b)
{
    return comparePinyin(reinterpret_cast<const char16_t *>(a.utf16()), int(a.size()),
                         reinterpret_cast<const char16_t *>(b.utf16()), int(b.size()));
}

void RegisterPinyinFunctions(sqlite3 *db)
{
    sqlite3_create_function_v2(db, "pinyin_match", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC, nullptr,
                               pinyinMatchSql, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, "PINYIN", SQLITE_UTF16_ALIGNED, nullptr, pinyinCollationSql, nullptr);
}
