#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <optional>

// An amount of money in ten-thousandths, exact through sums and products;
// stored in the NUMERIC columns, shown with two decimals.
class Money
{
public:
    static constexpr qint64 Scale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 units) { Money m; m.m_units = units; return m; }
    static Money fromDouble(double value);
    // Plain decimal text: optional sign, digits, at most one point. Anything else
    // (letters, two points, an empty text) gives no value.
    static std::optional<Money> parse(const QString &text);
    // NULL gives zero, as totals treat it.
    static Money fromVariant(const QVariant &value);

    qint64 units() const { return m_units; }
    double toDouble() const { return double(m_units) / Scale; }
    bool isZero() const { return m_units == 0; }
    bool isWhole() const { return m_units % Scale == 0; }
    // "1234.50"
    QString toString(int decimals = 2) const;
    QVariant toVariant() const { return QVariant::fromValue(*this); }

    Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    Money operator-() const { return fromUnits(-m_units); }
    Money &operator+=(Money o) { m_units += o.m_units; return *this; }
    Money &operator-=(Money o) { m_units -= o.m_units; return *this; }
    auto operator<=>(const Money &) const = default;

private:
    qint64 m_units = 0;
};

Q_DECLARE_METATYPE(Money)
