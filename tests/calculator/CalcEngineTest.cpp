// The calculator engine, driven key by key: the worked examples, each key's
// rules, the operand markers, memory, paste, grouping and conversion errors.
#include "calculator/base/CalcEngine.h"
#include "calculator/base/CalcMessage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

// Feeds tokens to an engine: key captions, a run of digits and points for its
// keys, "type:TEXT" for typed characters, "paste:TEXT", "group" for 数字分组.
// Returns how many tokens were stopped by a conversion error.
int Feed(CalcEngine &e, const std::vector<std::string> &tokens)
{
    // Counts failing tokens, not failing keys: a "type:" or digit-run token with several failed
    // keys still adds one.
    int errors = 0;
    for (const std::string &t8 : tokens) {
        const QString t = QString::fromStdString(t8);
        bool ok = true;
        // A token that is itself a caption is pressed once, as a whole key. This is checked first
        // so that "1/x", "+/-" and "←Backspace" are never split into characters; "12" is no
        // caption and falls through to the per-character branch.
        if (const auto key = CalcEngine::KeyFromCaption(t)) {
            ok = e.press(*key);
        } else if (t.startsWith(QStringLiteral("type:"))) {
            // typeChar is called before the && so that every character is typed, even after an
            // earlier one has failed.
            for (QChar c : t.mid(5))
                ok = e.typeChar(c) && ok;
        } else if (t.startsWith(QStringLiteral("paste:"))) {
            // The result of paste is not checked, so a paste token never counts as an error.
            e.paste(t.mid(6));
        } else if (t == QStringLiteral("group")) {
            ok = e.groupDigits();
        } else {
            // Any other token must be a run of single-character captions. An unknown character
            // fails the test through EXPECT, but the remaining characters are still pressed.
            for (QChar c : t) {
                const auto key = CalcEngine::KeyFromCaption(QString(c));
                EXPECT_TRUE(key.has_value()) << t8;
                if (key)
                    ok = e.press(*key) && ok;
            }
        }
        if (!ok)
            ++errors;
    }
    return errors;
}

// Rows are initialised by position in this order: name, keys, display, expression, mark, errors,
// entry, pending. For example, {"ExpressionLineAfterPlus", {"1","2","+"}, "12", "12+", "", 0, "",
// "+"} expects an empty entry and "+" as the pending operator.
struct KeyCase
{
    const char *name;
    std::vector<std::string> keys;
    const char *display;
    const char *expression;
    const char *mark = "";
    int errors = 0;
    // nullptr skips the check, while "" requires the entry to be empty; the two are not
    // interchangeable.
    const char *entry = nullptr; // checked when given
    const char *pending = nullptr; // checked when given
};

// Lets gtest name a failing parameter by its case name instead of dumping the struct's bytes.
std::ostream &operator<<(std::ostream &os, const KeyCase &c)
{
    return os << c.name;
}

// Empty fixture that only binds KeyCase as the parameter type for EndsInState.
class KeyTable : public ::testing::TestWithParam<KeyCase>
{
};

// Each row gets a fresh engine and recorder. The number of recorded messages must equal the number
// of tokens Feed reported as failed, so a conversion error always produces exactly one message.
// Entry and pending are compared only when the row gives them.
TEST_P(KeyTable, EndsInState)
{
    const KeyCase &c = GetParam();
    numdeck::MessageRecorder recorder;
    CalcEngine e;
    EXPECT_EQ(Feed(e, c.keys), c.errors);
    EXPECT_EQ(recorder.count(), c.errors);
    EXPECT_EQ(e.display().toStdString(), c.display);
    EXPECT_EQ(e.expression().toStdString(), c.expression);
    EXPECT_EQ(e.memoryMark().toStdString(), c.mark);
    if (c.entry) {
        EXPECT_EQ(e.entry().toStdString(), c.entry);
    }
    if (c.pending) {
        EXPECT_EQ(e.pendingOperator().toStdString(), c.pending);
    }
}

// Rows that stop early keep the defaults: no memory mark, no errors, and entry and pending
// unchecked. For example, PercentPlus runs 200 + 10 %; the 10 % becomes 10 percent of 200, which
// is 20, and the pending + then yields 220 with the operator cleared.
const KeyCase keyCases[] = {
    // Worked examples.
    {"TwelvePlusThreeEquals", {"1", "2", "+", "3", "="}, "15", ""},
    {"ExpressionLineAfterPlus", {"1", "2", "+"}, "12", "12+", "", 0, "", "+"},
    {"LeftToRightBeforeEquals", {"1", "2", "+", "3", "*"}, "15", "12+3*", "", 0, "", "*"},
    {"LeftToRightNoPrecedence", {"1", "2", "+", "3", "*", "4", "="}, "60", "", "", 0, "", ""},
    // A division by zero shows the error until "C" or a new number; the other
    // keys have nothing to work on.
    {"DivisionByZeroShowsError", {"12", "/", "0", "="}, "除数不能为零", "", "", 0, "", ""},
    {"DivisionByZeroByOperatorKey", {"12", "/", "0", "+"}, "除数不能为零", "", "", 0, "", ""},
    {"DivisionByZeroByPercent", {"12", "/", "0", "%"}, "除数不能为零", "", "", 0, "", ""},
    {"DivisionByZeroIgnoresOtherKeys", {"5", "MS", "C", "12", "/", "0", "=", "+", "=", "%", "Sqrt", "+/-", "←Backspace", "MS", "MR", "M+", "group"},
     "除数不能为零", "", "M", 0, "", ""},
    {"DivisionByZeroClearedByC", {"12", "/", "0", "=", "C"}, "0", "", "", 0, "", ""},
    {"DivisionByZeroClearedByCE", {"12", "/", "0", "=", "CE", "+", "2", "="}, "2", ""},
    {"AfterDivisionByZeroGoesOn", {"12", "/", "0", "+", "5", "+", "3", "="}, "8", ""},
    {"AfterDivisionByZeroPointStartsANumber", {"12", "/", "0", "=", ".", "5", "+", "1", "="}, "1.5", ""},
    // The marker's value is a number a user can type or reach; only a division
    // by zero clears.
    {"MarkerValueTypedAndEquals", {"10241024.10241023", "+", "0", "="}, "10241024.1024102", ""},
    {"MarkerValueTypedByOperatorKey", {"10241024.10241023", "+", "0", "+"}, "10241024.1024102", "10241024.10241023+0+", "", 0, "", "+"},
    {"MarkerValueAsQuotient", {"20482048.20482046", "/", "2", "="}, "10241024.1024102", ""},
    {"OperatorTwiceTakesDisplay", {"7", "+", "+"}, "14", "7+7+", "", 0, "", "+"},
    {"EqualsAfterOperatorDoesNothing", {"1", "+", "="}, "1", "1+", "", 0, "", "+"},
    {"OperatorAfterResultTakesDisplay", {"2", "+", "3", "=", "+", "4", "="}, "9", ""},
    {"MinusAndDivide", {"9", "-", "2", "/", "2", "="}, "3.5", ""},
    {"SingleNumberEquals", {"5", "="}, "5", "", "", 0, "", ""},
    {"SingleNumberEqualsFormats", {"5", ".", "="}, "5", ""},
    // Digits and the point.
    {"Digits", {"1", "2", "3"}, "123", "", "", 0, "123"},
    {"ZeroPoint", {"0", "."}, "0.", "", "", 0, "0."},
    {"PointOnEmptyEntry", {"."}, "0.", "", "", 0, "0."},
    {"SecondPointIgnored", {"1", ".", "5", "."}, "1.5", "", "", 0, "1.5"},
    {"PointAfterOperator", {"3", "+", ".", "5", "="}, "3.5", ""},
    {"LeadingZerosKept", {"0", "0", "7"}, "007", "", "", 0, "007"},
    // Sign.
    {"SignOn", {"5", "+/-"}, "-5", "", "", 0, "-5"},
    {"SignOff", {"5", "+/-", "+/-"}, "5", "", "", 0, "5"},
    {"SignInCalculation", {"5", "+/-", "+", "8", "="}, "3", ""},
    {"SignFlagRemembered", {"5", "+/-", "+", "3", "+/-"}, "3", "-5+", "", 0, "3"},
    {"SignOnEmptyDisplay", {"+/-"}, "-", "", "", 0, "-"},
    // Backspace and clearing.
    {"BackspaceEntry", {"1", "2", "3", "←Backspace"}, "12", "", "", 0, "12"},
    {"BackspaceResult", {"1", "2", "+", "3", "=", "←Backspace"}, "1", "", "", 0, ""},
    {"BackspaceResultThenOperator", {"1", "2", "+", "3", "=", "←Backspace", "+", "2", "="}, "3", ""},
    {"BackspaceOnEmptyDisplay", {"←Backspace"}, "", "", "", 0, ""},
    {"ClearAll", {"1", "+", "2", "C"}, "0", "", "", 0, "", ""},
    {"ClearEntrySame", {"1", "+", "2", "CE"}, "0", "", "", 0, "", ""},
    {"ClearThenCalculate", {"9", "*", "9", "C", "2", "+", "2", "="}, "4", ""},
    // Functions.
    {"SqrtWhole", {"16", "Sqrt"}, "4.", ""},
    {"SqrtFraction", {"2", "Sqrt"}, "1.4142135623731", ""},
    {"SqrtNegative", {"1", "+/-", "Sqrt"}, "0.", ""},
    {"Sqr", {"12", "Sqr"}, "144.", ""},
    {"LnOne", {"1", "Ln"}, "0.", ""},
    {"LnZero", {"0", "Ln"}, "0.", ""},
    {"LnNegative", {"2", "+/-", "Ln"}, "0.", ""},
    {"LnTwo", {"2", "Ln"}, "0.693147180559945", ""},
    {"SinZero", {"0", "Sin"}, "0.", ""},
    {"CosZero", {"0", "Cos"}, "1.", ""},
    {"SinRadians", {"1", "Sin"}, "0.841470984807897", ""},
    {"ReciprocalZero", {"0", "1/x"}, "0.", ""},
    {"Reciprocal", {"4", "1/x"}, "0.25", ""},
    {"ReciprocalThird", {"3", "1/x"}, "0.333333333333333", ""},
    {"FunctionOnEmptyDisplay", {"Sqrt"}, "", ""},
    {"FunctionKeepsOperands", {"3", "+", "16", "Sqrt"}, "4.", "3+", "", 0, nullptr, "+"},
    {"FunctionResultIsSecondNumber", {"3", "+", "16", "Sqrt", "="}, "7", ""},
    {"FunctionResultIsFirstNumber", {"16", "Sqrt", "+", "1", "="}, "5", ""},
    {"SqrScientific", {"1", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "Sqr"}, "1E20", ""},
    {"SqrScientificGoesOn", {"10000000000", "Sqr", "Sqr"}, "1E40", ""},
    {"SqrOverflow", {"10000000000", "Sqr", "Sqr", "Sqr", "Sqr", "Sqr"}, "INF", ""},
    {"OverflowDoesNotRead", {"10000000000", "Sqr", "Sqr", "Sqr", "Sqr", "Sqr", "Sqrt"}, "INF", "", "", 1},
    // Percent.
    // Percent as on a desk calculator: b percent of the first number completes
    // the pending operation; alone it is b / 100.
    {"PercentAfterResult", {"5", "0", "+", "1", "0", "=", "%"}, "0.6", ""},
    {"PercentPlus", {"2", "0", "0", "+", "1", "0", "%"}, "220", "", "", 0, "", ""},
    {"PercentMinus", {"2", "0", "0", "-", "1", "0", "%"}, "180", ""},
    {"PercentTimes", {"2", "0", "0", "*", "5", "%"}, "10", ""},
    {"PercentDivide", {"2", "0", "0", "/", "5", "%"}, "4000", ""},
    {"PercentLeftToRight", {"2", "+", "3", "*", "1", "0", "%"}, "0.5", ""},
    {"PercentOfTheShownNumber", {"2", "0", "0", "*", "%"}, "400", ""},
    {"PercentResultGoesOn", {"2", "0", "0", "*", "5", "%", "+", "1", "="}, "11", ""},
    {"PercentThenNewNumber", {"2", "0", "0", "*", "5", "%", "7", "+", "1", "="}, "8", ""},
    {"PercentSingleNumber", {"5", "%"}, "0.05", ""},
    {"PercentFraction", {"0", ".", "2", "5", "%"}, "0.0025", ""},
    {"PercentOfRecalledNumber", {"5", "0", "MS", "C", "2", "0", "0", "+", "MR", "%"}, "300", "", "M"},
    {"PercentOnEmptyDisplay", {"%"}, "", ""},
    // Memory.
    {"MemoryStoreMarks", {"5", "MS"}, "5", "", "M"},
    {"MemoryAdd", {"5", "MS", "C", "3", "M+"}, "8", "", "M"},
    {"MemoryAddTwice", {"5", "MS", "C", "3", "M+", "M+"}, "13", "", "M"},
    {"MemoryRecall", {"5", "MS", "C", "3", "M+", "M+", "MR"}, "5", "", "M"},
    {"MemoryAddIsTheEntry", {"5", "MS", "C", "3", "M+"}, "8", "", "M", 0, "8"},
    {"MemoryRecallEmpty", {"7", "MR"}, "", "", "", 0, ""},
    // The operator keys and "=" go on with what MR and M+ put on the display.
    {"RecallThenOperator", {"C", "5", "MS", "C", "3", "MR", "+", "2", "="}, "7", "", "M"},
    {"AddThenOperator", {"5", "MS", "C", "3", "M+", "+", "1", "="}, "9", "", "M"},
    {"RecallAsSecondNumber", {"5", "MS", "C", "3", "+", "MR", "="}, "8", "", "M"},
    {"AddAsSecondNumber", {"5", "MS", "C", "2", "+", "3", "M+", "="}, "10", "", "M"},
    {"RecallThenDigitStartsANumber", {"5", "MS", "C", "MR", "2"}, "2", "", "M", 0, "2"},
    {"RecallThenPointStartsANumber", {"5", "MS", "C", "MR", ".", "5", "+", "1", "="}, "1.5", "", "M"},
    {"RecallThenSignEditsIt", {"5", "MS", "C", "MR", "+/-", "+", "1", "="}, "-4", "", "M"},
    {"MemoryStoreOnEmptyDisplay", {"MS"}, "", "", ""},
    {"MemoryClear", {"5", "MS", "MC"}, "5", "", ""},
    {"MemoryRecallAfterClear", {"5", "MS", "MC", "MR"}, ".", "", ""},
    {"MemoryAddWithEmptyMemory", {"5", "M+"}, "5", ""},
    {"MemoryAddAfterClearFails", {"5", "MS", "MC", "M+"}, "5", "", "", 1},
    {"MemorySurvivesClear", {"5", "MS", "C", "MR"}, "5", "", "M"},
    // The empty slot's marker value typed by the user is an ordinary number.
    {"TypedMarkerIsANumber", {"10241024", "+", "5", "="}, "10241029", ""},
    // Paste and grouping.
    {"PasteDropsGrouping", {"paste:1,234.5"}, "1234.5", ""},
    {"PasteTrimsAndDropsSign", {"paste:  -3.7  "}, "3.7", ""},
    {"PasteKeepsTheFirstPoint", {"paste:1.2.3"}, "1.23", ""},
    {"PasteIsTheEntry", {"9", "paste:1,234.5"}, "1234.5", "", "", 0, "1234.5"},
    {"PasteThenOperatorUsesIt", {"9", "paste:1,234.5", "+", "1", "="}, "1235.5", ""},
    {"PasteThenDigitStartsANumber", {"paste:1,234.5", "7", "+", "1", "="}, "8", ""},
    {"PasteClearsTheError", {"12", "/", "0", "=", "paste:5", "+", "1", "="}, "6", ""},
    {"PasteNoDigits", {"paste:abc"}, "", ""},
    {"Group", {"1", "2", "3", "4", ".", "5", "group"}, "1,234.50", ""},
    {"GroupMillions", {"1234567", "group"}, "1,234,567.00", ""},
    {"GroupRoundsHalfUp", {"1", ".", "0", "0", "5", "group"}, "1.01", ""},
    {"GroupNegative", {"1234", "+/-", "group"}, "-1,234.00", ""},
    {"GroupSmall", {"0", ".", "0", "0", "1", "group"}, "0.00", ""},
    {"GroupEmpty", {"←Backspace", "group"}, "", ""},
    // Keyboard.
    {"TypedLetters", {"type:abc"}, "123", "", "", 0, "123"},
    {"TypedLettersToNine", {"type:defghi"}, "456789", ""},
    {"TypedBacktickIsZero", {"type:1``"}, "100", ""},
    {"TypedSpaceClears", {"type:12+3 "}, "0", "", "", 0, "", ""},
    {"TypedOperators", {"type:9*3-7=%"}, "0.2", ""},
    {"TypedBackspace", {"type:12\b"}, "1", ""},
    // Conversion errors: the key stops, the state stays as it was there.
    {"GroupedDisplayFails", {"1234", "=", "group", "+"}, "1,234.00", "", "", 1, "1,234.00", ""},
    {"GroupedDisplayFunctionFails", {"1234", "=", "group", "Sqrt"}, "1,234.00", "", "", 1, ""},
    {"GroupTwiceFails", {"1234", "group", "group"}, "1,234.00", "", "", 1},
    {"MinusOnlyFails", {"+/-", "Sqrt"}, "-", "", "", 1},
    {"MinusOnlyOperatorFails", {"+/-", "+"}, "-", "", "", 1, "-", ""},
    {"MemoryPointFails", {"MC", "MR", "Sqr"}, ".", "", "", 1},
    {"ErrorThenClearRecovers", {"+/-", "+", "C", "2", "+", "2", "="}, "4", "", "", 1},
};

// The case name becomes the test's suffix, so each name must be unique and made of letters, digits
// or underscores as gtest requires.
INSTANTIATE_TEST_SUITE_P(Calc, KeyTable, ::testing::ValuesIn(keyCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Operand slots and their markers ----

TEST(CalcEngine, StartsEmpty)
{
    // An empty first slot still reads back as 10241024.0, not 0, so emptiness is tested through
    // firstEmpty and secondEmpty.
    CalcEngine e;
    EXPECT_TRUE(e.firstEmpty());
    EXPECT_TRUE(e.secondEmpty());
    EXPECT_EQ(e.firstOperand(), 10241024.0);
    EXPECT_EQ(e.display(), QString());
    EXPECT_EQ(e.memory(), QString());
    EXPECT_EQ(e.signFlag(), 0);
}

TEST(CalcEngine, OperandSlotsFillInTurn)
{
    // Trace: "12 +" puts 12 in the first slot. "3 +" combines 12+3 into the first slot as 15 and
    // empties the second. "4 =" shows 19 and empties both slots.
    CalcEngine e;
    Feed(e, {"12", "+"});
    EXPECT_EQ(e.firstOperand(), 12);
    EXPECT_TRUE(e.secondEmpty());
    Feed(e, {"3", "+"});
    EXPECT_EQ(e.firstOperand(), 15);
    EXPECT_TRUE(e.secondEmpty()); // emptied after combining
    Feed(e, {"4", "="});
    EXPECT_TRUE(e.firstEmpty());
    EXPECT_TRUE(e.secondEmpty());
    EXPECT_EQ(e.display(), QStringLiteral("19"));
}

TEST(CalcEngine, DivisionByZeroEmptiesSlots)
{
    // Dividing by zero leaves only the message on the display; slots, pending operator and entry
    // are all cleared, which is why the later keys in DivisionByZeroIgnoresOtherKeys find nothing
    // to work on.
    CalcEngine e;
    Feed(e, {"12", "/", "0", "="});
    EXPECT_TRUE(e.showsError());
    EXPECT_EQ(e.display(), CalcEngine::DivZeroMessage);
    EXPECT_TRUE(e.firstEmpty());
    EXPECT_TRUE(e.secondEmpty());
    EXPECT_EQ(e.pendingOperator(), QString());
    EXPECT_EQ(e.entry(), QString());
}

TEST(CalcEngine, DivisionByZeroMarkerValue)
{
    // Pins the marker's value and its text exactly, and checks it differs from EmptyOperand.
    EXPECT_EQ(CalcEngine::DivZeroMarker, 10241024.10241023);
    EXPECT_EQ(CalcEngine::DivZeroText, QStringLiteral("10241024.10241023"));
    EXPECT_NE(CalcEngine::DivZeroMarker, CalcEngine::EmptyOperand);
}

TEST(CalcEngine, ClearResetsSignFlag)
{
    // +/- sets the sign flag to 1 and C resets it to 0.
    CalcEngine e;
    Feed(e, {"5", "+/-"});
    EXPECT_EQ(e.signFlag(), 1);
    Feed(e, {"C"});
    EXPECT_EQ(e.signFlag(), 0);
}

TEST(CalcEngine, MemoryIsTheDisplayText)
{
    // MS stores the display text as written, keeping "1.50" with its trailing zero. MC leaves "."
    // in memory and drops the mark, so a later MR shows "." and a function on it fails, as in
    // MemoryPointFails.
    CalcEngine e;
    Feed(e, {"1", ".", "5", "0", "MS"});
    EXPECT_EQ(e.memory(), QStringLiteral("1.50"));
    Feed(e, {"MC"});
    EXPECT_EQ(e.memory(), QStringLiteral("."));
    EXPECT_EQ(e.memoryMark(), QString());
}

TEST(CalcEngine, ConversionErrorMessage)
{
    // +/- on an empty display succeeds and shows "-". The && then runs Sqrt, which cannot read "-"
    // and fails, so exactly one message is recorded; its text contains the unreadable display.
    numdeck::MessageRecorder recorder;
    CalcEngine e;
    EXPECT_FALSE(e.press(CalcKey::Sign) && e.press(CalcKey::Sqrt));
    ASSERT_EQ(recorder.count(), 1);
    EXPECT_EQ(recorder.messages[0].caption, QStringLiteral("Orvelle"));
    EXPECT_TRUE(recorder.last().contains(QStringLiteral("-")));
}

TEST(CalcEngine, CopyGivesDisplay)
{
    // Copy gives the display text as shown.
    CalcEngine e;
    Feed(e, {"1", "2", "+", "3", "="});
    EXPECT_EQ(e.copyText(), QStringLiteral("15"));
}

// ---- Captions and characters ----

TEST(CalcEngine, EveryCaptionNamesItsKey)
{
    // The count guards the list itself: each of the 31 captions must map to a key whose Caption
    // gives back the same text, and an unknown caption yields no key.
    const char *captions[] = {"←Backspace", "CE", "C", "MC", "7", "8", "9", "/", "Sqrt", "Ln",
                              "MR", "4", "5", "6", "*", "Sqr", "Sin", "MS", "1", "2", "3",
                              "-", "1/x", "Cos", "M+", "0", ".", "+/-", "+", "=", "%"};
    EXPECT_EQ(std::size(captions), 31u);
    for (const char *c : captions) {
        const QString caption = QString::fromUtf8(c);
        const auto key = CalcEngine::KeyFromCaption(caption);
        ASSERT_TRUE(key.has_value()) << c;
        EXPECT_EQ(CalcEngine::Caption(*key), caption);
    }
    EXPECT_FALSE(CalcEngine::KeyFromCaption(QStringLiteral("x")).has_value());
}

TEST(CalcEngine, TypedCharacters)
{
    // Keyboard mapping: digits map to themselves, the letters a to i give 1 to 9, a backtick gives
    // 0, backspace gives ←Backspace and a space gives C.
    const struct { char16_t c; const char *caption; } table[] = {
        {u'0', "0"}, {u'`', "0"}, {u'1', "1"}, {u'a', "1"}, {u'5', "5"}, {u'e', "5"},
        {u'9', "9"}, {u'i', "9"}, {u'\b', "←Backspace"}, {u'+', "+"}, {u'-', "-"},
        {u'*', "*"}, {u'/', "/"}, {u'=', "="}, {u'%', "%"}, {u'.', "."}, {u' ', "C"},
    };
    for (const auto &t : table) {
        const auto key = CalcEngine::KeyFromChar(QChar(t.c));
        ASSERT_TRUE(key.has_value()) << t.caption;
        EXPECT_EQ(CalcEngine::Caption(*key), QString::fromUtf8(t.caption));
    }
    // Unmapped characters give no key: letters past i, uppercase letters, carriage return and ^.
    for (char16_t c : {u'j', u'A', u'x', u'\r', u'^'})
        EXPECT_FALSE(CalcEngine::KeyFromChar(QChar(c)).has_value());
}

// ---- Number texts ----

struct FormatCase
{
    double value;
    const char *text;
};

// At most 15 significant digits: 1/3 prints fifteen 3s, and 2/3 rounds its last digit to 7.
// Integers of up to 15 digits print in full, while 1e15 switches to E notation. Small values stay
// plain down to 0.00001, and 0.000001 becomes 1E-6. -0 prints as "0", and infinities print as INF
// and -INF.
TEST(CalcEngine, FormatNumber)
{
    const FormatCase cases[] = {
        {0, "0"}, {-0.0, "0"}, {15, "15"}, {-2.5, "-2.5"}, {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"}, {2.0 / 3, "0.666666666666667"},
        {123456789012345, "123456789012345"}, {1e15, "1E15"}, {1234567890123456789.0, "1.23456789012346E18"},
        {1e20, "1E20"}, {0.00001, "0.00001"}, {0.000012, "0.000012"}, {0.000001, "1E-6"},
        {1.5e-7, "1.5E-7"}, {-1e-10, "-1E-10"}, {100, "100"}, {10241024.0, "10241024"},
        {HUGE_VAL, "INF"}, {-HUGE_VAL, "-INF"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(CalcEngine::FormatNumber(c.value).toStdString(), c.text) << c.value;
}

TEST(CalcEngine, ReadNumber)
{
    // Surrounding spaces, a leading sign, a leading or trailing point, and an exponent are
    // accepted. 1E-400 underflows to 0, but 1E400 is rejected, as are grouped text, INF, NAN, hex,
    // a lone sign or point, and a doubled point. Rejecting grouped text is what makes keys fail on
    // a display shown with 数字分组.
    const struct { const char *text; double value; } good[] = {
        {"0", 0}, {"0.", 0}, {"5.", 5}, {".5", 0.5}, {"-5", -5}, {"+5", 5}, {" 12 ", 12},
        {"007", 7}, {"1E20", 1e20}, {"1.5e-7", 1.5e-7}, {"-0.25", -0.25}, {"1E-400", 0},
    };
    for (const auto &g : good) {
        const auto v = CalcEngine::ReadNumber(QString::fromUtf8(g.text));
        ASSERT_TRUE(v.has_value()) << g.text;
        EXPECT_EQ(*v, g.value) << g.text;
    }
    for (const char *bad : {"", " ", ".", "-", "+", "1,234.00", "1.2.3", "abc", "1E", "E5",
                            "INF", "NAN", "1E400", "--5", "0x10", "4.-"})
        EXPECT_FALSE(CalcEngine::ReadNumber(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(CalcEngine, KeepDigits)
{
    // Only ASCII 0 to 9 are kept; the sign, separators, the point, letters and full-width digits
    // are all dropped.
    EXPECT_EQ(CalcEngine::KeepDigits(QStringLiteral("1,234.5")), QStringLiteral("12345"));
    EXPECT_EQ(CalcEngine::KeepDigits(QStringLiteral("-a1b2c3")), QStringLiteral("123"));
    EXPECT_EQ(CalcEngine::KeepDigits(QStringLiteral("１２")), QString()); // full-width digits are not kept
    EXPECT_EQ(CalcEngine::KeepDigits(QString()), QString());
}

TEST(CalcEngine, KeepNumber)
{
    // Keeps ASCII digits and the first point; later points, signs, separators, spaces and currency
    // signs are dropped. For example, "1.2.3" becomes "1.23" and "-3.7" becomes "3.7", matching
    // what paste shows in the key table.
    const struct { const char *text, *kept; } cases[] = {
        {"1,234.5", "1234.5"}, {"1,234,567.89", "1234567.89"}, {"-3.7", "3.7"}, {"1.2.3", "1.23"},
        {".5", ".5"}, {"12.", "12."}, {"¥ 1 000", "1000"}, {"abc", ""}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CalcEngine::KeepNumber(QString::fromUtf8(c.text)), QString::fromUtf8(c.kept)) << c.text;
}

TEST(CalcEngine, GroupDigits)
{
    // Always two decimals, rounded half up, with a comma every three integer digits. 999.995
    // carries to "1,000.00" and 0.125 becomes "0.13". -0.001 rounds to "0.00" with no minus sign,
    // and 1e20 is written out in full rather than in E notation.
    const FormatCase cases[] = {
        {0, "0.00"}, {1, "1.00"}, {999.995, "1,000.00"}, {1234.5, "1,234.50"},
        {-1234.5, "-1,234.50"}, {0.125, "0.13"}, {-0.001, "0.00"}, {1e6, "1,000,000.00"},
        {123456789.123, "123,456,789.12"}, {1e20, "100,000,000,000,000,000,000.00"},
    };
    for (const FormatCase &c : cases)
        EXPECT_EQ(CalcEngine::GroupDigits(c.value).toStdString(), c.text) << c.value;
}

} // namespace
