#pragma once

#include <QValidator>

class QLineEdit;

// Keeps a line edit within a column measured in bytes of the Chinese code page
// (two per Chinese character): typing stops at the limit and a paste is cut to
// what still fits.
class GbkLimitValidator : public QValidator
{
    Q_OBJECT
public:
    GbkLimitValidator(int limit, QObject *parent = nullptr) : QValidator(parent), m_limit(limit) {}
    int limit() const { return m_limit; }
    State validate(QString &input, int &pos) const override;

private:
    int m_limit;
};

// Puts the validator on the field.
void LimitGbkBytes(QLineEdit *edit, int limit);
