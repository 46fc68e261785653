#pragma once

#include "core/widgets/BrowseEdit.h"

#include <QComboBox>
#include <QString>

class AmountEdit;
class QLabel;
class QDateEdit;
class QDateTimeEdit;
class QWidget;

// Why an amount typed into a debt window cannot be stored, empty when it can:
// the label followed by "不能为空！", "不能为0！" (or "应大于0！" when
// positiveWording), "录入有误！" for a text that is no number or is negative, or
// the amount limits.
QString DebtAmountProblem(const QString &text, const QString &label, bool positiveWording = false);

// An amount field with its number pad.
AmountEdit *NewDebtAmountEdit(QWidget *parent, const QString &objectName, const QString &label);

// A page or panel heading: bold and a little larger.
QLabel *NewHeading(QWidget *parent, const QString &text);


// A pick-only list.
QComboBox *NewPickCombo(QWidget *parent, const QString &objectName);

// A person box whose drop-down is the relations picker; the chosen person's
// name becomes its text, which may also be typed.
class RelationCombo : public QComboBox
{
    Q_OBJECT
public:
    RelationCombo(QWidget *parent, const QString &objectName);
    void showPopup() override;
};
