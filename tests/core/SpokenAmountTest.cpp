/*
 * Checks that ParseSpokenAmount turns amounts said or written in Chinese into digit strings and
 * refuses anything it cannot read exactly. It also checks that AmountFieldText keeps plain
 * numbers, converts readable spoken forms and leaves unreadable text as it was typed. All parser
 * cases run from one table.
 */
#include "core/db/SpokenAmount.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    // A null digits pointer means the case must be refused; an empty string would instead expect
    // an empty result.
    const char *spoken;
    const char *digits; // nullptr: refused
};

TEST(SpokenAmount, ReadsWhatPeopleSayAndRefusesTheRest)
{
    // Accepted forms mix the large units, formal characters, 块/毛/分, full-width digits and
    // surrounding spaces. Refusals cover repeated or misplaced units, units left dangling, more
    // than two decimals as in "1.234", and amounts too large for the field.
    const Case cases[] = {
        // as heard at the door
        {"一千二", "1200"},
        {"两千五", "2500"},
        {"一万二千", "12000"},
        {"1.2万", "12000"},
        {"3千", "3000"},
        {"八百八十八", "888"},
        {"壹仟贰佰元整", "1200"},
        {"五毛", "0.5"},
        {"三块五", "3.5"},
        {"伍佰元", "500"},
        // the rest of the everyday forms
        {"十", "10"},
        {"十五", "15"},
        {"一百零五", "105"},
        {"一千零二十", "1020"},
        {"一万零五百", "10500"},
        {"一万二", "12000"},
        {"两万", "20000"},
        {"二十万", "200000"},
        {"一千二百万", "12000000"},
        {"一亿五", "150000000"},
        {"1万2", "12000"},
        {"1万2000", "12000"},
        {"1.5千", "1500"},
        {"三块五毛六", "3.56"},
        {"三元零五分", "3.05"},
        {"两毛", "0.2"},
        {"八分", "0.08"},
        {"3.5元", "3.5"},
        {"两块", "2"},
        {"叁仟伍佰陆拾柒元捌角玖分", "3567.89"},
        {"１２００", "1200"},
        {" 1200 ", "1200"},
        {"12.5", "12.5"},
        // refusals
        {"", nullptr},
        {"元", nullptr},
        {"一千二百万亿", nullptr},
        {"两两", nullptr},
        {"1.2.3万", nullptr},
        {"一千一千", nullptr},
        {"百", nullptr},
        {"二三", nullptr},
        {"一千两", nullptr},
        {"五毛五角", nullptr},
        {"一千二整", nullptr},
        {"三块五十", nullptr},
        {"1.234", nullptr},
        {"一万亿", nullptr},            // beyond what a field takes
        {"9999999999999", nullptr},
        {"千万", nullptr},
        {"五十元钱", nullptr},
        {"abc", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.spoken);
        const auto got = ParseSpokenAmount(QString::fromUtf8(c.spoken));
        if (c.digits) {
            // value_or("refused") makes a refusal show up as a plain mismatch against the expected
            // digits.
            EXPECT_EQ(got.value_or(QStringLiteral("refused")).toStdString(), c.digits);
        } else {
            // The wrongly accepted value is printed, so the failure shows what the text was read
            // as.
            EXPECT_FALSE(got.has_value()) << got.value_or(QString()).toStdString();
        }
    }
}

TEST(SpokenAmount, FieldTextKeepsNumbersAndWhatDoesNotRead)
{
    EXPECT_EQ(AmountFieldText(QStringLiteral("100.50")), QStringLiteral("100.50"));
    EXPECT_EQ(AmountFieldText(QStringLiteral("一千二")), QStringLiteral("1200"));
    // "两两" is refused by the parser, so the field text comes back unchanged rather than empty.
    EXPECT_EQ(AmountFieldText(QStringLiteral("两两")), QStringLiteral("两两"));
    EXPECT_EQ(AmountFieldText(QString()), QString());
}

} // namespace
