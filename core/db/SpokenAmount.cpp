#include "core/db/SpokenAmount.h"
#include "core/db/AmountText.h"

#include <QVector>

namespace {

// Numbers are worked in ticks of 1/10000 yuan, so that a digit with decimals
// times a unit stays whole (1.2万: 12000 ticks times 10000).
constexpr qint64 Tick = 10000;
// Ten times the largest amount a field takes: anything above it is refused
// at once, which keeps every product far from overflow.
constexpr qint64 Ceiling = 10'000'000'000'000LL * Tick;

enum class Tok { Number, Zero, Unit, Big, Yuan, Jiao, Fen, Whole };

struct Token
{
    Tok kind;
    qint64 value = 0;      // Number: fen; Unit/Big: the multiplier
    bool single = false;   // Number: one digit, no point (may be read as the next unit down)
    bool liang = false;    // Number: 两, which only stands before a unit
};

int chineseDigit(QChar c)
{
    static const QString plain = QStringLiteral("〇一二三四五六七八九");
    static const QString formal = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    int i = plain.indexOf(c);
    if (i >= 0)
        return i;
    i = formal.indexOf(c);
    if (i >= 0)
        return i;
    if (c == QChar(0x4E24) || c == QChar(0x5169)) // 两 兩
        return 2;
    if (c == QChar(0x8CB3)) // 貳
        return 2;
    return -1;
}

qint64 unitOf(QChar c)
{
    switch (c.unicode()) {
    case 0x5341: case 0x62FE: return 10;    // 十 拾
    case 0x767E: case 0x4F70: return 100;   // 百 佰
    case 0x5343: case 0x4EDF: return 1000;  // 千 仟
    default: return 0;
    }
}

qint64 bigOf(QChar c)
{
    switch (c.unicode()) {
    case 0x4E07: case 0x842C: return 10'000;        // 万 萬
    case 0x4EBF: case 0x5104: return 100'000'000;   // 亿 億
    default: return 0;
    }
}

QChar asciiOf(QChar c)
{
    // Full-width digits and point, as an input method left on types them.
    if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
        return QChar('0' + (c.unicode() - 0xFF10));
    if (c.unicode() == 0xFF0E || c.unicode() == 0x3002)
        return QLatin1Char('.');
    return c;
}

bool tokenize(const QString &text, QVector<Token> &out)
{
    for (int i = 0; i < text.size();) {
        const QChar c = asciiOf(text.at(i));
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.')) {
            QString run;
            while (i < text.size()) {
                const QChar d = asciiOf(text.at(i));
                if (!((d >= QLatin1Char('0') && d <= QLatin1Char('9')) || d == QLatin1Char('.')))
                    break;
                run += d;
                ++i;
            }
            const int point = run.indexOf(QLatin1Char('.'));
            if (run.count(QLatin1Char('.')) > 1 || run == QLatin1String("."))
                return false;
            const QString whole = point < 0 ? run : run.left(point);
            const QString part = point < 0 ? QString() : run.mid(point + 1);
            if (part.size() > 4 || whole.size() > 13)
                return false;
            // Four decimals: 1.2345万 is still a whole number of fen.
            const qint64 v = (whole.isEmpty() ? 0 : whole.toLongLong()) * Tick
                             + part.leftJustified(4, QLatin1Char('0')).toLongLong();
            out.append({Tok::Number, v, point < 0 && whole.size() == 1, false});
            continue;
        }
        const int d = chineseDigit(c);
        if (d == 0) {
            out.append({Tok::Zero});
        } else if (d > 0) {
            const bool liang = c == QChar(0x4E24) || c == QChar(0x5169);
            out.append({Tok::Number, qint64(d) * 10000, true, liang});
        } else if (const qint64 u = unitOf(c)) {
            out.append({Tok::Unit, u});
        } else if (const qint64 b = bigOf(c)) {
            out.append({Tok::Big, b});
        } else if (c == QChar(0x5143) || c == QChar(0x5757) || c == QChar(0x5706) || c == QChar(0x5713)) {
            out.append({Tok::Yuan}); // 元 块 圆 圓
        } else if (c == QChar(0x89D2) || c == QChar(0x6BDB)) {
            out.append({Tok::Jiao}); // 角 毛
        } else if (c == QChar(0x5206)) {
            out.append({Tok::Fen}); // 分
        } else if (c == QChar(0x6574)) {
            out.append({Tok::Whole}); // 整
        } else {
            return false;
        }
        ++i;
    }
    return true;
}

// The yuan before 元, or the whole text when it has no 元: sections of 十/百/千
// under 亿 and 万, each unit smaller than the one before, with a last digit
// after a unit read as the next unit down (一千二 = 1200) unless a 零 came between.
std::optional<qint64> readYuan(const QVector<Token> &t, bool beforeYuan)
{
    if (t.isEmpty())
        return std::nullopt;
    qint64 total = 0, section = 0;
    Token pending{Tok::Number};
    bool hasPending = false;
    qint64 lastUnit = 0;      // the unit read last, small or big
    qint64 lastSmall = 0;     // the smallest small unit of this section so far
    qint64 lastBig = 0;
    bool zeroSince = false;   // a 零 since the last unit
    bool any = false;

    // The number left after the last unit, before 万/亿, 元 or the end.
    auto pendingValue = [&](bool atEnd) -> std::optional<qint64> {
        if (!hasPending)
            return 0;
        if (atEnd && pending.liang && !beforeYuan)
            return std::nullopt; // 两 stands only before a unit
        if (lastUnit >= 10 && pending.single && !zeroSince)
            return pending.value * (lastUnit / 10);
        return pending.value;
    };

    for (const Token &k : t) {
        switch (k.kind) {
        case Tok::Number:
            if (hasPending)
                return std::nullopt; // two numbers without a unit between
            pending = k;
            hasPending = true;
            any = true;
            break;
        case Tok::Zero:
            if (hasPending)
                return std::nullopt;
            zeroSince = true;
            any = true;
            break;
        case Tok::Unit: {
            if (lastSmall && k.value >= lastSmall)
                return std::nullopt;
            qint64 n;
            if (hasPending) {
                n = pending.value;
            } else if (k.value == 10 && !section && !zeroSince && !total) {
                n = Tick; // 十五: the one before 十 goes unsaid
            } else {
                return std::nullopt;
            }
            if (n > Ceiling / k.value)
                return std::nullopt;
            section += n * k.value;
            hasPending = false;
            lastSmall = k.value;
            lastUnit = k.value;
            zeroSince = false;
            any = true;
            break;
        }
        case Tok::Big: {
            if (lastBig && k.value >= lastBig)
                return std::nullopt;
            const auto p = pendingValue(false);
            if (!p)
                return std::nullopt;
            const qint64 s = section + *p;
            if (s <= 0)
                return std::nullopt;
            if (s > Ceiling / k.value)
                return std::nullopt;
            total += s * k.value;
            section = 0;
            hasPending = false;
            lastSmall = 0;
            lastBig = k.value;
            lastUnit = k.value;
            zeroSince = false;
            break;
        }
        default:
            return std::nullopt;
        }
        if (section > Ceiling || total > Ceiling)
            return std::nullopt;
    }
    if (!any && !total)
        return std::nullopt;
    const auto p = pendingValue(true);
    if (!p)
        return std::nullopt;
    return total + section + *p;
}

// The jiao and fen after 元 (or alone): [零] d 角 [零] [d 分 | d] | [零] d 分 | d,
// where a bare digit right after 元 is jiao and one after 角 is fen.
std::optional<qint64> readChange(const QVector<Token> &t, bool afterYuan)
{
    qint64 ticks = 0;
    int i = 0;
    int place = 0; // 0: jiao next, 1: fen next, 2: done
    auto digitAt = [&](int at) -> std::optional<qint64> {
        if (at >= t.size() || t[at].kind != Tok::Number || !t[at].single)
            return std::nullopt;
        return t[at].value / Tick;
    };
    while (i < t.size()) {
        if (t[i].kind == Tok::Zero) {
            ++i;
            place = std::max(place, 1);
            continue;
        }
        const auto d = digitAt(i);
        if (!d)
            return std::nullopt;
        const Tok next = i + 1 < t.size() ? t[i + 1].kind : Tok::Whole;
        const bool hasNext = i + 1 < t.size();
        if (hasNext && next == Tok::Jiao) {
            if (place > 0)
                return std::nullopt;
            ticks += *d * 1000;
            place = 1;
            i += 2;
        } else if (hasNext && next == Tok::Fen) {
            if (place > 1)
                return std::nullopt;
            ticks += *d * 100;
            place = 2;
            i += 2;
        } else if (!hasNext) {
            // A bare last digit: jiao after 元, fen after 角.
            if (t[i].liang)
                return std::nullopt;
            if (place == 0 && afterYuan)
                ticks += *d * 1000;
            else if (place == 1)
                ticks += *d * 100;
            else
                return std::nullopt;
            place = 2;
            i += 1;
        } else {
            return std::nullopt;
        }
    }
    return ticks;
}

QString decimalText(qint64 fen)
{
    QString s = QString::number(fen / 100);
    const qint64 cents = fen % 100;
    if (cents) {
        s += QLatin1Char('.') + QString::number(cents).rightJustified(2, QLatin1Char('0'));
        if (s.endsWith(QLatin1Char('0')))
            s.chop(1);
    }
    return s;
}

} // namespace

std::optional<QString> ParseSpokenAmount(const QString &text)
{
    QVector<Token> t;
    if (text.trimmed().isEmpty() || !tokenize(text, t) || t.isEmpty())
        return std::nullopt;
    // 整 closes an amount after 元 or 角 and nowhere else.
    if (t.last().kind == Tok::Whole) {
        if (t.size() < 2 || (t[t.size() - 2].kind != Tok::Yuan && t[t.size() - 2].kind != Tok::Jiao))
            return std::nullopt;
        t.removeLast();
    }
    int yuan = -1;
    for (int i = 0; i < t.size(); ++i) {
        if (t[i].kind == Tok::Whole)
            return std::nullopt;
        if (t[i].kind == Tok::Yuan) {
            if (yuan >= 0)
                return std::nullopt;
            yuan = i;
        }
    }
    bool change = false;
    for (const Token &k : t)
        change = change || k.kind == Tok::Jiao || k.kind == Tok::Fen;

    qint64 ticks = 0;
    if (yuan >= 0) {
        const auto y = readYuan(t.mid(0, yuan), true);
        const auto c = readChange(t.mid(yuan + 1), true);
        if (!y || !c)
            return std::nullopt;
        ticks = *y + *c;
    } else if (change) {
        const auto c = readChange(t, false);
        if (!c)
            return std::nullopt;
        ticks = *c;
    } else {
        const auto y = readYuan(t, false);
        if (!y)
            return std::nullopt;
        ticks = *y;
    }
    // Whole fen only: 1.2345万 is an amount, 1.234 is not.
    if (ticks % 100)
        return std::nullopt;
    const QString s = decimalText(ticks / 100);
    if (CheckAmountText(s) != AmountText::Ok)
        return std::nullopt;
    return s;
}

QString AmountFieldText(const QString &text)
{
    if (CheckAmountText(text) != AmountText::NotNumber)
        return text;
    return ParseSpokenAmount(text).value_or(text);
}

namespace {

const QString &spokenChars()
{
    static const QString chars = QStringLiteral(
        "〇零一二两兩三四五六七八九壹贰貳叁肆伍陆柒捌玖十拾百佰千仟万萬亿億元块圆圓角毛分整"
        "０１２３４５６７８９．");
    return chars;
}

} // namespace

bool IsSpokenAmountChar(QChar c)
{
    return spokenChars().contains(c);
}

QString SpokenAmountPattern()
{
    return QStringLiteral("[0-9.%1]{1,24}").arg(spokenChars());
}
