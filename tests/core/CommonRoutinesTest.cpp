/*
 * Exercises the shared widget helpers: combo selection, bound SQL match conditions, sound
 * playback, cutting text by GBK bytes, folder-name completion, input-method switching and system
 * queries. Platform services are reached through objects installed with SetAppSound,
 * SetAppInputMethod and SetAppPower. Each test installs a recorder or fake and checks what it saw.
 * It then sets the pointer back to nullptr so no later test calls into an object that is gone.
 */
#include "TestSupport.h"

#include "core/widgets/CommonRoutines.h"
#include "core/text/Gbk.h"
#include "core/db/RecordSet.h"
#include "core/platform/InputMethod.h"
#include "core/platform/Power.h"
#include "core/platform/SoundPlayer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// A program folder of its own with a wave/ folder, and a recorder for sound.
class SoundTest : public ::testing::Test
{
protected:
    // Points HB_PROGRAM_DIR at the temporary folder so the sound helpers look for wave/ there. It
    // then installs the recorder, which collects played paths in played and stop calls in stops.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        m_oldProgram = qgetenv("HB_PROGRAM_DIR");
        qputenv("HB_PROGRAM_DIR", dir.path().toLocal8Bit());
        QDir(dir.path()).mkpath(QStringLiteral("wave"));
        SetAppSound(&sound);
    }
    void TearDown() override
    {
        // The recorder is a member and dies with the fixture, so it is uninstalled first.
        SetAppSound(nullptr);
        qputenv("HB_PROGRAM_DIR", m_oldProgram);
    }
    // Creates a small file at a path relative to the temporary folder and returns its full path;
    // the content only makes the file exist and be non-empty.
    QString touch(const QString &relative)
    {
        const QString path = QDir(dir.path()).filePath(relative);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("RIFF");
        return path;
    }
    // Full path under wave/ that a sound is expected to be played from, for comparing with the
    // recorder.
    QString wave(const QString &name) const { return QDir(dir.path()).filePath(QStringLiteral("wave/") + name); }

    QTemporaryDir dir;
    RecordingSoundPlayer sound;

private:
    // Value of HB_PROGRAM_DIR before SetUp, put back in TearDown.
    QByteArray m_oldProgram;
};

} // namespace

TEST(CommonRoutines, SelectComboItemMatchesExactTextOnly)
{
    QComboBox combo;
    // Two items equal apple, at indices 1 and 3, and one differs only in case, at 0.
    combo.addItems({QStringLiteral("Apple"), QStringLiteral("apple"), QStringLiteral("香蕉"), QStringLiteral("apple")});
    const struct
    {
        QString text;
        int index;
    } cases[] = {
        {QStringLiteral("apple"), 1}, // first exact match, not the later duplicate
        {QStringLiteral("香蕉"), 2},
        {QStringLiteral("APPLE"), -1},
        {QStringLiteral("appl"), -1},
        {QString(), -1},
    };
    for (const auto &c : cases) {
        // Reset to 0 so a miss shows as -1 rather than as the previous selection left in place.
        combo.setCurrentIndex(0);
        SelectComboItem(&combo, c.text);
        EXPECT_EQ(combo.currentIndex(), c.index) << c.text.toStdString();
    }
}

TEST(CommonRoutines, MatchConditionBindsTheTrimmedValue)
{
    // The value is trimmed before binding, and the SQL text holds only a placeholder.
    const SqlCondition exact = MatchCondition(true, QStringLiteral("  张三 "));
    EXPECT_EQ(exact.text, QStringLiteral(" = ?"));
    EXPECT_EQ(exact.values, QVariantList{QStringLiteral("张三")});

    const SqlCondition like = MatchCondition(false, QStringLiteral(" 张 "));
    EXPECT_EQ(like.text, QStringLiteral(" Like ?"));
    // The Like form wraps the trimmed value in % on both sides, so it matches anywhere in the
    // field.
    EXPECT_EQ(like.values, QVariantList{QStringLiteral("%张%")});

    // Blank input trims to empty, giving %%, which matches every non-null value.
    EXPECT_EQ(MatchCondition(false, QStringLiteral("   ")).values, QVariantList{QStringLiteral("%%")});

    QRadioButton exactButton;
    // A checked auto-exclusive radio button cannot be unchecked with setChecked(false), so
    // exclusivity is turned off for the second check.
    exactButton.setAutoExclusive(false);
    exactButton.setChecked(true);
    // The button overload picks the exact form when the button is checked and the Like form
    // otherwise.
    EXPECT_EQ(MatchCondition(&exactButton, QStringLiteral("x")).text, QStringLiteral(" = ?"));
    exactButton.setChecked(false);
    EXPECT_EQ(MatchCondition(&exactButton, QStringLiteral("x")).text, QStringLiteral(" Like ?"));
}

class MatchConditionDb : public DbTest
{
};

TEST_F(MatchConditionDb, QuotesInTheValueAreDataNotSql)
{
    // db() comes from the DbTest fixture; each row goes in as a bound value, so the apostrophe
    // reaches the table unchanged.
    db().exec(QStringLiteral("CREATE TABLE People (Name TEXT)"));
    for (const char *n : {"O'Brien", "张三", "Brien"})
        db().exec(QStringLiteral("INSERT INTO People (Name) VALUES (?)"), {QString::fromUtf8(n)});

    const SqlCondition exact = MatchCondition(true, QStringLiteral("O'Brien"));
    // The condition text is appended after the column and its values are bound, so the apostrophe
    // never enters the SQL text.
    RecordSet r1 = db().query(QStringLiteral("SELECT * FROM People WHERE Name") + exact.text, exact.values);
    EXPECT_EQ(r1.recordCount(), 1);

    const SqlCondition like = MatchCondition(false, QStringLiteral("Brien"));
    RecordSet r2 = db().query(QStringLiteral("SELECT * FROM People WHERE Name") + like.text, like.values);
    // Brien is a substring of two names, so the Like form finds both.
    EXPECT_EQ(r2.recordCount(), 2);

    const SqlCondition all = MatchCondition(false, QStringLiteral("  "));
    RecordSet r3 = db().query(QStringLiteral("SELECT * FROM People WHERE Name") + all.text, all.values);
    // The blank pattern matches all three rows.
    EXPECT_EQ(r3.recordCount(), 3);
}

TEST_F(SoundTest, SpeakKeyEchoesDigitsAndThePoint)
{
    for (const char *n : {"1.wav", "2.wav", "5.wav", "点.wav"})
        touch(QStringLiteral("wave/") + QString::fromUtf8(n));
    // Letters and the minus sign have no recording and are passed over; the point plays the
    // recording named 点.wav.
    for (QChar c : QStringLiteral("12.5a-"))
        SpeakKey(c);
    SpeakKey(QLatin1Char('7')); // no recording: skipped
    // Order follows the keys spoken: 1, 2, point, 5.
    EXPECT_EQ(sound.played,
              (QStringList{wave("1.wav"), wave("2.wav"), wave("点.wav"), wave("5.wav")}));
}

TEST_F(SoundTest, PlayAlarmSoundChoosesByName)
{
    // The file extensions differ in case, so the kind of sound is matched without regard to case.
    touch(QStringLiteral("wave/bell.wav"));
    const QString own = touch(QStringLiteral("own.WAV"));
    const QString mp3 = touch(QStringLiteral("song.mp3"));
    const QString mid = touch(QStringLiteral("tune.Mid"));

    PlayAlarmSound(QStringLiteral("bell.wav"));             // bare name: wave/ of the program folder
    PlayAlarmSound(own);                                    // a path is used as given
    PlayAlarmSound(mp3);
    PlayAlarmSound(mid);
    PlayAlarmSound(QStringLiteral("missing.wav"));          // no file: nothing
    PlayAlarmSound(dir.path() + QStringLiteral("/x.mp3"));  // no file: nothing
    PlayAlarmSound(QStringLiteral("bell"));                 // no known kind: nothing
    // Only the four existing files of a known kind were played, each by its full path.
    EXPECT_EQ(sound.played, (QStringList{wave("bell.wav"), own, mp3, mid}));

    StopAlarmSound();
    // One StopAlarmSound call reaches the player as one stop.
    EXPECT_EQ(sound.stops, 1);
}

TEST(CommonRoutines, LeftBytesNeverSplitsACharacter)
{
    // n counts GBK bytes: 1 for ASCII, 2 for a Chinese character and 4 for the four-byte
    // character. A character that would pass n is left out whole, so 中文字 cut at 5 keeps only the
    // first 4 bytes.
    const struct
    {
        QString text;
        int n;
        QString expected;
    } cases[] = {
        {QStringLiteral("abc"), 3, QStringLiteral("abc")},
        {QStringLiteral("abc"), 10, QStringLiteral("abc")},
        {QStringLiteral("中文字"), 4, QStringLiteral("中文")},
        {QStringLiteral("中文字"), 5, QStringLiteral("中文")}, // 5th byte starts 字
        {QStringLiteral("a中文"), 2, QStringLiteral("a")},
        {QStringLiteral("a中文"), 3, QStringLiteral("a中")},
        {QStringLiteral("中"), 1, QString()},
        {QStringLiteral("中"), 0, QString()},
        {QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), 4, QStringLiteral("a")}, // four-byte character left out whole
        {QString::fromUtf8("a\xF0\x9F\x98\x80" "b"), 5, QString::fromUtf8("a\xF0\x9F\x98\x80")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LeftBytes(c.text, c.n), c.expected) << c.text.toStdString() << " " << c.n;
}

TEST(CommonRoutines, FitGbkLimitDropsWhatWasTypedLastBeforeTheCaret)
{
    // FitGbkLimit edits text and pos in place. Over the limit, it removes characters just before
    // the caret, moving the caret back, until the text fits. For example, 中字文 with the caret at 2
    // is 6 bytes, so 字 goes, leaving 中文 with the caret at 1. With the caret at 0 there is nothing
    // before it, so the end is cut instead.
    const struct
    {
        const char *name;
        QString text;
        int pos;
        int limit;
        QString expected;
        int expectedPos;
    } cases[] = {
        {"within the limit", QStringLiteral("中文"), 2, 4, QStringLiteral("中文"), 2},
        {"a character typed at the end of a full field", QStringLiteral("中文字"), 3, 4, QStringLiteral("中文"), 2},
        {"typed in the middle: the tail stays", QStringLiteral("中字文"), 2, 4, QStringLiteral("中文"), 1},
        {"a paste cut to what fits", QStringLiteral("a一二三b"), 4, 6, QStringLiteral("a一二b"), 3},
        {"a Chinese character never split", QStringLiteral("abc中"), 4, 4, QStringLiteral("abc"), 3},
        {"an over-long tail alone is cut at its end", QStringLiteral("一二三四"), 0, 4, QStringLiteral("一二"), 0},
    };
    for (const auto &c : cases) {
        // Copies are passed, because the call writes back to both.
        QString text = c.text;
        int pos = c.pos;
        FitGbkLimit(text, pos, c.limit);
        EXPECT_EQ(text, c.expected) << c.name;
        EXPECT_EQ(pos, c.expectedPos) << c.name;
    }
}

TEST(CommonRoutines, IncludeBackslashCompletesFolders)
{
    // A lone letter is taken as a drive and gets a colon and backslash, while a drive with its
    // colon stays as is. A path containing a forward slash gets a forward slash, and anything else
    // gets a backslash unless it already ends in one. A single digit is not a drive, and the empty
    // text stays empty.
    const struct
    {
        const char *in;
        const char *out;
    } cases[] = {
        {"", ""},
        {"C", "C:\\"},
        {"d", "d:\\"},
        {"C:", "C:"},
        {"C:\\", "C:\\"},
        {"C:\\Data", "C:\\Data\\"},
        {"Data", "Data\\"},
        {"/home/li", "/home/li/"},
        {"/home/li/", "/home/li/"},
        {"1", "1\\"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IncludeBackslash(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(CommonRoutines, InputMethodSwitching)
{
    // The fake lists two input-method names and records what it is asked in its public members.
    FakeInputMethod im;
    im.names = {QStringLiteral("拼音"), QStringLiteral("五笔字型")};
    SetAppInputMethod(&im);

    QLineEdit amount;
    SwitchImeOff(&amount); // nothing on: nothing to switch
    EXPECT_EQ(im.switchOffCalls, 0);
    // The field is marked to prefer numbers even though no method was on to switch off.
    EXPECT_TRUE(amount.inputMethodHints() & Qt::ImhPreferNumbers);

    // An empty name activates nothing.
    ActivateIme(QString());
    EXPECT_TRUE(im.activated.isEmpty());
    ActivateIme(QStringLiteral("五笔字型"));
    EXPECT_TRUE(im.on);
    EXPECT_EQ(im.current, QStringLiteral("五笔字型"));
    ActivateIme(QStringLiteral("仓颉")); // unknown: the current one stays
    EXPECT_EQ(im.current, QStringLiteral("五笔字型"));

    SwitchImeOff(&amount);
    EXPECT_EQ(im.switchOffCalls, 1);
    EXPECT_FALSE(im.on);
    // Uninstalled so the fake on the stack is not reached after this test.
    SetAppInputMethod(nullptr);
}

TEST(CommonRoutines, SystemQueriesAndShutdown)
{
    QTemporaryDir dir;
    const QString text = dir.filePath(QStringLiteral("note.txt"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("hello\n");
    f.close();

    // RegisterComServer reports false for a file that does not exist and true for this existing
    // plain text file.
    EXPECT_FALSE(RegisterComServer(dir.filePath(QStringLiteral("missing.dll"))));
    EXPECT_TRUE(RegisterComServer(text));
    EXPECT_FALSE(FileTypeName(text).isEmpty());
    // The type name of a .txt file must be something other than the unknown-type text.
    EXPECT_NE(FileTypeName(text), QStringLiteral("未知类型"));

    QFont font;
    font.setPixelSize(20);
    EXPECT_EQ(TextPixelWidth(QString(), font), 0);
    // Width grows with the text, and the empty text measures 0.
    EXPECT_GT(TextPixelWidth(QStringLiteral("中文"), font), TextPixelWidth(QStringLiteral("中"), font));

    EXPECT_FALSE(LocalComputerName().isEmpty());

    FakePower power;
    SetAppPower(&power);
    // ShutdownComputer goes through the installed power object, called once here, so the machine
    // running the test is not shut down.
    ShutdownComputer();
    EXPECT_EQ(power.calls, 1);
    SetAppPower(nullptr);
}
