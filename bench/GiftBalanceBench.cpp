// The gift balance of a book with 100,000 gifts each way among 5,000 people,
// beside the bare grouped queries it rests on: on the stored columns, and on
// the name without blanks and the trimmed relation, letter case ignored. Then
// the same on a book where each of 100,000 people (Chinese names of two and
// three characters) has one gift each way: every result row's own work
// (initials, order, merging) shows there.
//
//   GiftBalanceBench --make-book DB     the book of 100,000 names alone, for
//                                       hbtool balance (HEARTHBOOK_DB_KEY keys it)
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/db/Schema.h"
#include "core/settings/Settings.h"
#include "ledger/base/GiftBalance.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>

namespace {

constexpr int GiftsEachWay = 100000;
constexpr int People = 5000;

struct Book
{
    QTemporaryDir dir;
    Database db;
    Book()
    {
        db.create(dir.filePath(QStringLiteral("sysdb.dll")), QStringLiteral("bench"));
        CreateSchema(db, QStringLiteral("V7.1"));
        const QString family[] = {QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李"),
                                  QStringLiteral("赵"), QStringLiteral("刘")};
        const QString relations[] = {QStringLiteral("亲戚"), QStringLiteral("朋友"), QStringLiteral("同事")};
        Transaction t(db);
        for (const char *table : {"InMoney", "OutMoney"}) {
            const QString prefix = QLatin1String(table) == QLatin1String("InMoney") ? QStringLiteral("In")
                                                                                  : QStringLiteral("Out");
            const QString sql = QStringLiteral("INSERT INTO %1 (EnterName, %2ClientName, %2ClientStye, %2Date, %1, LPJZ) "
                                               "VALUES (?, '婚宴', ?, ?, ?, ?)")
                                    .arg(QLatin1String(table), prefix);
            for (int i = 0; i < GiftsEachWay; ++i) {
                const int person = (i * 7 + (prefix == QLatin1String("In") ? 0 : 3)) % People;
                db.exec(sql, {family[person % 5] + QString::number(person), relations[person % 3],
                              QStringLiteral("%1-%2-%3 00:00:00")
                                  .arg(2000 + i % 25)
                                  .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                                  .arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                              100 + i % 900, i % 10 == 0 ? 150 : 0});
            }
        }
        t.commit();
    }
};

Book &book()
{
    static Book b;
    return b;
}

// The window's rows: every gift read, grouped by name and relation, last
// gifts, owed marks, initials and the default order.
void BM_GiftBalance(benchmark::State &state)
{
    Database &db = book().db;
    for (auto _ : state) {
        const QVector<BalanceRow> rows = GiftBalance(db);
        benchmark::DoNotOptimize(rows.size());
        state.counters["rows"] = double(rows.size());
    }
}
BENCHMARK(BM_GiftBalance)->Unit(benchmark::kMillisecond);

// The bare grouped query: totals and counts per name and relation, both ways.
void BM_BareGroupedQuery(benchmark::State &state)
{
    Database &db = book().db;
    for (auto _ : state) {
        RecordSet in = db.query(QStringLiteral("SELECT EnterName, InClientStye, SUM(InMoney) + SUM(LPJZ), COUNT(*), "
                                               "MAX(InDate) FROM InMoney GROUP BY EnterName, InClientStye"));
        RecordSet out = db.query(QStringLiteral("SELECT EnterName, OutClientStye, SUM(OutMoney) + SUM(LPJZ), "
                                                "COUNT(*), MAX(OutDate) FROM OutMoney GROUP BY EnterName, OutClientStye"));
        benchmark::DoNotOptimize(in.recordCount() + out.recordCount());
    }
}
BENCHMARK(BM_BareGroupedQuery)->Unit(benchmark::kMillisecond);

// The same, grouped as the balance groups: blanks removed from the name, the
// relation trimmed, letter case ignored, with the last date each way.
void BM_BareGroupedByPerson(benchmark::State &state)
{
    Database &db = book().db;
    const QString sql = QStringLiteral("SELECT REPLACE(REPLACE(EnterName, ' ', ''), '　', '') AS N, TRIM(%1) AS R, "
                                       "SUM(%2) + SUM(LPJZ), COUNT(*), MAX(%3) FROM %2 "
                                       "GROUP BY N COLLATE NOCASE, R COLLATE NOCASE");
    for (auto _ : state) {
        RecordSet in = db.query(sql.arg(QStringLiteral("InClientStye"), QStringLiteral("InMoney"), QStringLiteral("InDate")));
        RecordSet out =
            db.query(sql.arg(QStringLiteral("OutClientStye"), QStringLiteral("OutMoney"), QStringLiteral("OutDate")));
        benchmark::DoNotOptimize(in.recordCount() + out.recordCount());
    }
}
BENCHMARK(BM_BareGroupedByPerson)->Unit(benchmark::kMillisecond);

constexpr int DistinctPeople = 100000;

// Writes DistinctPeople people, each with one gift received and one given: a
// surname of one or two characters, one or two given characters, a relation.
void writeDistinctBook(Database &db, const QString &key, const QString &path)
{
    db.create(path, key);
    CreateSchema(db, QStringLiteral("V7.1"));
    const QString surnameList = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程"
                                            "苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵"
                                            "万钱严覃武戴莫孔向汤单乐");
    const QString givenList = QStringLiteral("伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超兰霞平刚桂英华玉萍红娥玲芬燕彩春菊凤洁梅琳素云莲真环"
                                         "雪荣爱妹香月莺媛瑞凡佳嘉琼勤珍贞莉桂娣叶璧璐娅琦晶妍茜秋珊莎锦黛青倩婷姣婉娴瑾颖露瑶怡婵雁蓓"
                                         "纨仪荷丹蓉眉君琴蕊薇菁梦岚苑婕馨瑗琰韵融园艺咏卿聪澜纯毓悦昭冰爽琬茗羽希宁欣飘育滢馥筠柔竹霭凝"
                                         "晓欢霄枫芸菲寒伊亚宜可姬舒影荔枝思丽重长行");
    // Each character once, so that the names below are distinct.
    auto once = [](const QString &chars) {
        QString out;
        for (const QChar c : chars)
            if (!out.contains(c))
                out += c;
        return out;
    };
    const QString surnames = once(surnameList);
    const QString given = once(givenList);
    const QString relations[] = {QStringLiteral("亲戚"), QStringLiteral("朋友"), QStringLiteral("同事")};
    Transaction t(db);
    for (const char *table : {"InMoney", "OutMoney"}) {
        const QString prefix = QLatin1String(table) == QLatin1String("InMoney") ? QStringLiteral("In")
                                                                              : QStringLiteral("Out");
        const QString sql = QStringLiteral("INSERT INTO %1 (EnterName, %2ClientName, %2ClientStye, %2Date, %1, LPJZ) "
                                           "VALUES (?, '婚宴', ?, ?, ?, ?)")
                                .arg(QLatin1String(table), prefix);
        for (int i = 0; i < DistinctPeople; ++i) {
            // Distinct for every i: the surname, then the given characters
            // as the digits of i / surnames in base given.size().
            int rest = i / int(surnames.size());
            QString name = surnames.at(i % surnames.size());
            do {
                name += given.at(rest % given.size());
                rest /= int(given.size());
            } while (rest > 0);
            db.exec(sql, {name, relations[i % 3],
                          QStringLiteral("%1-%2-%3 00:00:00")
                              .arg(2000 + i % 25)
                              .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                              .arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                          100 + i % 900, i % 10 == 0 ? 150 : 0});
        }
    }
    t.commit();
}

struct DistinctBook
{
    QTemporaryDir dir;
    Database db;
    DistinctBook() { writeDistinctBook(db, QStringLiteral("bench"), dir.filePath(QStringLiteral("sysdb.dll"))); }
};

DistinctBook &distinctBook()
{
    static DistinctBook b;
    return b;
}

void BM_GiftBalanceDistinctNames(benchmark::State &state)
{
    Database &db = distinctBook().db;
    for (auto _ : state) {
        const QVector<BalanceRow> rows = GiftBalance(db);
        benchmark::DoNotOptimize(rows.size());
        state.counters["rows"] = double(rows.size());
    }
}
BENCHMARK(BM_GiftBalanceDistinctNames)->Unit(benchmark::kMillisecond);

// The bare grouped query on that book, grouped as the balance groups.
void BM_BareGroupedByPersonDistinctNames(benchmark::State &state)
{
    Database &db = distinctBook().db;
    const QString sql = QStringLiteral("SELECT REPLACE(REPLACE(EnterName, ' ', ''), '　', '') AS N, TRIM(%1) AS R, "
                                       "SUM(%2) + SUM(LPJZ), COUNT(*), MAX(%3) FROM %2 "
                                       "GROUP BY N COLLATE NOCASE, R COLLATE NOCASE");
    for (auto _ : state) {
        RecordSet in = db.query(sql.arg(QStringLiteral("InClientStye"), QStringLiteral("InMoney"), QStringLiteral("InDate")));
        RecordSet out =
            db.query(sql.arg(QStringLiteral("OutClientStye"), QStringLiteral("OutMoney"), QStringLiteral("OutDate")));
        benchmark::DoNotOptimize(in.recordCount() + out.recordCount());
    }
}
BENCHMARK(BM_BareGroupedByPersonDistinctNames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--make-book") == 0) {
        Database db;
        writeDistinctBook(db, DatabaseKey(), QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
