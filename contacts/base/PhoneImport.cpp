/*
 * Checks the import form and copies chosen sheet columns into TelNote as new contacts.
 * PhoneImportFields lists the importable fields in a fixed order, class first and name second.
 * Each field carries its widget names, database column, length limit and missing-choice message.
 * CheckPhoneImport turns the form's choices into a PhoneImportPlan holding a row range, a class
 * name and sheet column numbers. RunPhoneImport then walks that range of the book's chosen sheet
 * inside one transaction, skipping rows without a name and contacts already stored. It returns
 * counts that PhoneImportReport puts into words.
 */
#include "contacts/base/PhoneImport.h"

#include "contacts/base/PhoneBookStore.h"
#include "contacts/base/SheetReader.h"
#include "core/db/Database.h"
#include "core/db/RecordSet.h"
#include "core/search/base/SheetExport.h"

#include <QSet>

namespace {

// A whole number of rows as typed: digits only.
std::optional<int> rowNumber(const QString &text)
{
    // The limit of nine digits means the value always fits an int (at most 999999999). Signs,
    // inner spaces and decimal points are refused.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 9)
        return std::nullopt;
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    return t.toInt();
}

} // namespace

const QVector<PhoneImportField> &PhoneImportFields()
{
    static const QVector<PhoneImportField> fields = [] {
        struct Row
        {
            const char *name;
            const char16_t *caption;
            const char *column;
            int limit;
            const char16_t *label;
        };
        // The order matters: CheckPhoneImport treats positions 0 and 1 as class and name, and
        // RunPhoneImport takes the class's length limit from the first row. SLMan names the
        // widgets, while the column is SYR.
        const Row rows[] = {
            {"Class", u"分类 ----------", "Class", 50, u"分类"},
            {"UName", u"姓名 ----------", "UName", 50, u"姓名"},
            {"MoveTel", u"手机号码  -----", "MoveTel", 100, u"手机号码"},
            {"HomeTel", u"家庭电话  -----", "HomeTel", 100, u"家庭电话"},
            {"ComTel", u"公司电话  -----", "ComTel", 100, u"公司电话"},
            {"Fax", u"传真号码  -----", "Fax", 50, u"传真号码"},
            {"Email", u"电子邮件  -----", "Email", 200, u"电子邮件"},
            {"ComName", u"公司名 --------", "ComName", 200, u"公司名"},
            {"ComAdd", u"公司地址  -----", "ComAdd", 200, u"公司地址"},
            {"QQ", u"QQ号   --------", "QQ", 50, u"QQ号"},
            {"MSN", u"MSN号  --------", "MSN", 50, u"MSN号"},
            {"WWH", u"淘宝旺旺号  ---", "WWH", 50, u"淘宝旺旺号"},
            {"UC", u"新浪UC号  -----", "UC", 50, u"新浪UC号"},
            {"BirthDay", u"生日  ---------", "BirthDay", 50, u"生日"},
            {"SLMan", u"所有人  -------", "SYR", 20, u"所有人"},
            {"Note", u"说明  ---------", "Note", 254, u"说明"},
        };
        QVector<PhoneImportField> out;
        for (const Row &r : rows) {
            const QString name = QString::fromLatin1(r.name);
            // Widget names are built from name with the prefixes CB and CMB, as in CBClass and
            // CMBClass.
            out.append({QStringLiteral("CB") + name, QStringLiteral("CMB") + name, QString::fromUtf16(r.caption),
                        QString::fromLatin1(r.column), r.limit,
                        QStringLiteral("请给%1选择数据!").arg(QString::fromUtf16(r.label))});
        }
        return out;
    }();
    return fields;
}

std::optional<PhoneImportPlan> CheckPhoneImport(const PhoneImportChoices &c, PhoneImportProblem *problem)
{
    // Stores the message and the name of the widget to focus, then yields nullopt; problem must
    // point to a valid object.
    auto fail = [&](const QString &message, const QString &focus = {}) {
        *problem = {message, focus};
        return std::nullopt;
    };
    if (!c.bookOpen)
        return fail(QStringLiteral("外部数据库没有连接!"));
    if (!c.sheetChosen)
        return fail(QStringLiteral("工作表没有打开!"));
    const auto from = rowNumber(c.fromText);
    if (!from || *from < 1)
        return fail(QStringLiteral("导入起始行错误!"), QStringLiteral("EDBegin"));
    const auto to = rowNumber(c.toText);
    if (!to)
        return fail(QStringLiteral("导入终止行错误!"), QStringLiteral("EDEnd"));
    if (*to < *from)
        return fail(QStringLiteral("导入终止行比起始行小!"), QStringLiteral("EDEnd"));
    PhoneImportPlan plan;
    // Example: from 5, to 100 and a sheet ending at row 40 give a plan ending at 40. From 50 with
    // the same sheet gives an end of 49, an empty range of zero rows. A negative lastRow leaves
    // the typed end unchanged.
    plan.from = *from;
    // Rows past the sheet's end hold nothing: they are not walked.
    plan.to = c.lastRow >= 0 ? qMin(*to, qMax(c.lastRow, *from - 1)) : *to;
    const QVector<PhoneImportField> &fields = PhoneImportFields();
    for (int i = 0; i < fields.size(); ++i) {
        const PhoneImportField &f = fields[i];
        // Ticks and choices are looked up by database column, so the owner field is found under
        // SYR, not SLMan.
        const bool ticked = c.ticked.value(f.column);
        const QString choice = c.choice.value(f.column).trimmed();
        if (!ticked) {
            if (i == 0)
                return fail(QStringLiteral("分类为必选项!"), f.box);
            if (i == 1)
                return fail(QStringLiteral("姓名为必选项!"), f.box);
            continue;
        }
        // The class field's choice is the class name itself, given to every imported row, not a
        // sheet column.
        if (i == 0) {
            if (choice.isEmpty())
                return fail(f.missing, f.combo);
            plan.className = choice;
            continue;
        }
        // Every other ticked field needs a choice that gives a sheet column number of 1 or more.
        const int column = SheetColumnNumber(choice);
        if (column < 1)
            return fail(f.missing, f.combo);
        plan.columns.insert(f.column, column);
    }
    return plan;
}

PhoneImportCounts RunPhoneImport(Database &db, const SheetBook &book, const PhoneImportPlan &plan,
                                 const std::function<void(int)> &progress)
{
    PhoneImportCounts counts;
    counts.rows = plan.to - plan.from + 1;
    // values[0] is always the class, so the field at position i of sheetColumns sits at i + 1 in
    // values, and columns has the same shift.
    QStringList columns{QStringLiteral("Class")};
    QVector<int> sheetColumns;
    QVector<int> limits;
    int nameAt = -1;
    for (const PhoneImportField &f : PhoneImportFields()) {
        if (!plan.columns.contains(f.column))
            continue;
        if (f.column == QLatin1String("UName"))
            nameAt = int(sheetColumns.size());
        columns << f.column;
        sheetColumns << plan.columns.value(f.column);
        limits << f.limit;
    }
    // The class is cut to the class field's limit, 50, like every other value.
    const QString className = plan.className.trimmed().left(PhoneImportFields().first().limit);
    QString sql = QStringLiteral("INSERT INTO TelNote (%1) VALUES (?").arg(columns.join(QStringLiteral(", ")));
    // With name and mobile chosen, this gives "INSERT INTO TelNote (Class, UName, MoveTel) VALUES
    // (?, ?, ?)".
    sql += QStringLiteral(", ?").repeated(sheetColumns.size()) + QLatin1Char(')');

    // Name and mobile of every contact in the book, and of every row stored
    // here: a row already there is not stored twice.
    const int mobileAt = int(columns.indexOf(QStringLiteral("MoveTel")));
    // The separator character keeps name "AB" with mobile "1" apart from name "A" with mobile
    // "B1". Stored names get the same blank removal as imported ones, so the two compare alike.
    auto contactKey = [](const QString &name, const QString &mobile) {
        return RemoveBlanks(name) + QChar(0x1f) + mobile.trimmed();
    };
    // mobileAt is -1 when no mobile column is imported, and index 0 is the class, so only a
    // positive index reads a mobile. Without one, the key holds the name alone.
    QSet<QString> known;
    {
        RecordSet rs = db.query(QStringLiteral("SELECT UName, MoveTel FROM TelNote"));
        for (; !rs.eof(); rs.next())
            known.insert(contactKey(rs.text(QStringLiteral("UName")), rs.text(QStringLiteral("MoveTel"))));
    }

    Transaction t(db);
    // done counts the rows walked, starting from 1, and goes to progress after every row, skipped
    // ones included.
    for (int row = plan.from, done = 1; row <= plan.to; ++row, ++done) {
        QVariantList values{className};
        for (int i = 0; i < sheetColumns.size(); ++i) {
            QString text = book.cell(row, sheetColumns[i]);
            // Names lose every blank, other cells only their outer spaces, and the cut to the
            // field's limit comes after that.
            text = i == nameAt ? RemoveBlanks(text) : text.trimmed();
            text = text.left(limits[i]);
            values << (text.isEmpty() ? QVariant() : QVariant(text));
        }
        // The reasons are tested in this order, and each row counts under one reason at most. A
        // row without a name counts as noName even when it would also be a duplicate.
        if (nameAt < 0 || values[nameAt + 1].isNull()) {
            ++counts.noName;
        } else if (className.isEmpty()) {
            ++counts.noClass;
        } else if (const QString key = contactKey(values[nameAt + 1].toString(),
                                                  mobileAt > 0 ? values[mobileAt].toString() : QString());
                   known.contains(key)) {
            ++counts.alreadyThere;
        } else {
            try {
                db.exec(sql, values);
                // The key is added after the insert, so a later row in the sheet with the same
                // name and mobile counts as alreadyThere.
                known.insert(key);
                ++counts.imported;
            } catch (const DbError &) {
                // A refused row is left out; a failure that ended the
                // transaction ends the import.
                if (!db.inTransaction())
                    throw;
            }
        }
        if (progress)
            progress(done);
    }
    t.commit();
    return counts;
}

QString PhoneImportReport(const PhoneImportCounts &c)
{
    // The number not imported is rows minus imported. It includes rows refused by the database,
    // which have no count of their own.
    QString text = QStringLiteral("数据导入完成! 成功导入数据:%1条,%2条数据未能导入。\n其中因无姓名未能导入有：%3条，无分类未能导入有：%4条")
                       .arg(c.imported)
                       .arg(c.rows - c.imported)
                       .arg(c.noName)
                       .arg(c.noClass);
    if (c.alreadyThere > 0)
        text += QStringLiteral("，电话簿中已有（姓名和手机号码相同）未再导入有：%1条").arg(c.alreadyThere);
    return text + QStringLiteral("。");
}

QString SheetColumnChoiceText(const QString &letters, const QString &heading)
{
    QString h = heading.simplified();
    // simplified first collapses runs of whitespace. A 15-character heading then keeps its first
    // 11 characters plus an ellipsis, 12 in all.
    if (h.size() > 12)
        h = h.left(11) + QStringLiteral("…");
    return h.isEmpty() ? letters : letters + QLatin1Char(' ') + h;
}
