/*
 * Helpers shared by the debt windows. They check an amount's text and turn the result into a
 * message, make amount fields and pick-only lists, provide a person box that opens the relations
 * picker, and make headings.
 */
#include "debts/DebtFields.h"

#include "core/db/Money.h"
#include "core/widgets/AmountEdit.h"
#include "ledger/ClientPicker.h"
#include "core/widgets/NumberPad.h"

#include <QDateEdit>
#include <QLabel>
#include <QLocale>

QString DebtAmountProblem(const QString &text, const QString &label, bool positiveWording)
{
    // Text-level faults come first: empty, not a number, out of range. The sign and zero checks
    // then run on the parsed value. So "-5" that parses reads 录入有误, and "0" reads 不能为0, or 应大于0
    // with positiveWording.
    switch (CheckAmountText(text)) {
    case AmountText::Empty:
        return label + QStringLiteral("不能为空！");
    case AmountText::NotNumber:
        return label + QStringLiteral("录入有误！");
    case AmountText::OutOfRange:
        return AmountLimitMessage();
    case AmountText::Ok:
        break;
    }
    const Money m = *Money::parse(text);
    if (m < Money())
        return label + QStringLiteral("录入有误！");
    if (m.isZero())
        return label + (positiveWording ? QStringLiteral("应大于0！") : QStringLiteral("不能为0！"));
    return {};
}

AmountEdit *NewDebtAmountEdit(QWidget *parent, const QString &objectName, const QString &label)
{
    auto *e = new AmountEdit(parent);
    e->setObjectName(objectName);
    // The field's own error text uses the same label and wording as DebtAmountProblem's non-number
    // message.
    e->setErrorMessage(label + QStringLiteral("录入有误！"));
    return e;
}

QComboBox *NewPickCombo(QWidget *parent, const QString &objectName)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(objectName);
    c->setMinimumWidth(100);
    return c;
}

RelationCombo::RelationCombo(QWidget *parent, const QString &objectName)
    : QComboBox(parent)
{
    setObjectName(objectName);
    setEditable(true);
    setMinimumWidth(100);
}

void RelationCombo::showPopup()
{
    // The combo's own item list is never popped up; the relations picker opens in its place.
    ShowClientPicker(this, -1);
}

QLabel *NewHeading(QWidget *parent, const QString &text)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    // The heading's point size is 1.2 times the default, e.g. 9 pt becomes 10.8 pt.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    l->setFont(f);
    return l;
}
