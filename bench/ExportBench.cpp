// The export of every gift received as a workbook, as `hbtool export-gifts`
// runs it, beside a bare loop that steps through the same SELECT with the
// engine's C interface and writes the same cells with libxlsxwriter in its
// constant-memory mode. Both run as programs of their own on the same book, so
// that their time and their peak memory (the child's VmHWM, from wait4) are
// what a user sees; books of 100,000 and 1,000,000 gifts.
//
//   ExportBench                         the benchmarks
//   ExportBench --bare-export DB OUT    the bare loop alone (what the benchmark runs)
//   ExportBench --make-book DB N        a book of N gifts for runs by hand (with
//                                       HEARTHBOOK_DB_KEY as hbtool opens it)
#include "BenchSupport.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/settings/Settings.h"
#include "ledger/base/GiftSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

extern char **environ;

namespace {

const char *const Key = "export-bench";

// Writes a book of n gifts received at path.
void makeBook(const QString &path, int gifts)
{
    Database db;
    db.create(path, DatabaseKey());
    CreateSchema(db, ProgramVersion);
    if (gifts <= 0)
        return;
    db.exec(QStringLiteral(
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1) "
                "INSERT INTO InMoney (EnterName, InClientName, InClientStye, InDate, InMoney, SLP, LPJZ, SLMan, InNote) "
                "SELECT substr('张王李赵刘', i % 5 + 1, 1) || i, '婚宴', '亲戚', "
                "printf('2024-%02d-%02d 00:00:00', i % 12 + 1, i % 28 + 1), 100 + i % 900, "
                "CASE WHEN i % 10 = 0 THEN '红酒' ELSE '' END, CASE WHEN i % 10 = 0 THEN 150 ELSE 0 END, "
                "'admin', '第' || (i % 50) || '桌' FROM n"),
            {gifts});
}

// A book of n gifts received, written once per size.
QString bookOf(int gifts)
{
    static std::map<int, QString> books;
    if (auto it = books.find(gifts); it != books.end())
        return it->second;
    const QString path = BenchPath(QStringLiteral("book%1.dll").arg(gifts));
    makeBook(path, gifts);
    books[gifts] = path;
    return path;
}

struct ChildRun
{
    double seconds = 0;
    double peakMB = 0;
    int status = -1;
};

ChildRun runChild(const QString &program, const QStringList &args)
{
    std::vector<QByteArray> bytes{QFile::encodeName(program)};
    for (const QString &a : args)
        bytes.push_back(QFile::encodeName(a));
    std::vector<char *> argv;
    for (QByteArray &b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ChildRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.peakMB = double(usage.ru_maxrss) / 1024.0;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void timeChild(benchmark::State &state, const QString &program, const QStringList &args)
{
    double peak = 0;
    for (auto _ : state) {
        const ChildRun run = runChild(program, args);
        if (run.status != 0) {
            state.SkipWithError("the child failed");
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMB);
    }
    state.counters["peak_rss_MB"] = peak;
    state.counters["rows"] = double(state.range(0));
}

QString programFolder()
{
    return QCoreApplication::applicationDirPath();
}

void BM_HbtoolExportGifts(benchmark::State &state)
{
    const QString book = bookOf(int(state.range(0)));
    timeChild(state, QDir(programFolder()).filePath(QStringLiteral("hbtool")),
              {QStringLiteral("export-gifts"), book, QStringLiteral("received"), BenchPath(QStringLiteral("hb.xlsx"))});
}

void BM_BareExportLoop(benchmark::State &state)
{
    const QString book = bookOf(int(state.range(0)));
    timeChild(state, QCoreApplication::applicationFilePath(),
              {QStringLiteral("--bare-export"), book, BenchPath(QStringLiteral("bare.xlsx"))});
}

BENCHMARK(BM_HbtoolExportGifts)->Arg(100000)->Arg(1000000)->ArgNames({"gifts"})->Iterations(3)
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareExportLoop)->Arg(100000)->Arg(1000000)->ArgNames({"gifts"})->Iterations(3)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

// The bare loop: the gifts' SELECT stepped through with the engine's C
// interface, each cell written as the program writes it (title merged over
// the columns, bold headers, text, numbers and dates with their formats).
int bareExport(const char *dbPath, const char *out, const char *key)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(dbPath, &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK
        || sqlite3_key(db, key, int(std::strlen(key))) != SQLITE_OK)
        return 1;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT InID, EnterName, InClientName, InClientStye, InDate, InMoney, SLP, LPJZ, SLMan, "
                           "InNote FROM InMoney WHERE 1 = 1",
                           -1, &stmt, nullptr)
        != SQLITE_OK)
        return 1;

    char tmpdir[] = "/tmp/bare-export-XXXXXX";
    if (!mkdtemp(tmpdir))
        return 1;
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmpdir;
    lxw_workbook *book = workbook_new_opt(out, &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "Sheet1");
    auto format = [book](const char *number) {
        lxw_format *f = workbook_add_format(book);
        format_set_font_name(f, "Noto Sans CJK SC");
        format_set_font_size(f, 9);
        if (number)
            format_set_num_format(f, number);
        return f;
    };
    lxw_format *title = workbook_add_format(book);
    format_set_font_name(title, "Noto Serif CJK SC");
    format_set_font_size(title, 18);
    format_set_bold(title);
    format_set_align(title, LXW_ALIGN_CENTER);
    lxw_format *header = format(nullptr);
    format_set_bold(header);
    lxw_format *text = format("@");
    lxw_format *money = format("#,##0.00;[Red]-#,##0.00");
    lxw_format *date = format("yyyy-mm-dd hh:mm;@");
    enum Kind { Text, Date, Money };
    const struct
    {
        const char *header;
        Kind kind;
        double width;
    } columns[] = {{"姓名", Text, 12.86}, {"酒席类型", Text, 11.43}, {"往来关系", Text, 11.43},
                   {"收礼日期", Date, 12.86}, {"礼金", Money, 11.43}, {"礼品", Text, 12.86},
                   {"礼品价值", Money, 11.43}, {"收礼人", Text, 10}, {"说明", Text, 22.86}};
    const int n = int(sizeof columns / sizeof columns[0]);
    for (int k = 0; k < n; ++k)
        worksheet_set_column(sheet, lxw_col_t(k), lxw_col_t(k), columns[k].width,
                             columns[k].kind == Text ? text : columns[k].kind == Date ? date : money);
    worksheet_merge_range(sheet, 0, 0, 0, lxw_col_t(n - 1), "收礼查询", title);
    for (int k = 0; k < n; ++k)
        worksheet_write_string(sheet, 1, lxw_col_t(k), columns[k].header, header);
    lxw_row_t row = 2;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int k = 0; k < n; ++k) {
            const int c = k + 1;
            const int type = sqlite3_column_type(stmt, c);
            if (type == SQLITE_NULL)
                continue;
            if (columns[k].kind == Money) {
                worksheet_write_number(sheet, row, lxw_col_t(k), sqlite3_column_double(stmt, c), money);
            } else if (columns[k].kind == Date) {
                const char *s = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                lxw_datetime d{};
                if (std::sscanf(s, "%4d-%2d-%2d %2d:%2d", &d.year, &d.month, &d.day, &d.hour, &d.min) >= 3)
                    worksheet_write_datetime(sheet, row, lxw_col_t(k), &d, date);
            } else {
                const char *s = reinterpret_cast<const char *>(sqlite3_column_text(stmt, c));
                if (*s)
                    worksheet_write_string(sheet, row, lxw_col_t(k), s, text);
            }
        }
        ++row;
    }
    const lxw_error closed = workbook_close(book);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    rmdir(tmpdir);
    return closed == LXW_NO_ERROR ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--bare-export") == 0)
        return bareExport(argv[2], argv[3], std::getenv("HEARTHBOOK_DB_KEY"));
    if (argc == 4 && std::strcmp(argv[1], "--make-book") == 0) {
        QCoreApplication app(argc, argv);
        makeBook(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
        return 0;
    }
    // The books are written with this key and both children open them with it.
    setenv("HEARTHBOOK_DB_KEY", Key, 1);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
