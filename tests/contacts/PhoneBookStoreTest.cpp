/*
 * Exercises the PhoneBookStore functions on TelNote: saving, loading and deleting a contact map,
 * CheckPhoneContact's ordered checks, and the builders of search statements for criteria, class
 * nodes and everyone. Each statement runs through RunSearch sorted on column 1 and is read back as
 * its UName values, so the cases compare lists of names.
 */
#include "TestSupport.h"

#include "contacts/base/PhoneBookStore.h"
#include "core/db/RecordSet.h"

#include <gtest/gtest.h>

namespace {

QString U(const char *s)
{
    return QString::fromUtf8(s);
}

class PhoneBookStoreTest : public DbTest
{
protected:
    // Passing ID 0 stores a new contact and returns its ID. Empty texts go in as given, leaving
    // the store to turn them into NULL.
    qint64 add(const char *cls, const char *name, const char *mobile = "", const char *fax = "",
               const char *owner = "admin", const char *note = "")
    {
        return SavePhoneContact(db(), 0,
                                {{"Class", U(cls)}, {"SYR", U(owner)}, {"UName", U(name)}, {"MoveTel", U(mobile)},
                                 {"Fax", U(fax)}, {"Note", U(note)}});
    }
    // Orders the statement on column 1 of PhoneBookColumns with the flag false, runs it and lists
    // each row's UName.
    QStringList names(const SearchStatement &s)
    {
        SearchResult r = RunSearch(db(), s.orderedBy(PhoneBookColumns(), 1, false), {});
        QStringList out;
        for (int row = 0; row < r.count(); ++row)
            out << r.rows->valueAt(row, QStringLiteral("UName")).toString();
        return out;
    }
};

TEST_F(PhoneBookStoreTest, StoresBlanklessNamesAndNullForEmptyFields)
{
    // Class is trimmed, while the name and owner lose their blanks ("ad min" becomes admin). Blank
    // or empty texts such as the two-space note become NULL, as do fields never passed.
    const qint64 id = add(" 朋友 ", "张 三", "", "", "ad min", "  ");
    RecordSet rs = db().query(QStringLiteral("SELECT * FROM TelNote WHERE ID = ?"), {id});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("Class"), U("朋友"));
    EXPECT_EQ(rs.text("UName"), U("张三"));
    EXPECT_EQ(rs.text("SYR"), U("admin"));
    for (const char *column : {"MoveTel", "Note", "Email", "BirthDay"})
        EXPECT_TRUE(rs.isNull(QString::fromLatin1(column))) << column;

    // Saving with an existing ID updates that row, trims the mobile and returns the same ID.
    // Loading an absent ID, or one just deleted, returns nothing.
    PhoneContact changed = *LoadPhoneContact(db(), id);
    changed[QStringLiteral("MoveTel")] = QStringLiteral(" 13912345678 ");
    EXPECT_EQ(SavePhoneContact(db(), id, changed), id);
    EXPECT_EQ(LoadPhoneContact(db(), id)->value(QStringLiteral("MoveTel")), QStringLiteral("13912345678"));
    EXPECT_FALSE(LoadPhoneContact(db(), id + 1));
    DeletePhoneContact(db(), id);
    EXPECT_FALSE(LoadPhoneContact(db(), id));
}

// Class is checked before owner and owner before name. A blank value fails like a missing one, and
// each problem names its field.
TEST_F(PhoneBookStoreTest, ChecksClassOwnerAndNameInOrder)
{
    const std::tuple<PhoneContact, const char *, const char *> cases[] = {
        {{{"SYR", "a"}, {"UName", "b"}}, "请选择分类！", "Class"},
        {{{"Class", U("朋友")}, {"SYR", " "}, {"UName", "b"}}, "请选择所属人！", "SYR"},
        {{{"Class", U("朋友")}, {"SYR", "a"}, {"UName", "  "}}, "请输入姓名！", "UName"},
    };
    for (const auto &[contact, message, field] : cases) {
        const auto problem = CheckPhoneContact(contact);
        ASSERT_TRUE(problem) << message;
        EXPECT_EQ(problem->message, U(message));
        EXPECT_EQ(problem->field, QString::fromLatin1(field));
    }
    EXPECT_FALSE(CheckPhoneContact({{"Class", U("朋友")}, {"SYR", "a"}, {"UName", "b"}}));
}

TEST_F(PhoneBookStoreTest, SearchFindsByEveryRuleAndTakesTextLiterally)
{
    // O'Neil's mobile holds % and its note an underscore, while 赵六's note has x in its place; the
    // third contact's owner is mum.
    add("朋友", "张三", "13912345678");
    add("同事", "李四", "13900000000", "139");
    add("朋友", "王五", "021-139", "", "mum");
    add("亲戚", "O'Neil", "100%", "", "admin", "a_b");
    add("亲戚", "赵六", "1000", "", "admin", "axb");
    struct Case
    {
        std::function<void(PhoneCriteria &)> set;
        QStringList found;
    };
    // A plain tel searches MoveTel only: 139 is found inside three mobiles, yet exact 139 finds
    // nobody although 李四's fax is 139, and telKind 3 finds that fax. Class and owner match whole
    // values even when fuzzy. Blanks around the name are ignored. Quote, % and _ match only
    // themselves, and a NULL email never matches.
    const Case cases[] = {
        {[](auto &c) { c.tel = "139"; }, {U("张三"), U("李四"), U("王五")}},
        {[](auto &c) { c.tel = "139", c.exact = true; }, {}},
        {[](auto &c) { c.tel = "13900000000", c.exact = true; }, {U("李四")}},
        {[](auto &c) { c.tel = "139", c.telKind = 3; }, {U("李四")}},                 // 传真号码: Fax only
        {[](auto &c) { c.className = U("朋"); }, {}},                                 // class always exact
        {[](auto &c) { c.owner = "mu"; }, {}},                                         // owner always exact
        {[](auto &c) { c.owner = "mum"; }, {U("王五")}},
        {[](auto &c) { c.name = " 张 "; }, {U("张三")}},
        {[](auto &c) { c.name = "'"; }, {QStringLiteral("O'Neil")}},
        {[](auto &c) { c.tel = "%"; }, {QStringLiteral("O'Neil")}},
        {[](auto &c) { c.note = "_"; }, {QStringLiteral("O'Neil")}},
        {[](auto &c) { c.note = "a"; }, {QStringLiteral("O'Neil"), U("赵六")}},
        {[](auto &c) { c.email = "x"; }, {}},                                          // NULL never matches
        {[](auto &c) { c.className = U("亲戚"), c.name = "O'Neil", c.exact = true; }, {QStringLiteral("O'Neil")}},
    };
    for (const Case &k : cases) {
        PhoneCriteria c;
        k.set(c);
        QStringList found = names(PhoneSearchStatement(c));
        QStringList expected = k.found;
        found.sort();
        expected.sort();
        // On failure the generated SQL is printed.
        EXPECT_EQ(found, expected) << PhoneSearchStatement(c).sql.toStdString();
    }
}

// Quotes, % and _ and backslashes in any criterion are plain characters.
TEST_F(PhoneBookStoreTest, EveryCriterionTakesItsTextLiterally)
{
    // Read as a LIKE pattern, odd would also match decoy, with % taking a and _ taking b. Finding
    // odd alone shows the text was matched literally.
    const QString odd = QStringLiteral("x'%_\\y");
    const QString decoy = QStringLiteral("x'ab\\y");
    const std::pair<const char *, std::function<void(PhoneCriteria &, const QString &)>> cases[] = {
        {"UName", [](auto &c, auto &t) { c.name = t; }},
        {"MoveTel", [](auto &c, auto &t) { c.tel = t; }},
        {"ComTel", [](auto &c, auto &t) { c.tel = t, c.telKind = 2; }},
        {"MSN", [](auto &c, auto &t) { c.messenger = t, c.messengerKind = 1; }},
        {"UC", [](auto &c, auto &t) { c.messenger = t, c.messengerKind = 3; }},
        {"ComName", [](auto &c, auto &t) { c.comName = t; }},
        {"ComAdd", [](auto &c, auto &t) { c.comAdd = t; }},
        {"Email", [](auto &c, auto &t) { c.email = t; }},
        {"Note", [](auto &c, auto &t) { c.note = t; }},
        {"Class", [](auto &c, auto &t) { c.className = t; }},
        {"SYR", [](auto &c, auto &t) { c.owner = t; }},
    };
    for (const auto &[column, set] : cases) {
        db().exec(QStringLiteral("DELETE FROM TelNote"));
        // For the name criterion the value is the name itself, and Note only fills the insert's
        // second column. For every other column the row is named odd or decoy and the value goes
        // in that column.
        const bool byName = QLatin1String(column) == QLatin1String("UName");
        for (const QString &value : {odd, decoy}) {
            const QString name = byName ? value : value == odd ? QStringLiteral("odd") : QStringLiteral("decoy");
            db().exec(QStringLiteral("INSERT INTO TelNote (UName, \"%1\") VALUES (?, ?)")
                          .arg(byName ? QStringLiteral("Note") : QLatin1String(column)),
                      {name, value});
        }
        // Both fuzzy and exact matching must return odd alone.
        for (const bool exact : {false, true}) {
            PhoneCriteria c;
            c.exact = exact;
            set(c, odd);
            EXPECT_EQ(names(PhoneSearchStatement(c)), QStringList{byName ? odd : QStringLiteral("odd")})
                << column << " exact " << exact;
        }
    }
}

// Rows whose class is NULL or blank share the empty first node, and '朋友 ' with its trailing blank
// joins 朋友. That leaves three nodes, and each node's statement lists its rows.
TEST_F(PhoneBookStoreTest, TreeNodesFindTheirContactsAndOneNodeThoseWithoutClass)
{
    add("朋友", "甲");
    add("同事", "乙");
    db().exec(QStringLiteral("INSERT INTO TelNote (UName) VALUES ('丙')"));
    db().exec(QStringLiteral("INSERT INTO TelNote (Class, UName) VALUES (' ', '丁')"));
    db().exec(QStringLiteral("INSERT INTO TelNote (Class, UName) VALUES ('朋友 ', '戊')"));
    const QStringList nodes = PhoneClassNodes(db());
    EXPECT_EQ(nodes.size(), 3);
    EXPECT_EQ(nodes.first(), QString());
    EXPECT_TRUE(nodes.contains(U("朋友")) && nodes.contains(U("同事")));
    EXPECT_EQ(names(PhoneClassStatement(QString())), (QStringList{U("丁"), U("丙")}));
    EXPECT_EQ(names(PhoneClassStatement(U("朋友"))), (QStringList{U("戊"), U("甲")}));
    EXPECT_EQ(names(PhoneAllStatement()).size(), 5);
}

} // namespace
