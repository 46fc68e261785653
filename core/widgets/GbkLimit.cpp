/*
 * The validator lets FitGbkLimit adjust the text and cursor, then always answers Acceptable, so no
 * input is refused outright.
 */
#include "core/widgets/GbkLimit.h"

#include "core/text/Gbk.h"

#include <QLineEdit>

QValidator::State GbkLimitValidator::validate(QString &input, int &pos) const
{
    FitGbkLimit(input, pos, m_limit);
    return Acceptable;
}

void LimitGbkBytes(QLineEdit *edit, int limit)
{
    edit->setValidator(new GbkLimitValidator(limit, edit));
}
