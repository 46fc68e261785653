/*
 * Holds the phone book's fixed column lists and the TelNote queries and writes built on them.
 * Callers pair these lists by position: PhoneTelKinds with PhoneTelColumns and PhoneMessengerKinds
 * with PhoneMessengerColumns give a caption and a column at the same index. Search statements
 * start from PhoneAllStatement and add conditions, and PhoneSortedStatement then appends the
 * order. Saving trims the class, and the class tree and class search compare on trim(Class), so a
 * stored class is found again under its node.
 */
#include "contacts/base/PhoneBookStore.h"

#include "core/db/Database.h"
#include "core/db/RecordSet.h"

namespace {

// Builds QStrings from the char16_t literals with fromUtf16.
QStringList texts(std::initializer_list<const char16_t *> items)
{
    QStringList out;
    for (const char16_t *s : items)
        out << QString::fromUtf16(s);
    return out;
}

// Blank or whitespace-only text is stored as NULL, not as an empty string.
QVariant storedText(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

const QVector<SearchColumn> &PhoneBookColumns()
{
    static const QVector<SearchColumn> columns = [] {
        // fields, headers and widths are parallel lists read at the same index. The loop runs over
        // fields, so the other two must hold at least as many entries, sixteen here.
        const QStringList fields = {"Class", "UName", "MoveTel", "HomeTel", "ComTel", "Fax", "Email", "ComName",
                                    "ComAdd", "QQ", "MSN", "WWH", "UC", "BirthDay", "Note", "SYR"};
        const QStringList headers = texts({u"分类", u"姓名", u"手机号码", u"家庭电话", u"公司电话", u"传真号码",
                                           u"电子邮件", u"公司名", u"公司地址", u"QQ号", u"MSN号", u"淘宝旺旺号",
                                           u"新浪UC号", u"生日", u"说明", u"所有人"});
        const int widths[] = {70, 70, 110, 120, 120, 110, 150, 150, 180, 100, 120, 100, 100, 90, 180, 70};
        QVector<SearchColumn> out;
        for (int i = 0; i < fields.size(); ++i)
            out.append({fields[i], headers[i], ColumnKind::Text, widths[i]});
        return out;
    }();
    return columns;
}

const QStringList &PhoneContactFields()
{
    // The order differs from the list's columns, with SYR second. Loading and saving walk this
    // list, so a column left out of it is neither read nor written.
    static const QStringList fields = {"Class", "SYR",   "UName", "MoveTel", "HomeTel", "ComTel",
                                       "Fax",   "Email", "ComName", "ComAdd", "QQ",     "MSN",
                                       "WWH",   "UC",    "BirthDay", "Note"};
    return fields;
}

const QStringList &PhoneTelKinds()
{
    // These kinds share positions with PhoneTelColumns, and PhoneCriteria::telKind indexes both.
    static const QStringList kinds = texts({u"手机号码", u"家庭电话", u"公司电话", u"传真号码"});
    return kinds;
}

const QStringList &PhoneTelColumns()
{
    static const QStringList columns = {"MoveTel", "HomeTel", "ComTel", "Fax"};
    return columns;
}

const QStringList &PhoneMessengerKinds()
{
    static const QStringList kinds = texts({u"QQ号", u"MSN号", u"淘宝旺旺", u"新浪UC号"});
    return kinds;
}

const QStringList &PhoneMessengerColumns()
{
    static const QStringList columns = {"QQ", "MSN", "WWH", "UC"};
    return columns;
}

QString RemoveBlanks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Every character QChar::isSpace accepts is dropped, including tabs and line breaks, not just
    // ASCII spaces.
    for (const QChar c : text)
        if (!c.isSpace())
            out += c;
    return out;
}

SearchStatement PhoneAllStatement()
{
    // The always-true WHERE lets every caller append " and ..." conditions without checking
    // whether one came before.
    return {QStringLiteral("SELECT * FROM TelNote WHERE 1 = 1"), {}};
}

SearchStatement PhoneSearchStatement(const PhoneCriteria &c)
{
    SearchConditions w(PhoneAllStatement().sql);
    const QString tel = c.tel.trimmed();
    const QString messenger = c.messenger.trimmed();
    // An out-of-range kind index falls back to the first column: MoveTel for telephones and QQ for
    // messengers.
    w.addMatch(PhoneTelColumns().value(c.telKind, PhoneTelColumns().first()), tel, c.exact);
    w.addMatch(QStringLiteral("UName"), c.name.trimmed(), c.exact);
    w.addEqual(QStringLiteral("Class"), c.className.trimmed());
    w.addEqual(QStringLiteral("SYR"), c.owner.trimmed());
    w.addMatch(PhoneMessengerColumns().value(c.messengerKind, PhoneMessengerColumns().first()), messenger, c.exact);
    w.addMatch(QStringLiteral("ComName"), c.comName.trimmed(), c.exact);
    w.addMatch(QStringLiteral("ComAdd"), c.comAdd.trimmed(), c.exact);
    w.addMatch(QStringLiteral("Email"), c.email.trimmed(), c.exact);
    w.addMatch(QStringLiteral("Note"), c.note.trimmed(), c.exact);
    return {w.sql(), w.params()};
}

SearchStatement PhoneClassStatement(const QString &className)
{
    SearchStatement s = PhoneAllStatement();
    const QString t = className.trimmed();
    if (t.isEmpty()) {
        // Matching on trim(Class) finds rows stored with surrounding spaces. PhoneClassNodes folds
        // classes the same way, so each node finds exactly its contacts.
        s.sql += QStringLiteral(" and (Class IS NULL OR trim(Class) = '')");
    } else {
        s.sql += QStringLiteral(" and trim(Class) = ?");
        s.params << t;
    }
    return s;
}

SearchStatement PhoneSortedStatement(const SearchStatement &statement, int column, bool descending)
{
    const QVector<SearchColumn> &columns = PhoneBookColumns();
    // A column index outside the list, such as -1 when none has been clicked, falls back to the
    // name order.
    const bool byName = column < 0 || column >= columns.size() || columns[column].field == QLatin1String("UName");
    if (!byName)
        return statement.orderedBy(columns, column, descending);
    SearchStatement s = statement;
    s.sql += QStringLiteral(" ORDER BY UName COLLATE PINYIN");
    // A negative column always sorts ascending. Column 1 (UName) sorted descending gives " ORDER
    // BY UName COLLATE PINYIN DESC, ID", and ID breaks ties between equal names.
    if (descending && column >= 0)
        s.sql += QStringLiteral(" DESC");
    s.sql += QStringLiteral(", ID");
    return s;
}

QStringList PhoneClassNodes(Database &db)
{
    RecordSet rs(db);
    // NULL and blank classes fold into one '' entry, and padded classes into their trimmed text.
    // ORDER BY 1 sorts on that folded value, so the empty entry comes first.
    rs.open(QStringLiteral("SELECT DISTINCT CASE WHEN Class IS NULL OR trim(Class) = '' THEN '' ELSE trim(Class) END "
                           "AS Class FROM TelNote ORDER BY 1"));
    QStringList out;
    for (int row = 0; row < rs.recordCount(); ++row)
        out << rs.valueAt(row, QStringLiteral("Class")).toString();
    return out;
}

std::optional<PhoneContact> LoadPhoneContact(Database &db, qint64 id)
{
    RecordSet rs(db);
    rs.open(QStringLiteral("SELECT * FROM TelNote WHERE ID = ?"), {id});
    if (rs.isEmpty())
        return std::nullopt;
    PhoneContact c;
    // Only the PhoneContactFields columns are copied, so ID and any other column are not part of
    // the contact.
    for (const QString &f : PhoneContactFields())
        c.insert(f, rs.text(f));
    return c;
}

std::optional<PhoneContactProblem> CheckPhoneContact(const PhoneContact &c)
{
    // The fields are checked in this order, so when several are missing the class is the one
    // reported.
    if (c.value(QStringLiteral("Class")).trimmed().isEmpty())
        return PhoneContactProblem{QStringLiteral("请选择分类！"), QStringLiteral("Class")};
    if (c.value(QStringLiteral("SYR")).trimmed().isEmpty())
        return PhoneContactProblem{QStringLiteral("请选择所属人！"), QStringLiteral("SYR")};
    if (c.value(QStringLiteral("UName")).trimmed().isEmpty())
        return PhoneContactProblem{QStringLiteral("请输入姓名！"), QStringLiteral("UName")};
    return std::nullopt;
}

qint64 SavePhoneContact(Database &db, qint64 id, const PhoneContact &contact)
{
    RecordSet rs(db, QStringLiteral("TelNote"));
    rs.open(QStringLiteral("SELECT * FROM TelNote WHERE ID = ?"), {id});
    // When no row has the key, including key 0, a new row is appended instead of edited.
    if (rs.isEmpty())
        rs.append();
    else
        rs.edit();
    for (const QString &f : PhoneContactFields()) {
        const QString v = contact.value(f);
        // Class is trimmed and stored as text even when empty. SYR and UName lose every blank. The
        // rest go through storedText and become NULL when blank.
        if (f == QLatin1String("Class"))
            rs.setValue(f, v.trimmed());
        else if (f == QLatin1String("SYR") || f == QLatin1String("UName"))
            rs.setValue(f, RemoveBlanks(v));
        else
            rs.setValue(f, storedText(v));
    }
    rs.post();
    // The key is read after post so that an appended row yields its new key.
    return rs.integer(QStringLiteral("ID"));
}

void DeletePhoneContact(Database &db, qint64 id)
{
    db.exec(QStringLiteral("DELETE FROM TelNote WHERE ID = ?"), {id});
}

void DeletePhoneContacts(Database &db, const QList<qint64> &ids)
{
    // The whole batch runs in one transaction: a DbError from any delete skips the commit, and an
    // empty list commits nothing.
    Transaction t(db);
    for (const qint64 id : ids)
        db.exec(QStringLiteral("DELETE FROM TelNote WHERE ID = ?"), {id});
    t.commit();
}

QString PhoneBookCaption(int count)
{
    return QStringLiteral("电话簿 共有 %1 条数据").arg(count);
}
