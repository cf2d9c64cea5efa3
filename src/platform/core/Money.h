#pragma once

#include <QString>

#include <compare>
#include <cstdint>

namespace core {

/// An amount of money held exactly, in cents.
///
/// Amounts are stored as double(15,3) and arrive as doubles; they become
/// Money through fromAmount(), which rounds with RoundTo2 (the one rounding
/// of the system), so sums and comparisons of Money are exact: a check that
/// allows exactly what remains refuses one cent more.
///
/// @code
///   core::Money remaining = core::Money::fromAmount(field.asFloat());
///   if (remaining - amount < core::Money()) ...
///   message += remaining.text();          // "1.200,00"
/// @endcode
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromCents(std::int64_t cents) { return Money(cents); }
    /// The amount rounded to cents by RoundTo2.
    static Money fromAmount(double amount);
    /// Parses "1.200,50", "1200,50", "-3,5" or "1200.50" (a point is taken as
    /// the decimal separator only when there is no comma and it is followed by
    /// one or two digits at the end). Empty text is 0. Throws
    /// std::invalid_argument on anything else.
    static Money parse(const QString& text);

    constexpr std::int64_t cents() const { return cents_; }
    /// The amount as a double for storing in a double column (exactly the
    /// double nearest to the cents).
    double toDouble() const;

    /// Screen text: thousands point, decimal comma, two decimals ("1.200,00",
    /// "-0,01").
    QString text() const;
    /// Text with a decimal point and two decimals, no grouping ("1200.00"):
    /// XML files and SQL literals.
    QString plainText() const;

    constexpr bool isZero() const { return cents_ == 0; }
    constexpr bool isNegative() const { return cents_ < 0; }

    constexpr Money operator-() const { return Money(-cents_); }
    constexpr Money& operator+=(Money o) { cents_ += o.cents_; return *this; }
    constexpr Money& operator-=(Money o) { cents_ -= o.cents_; return *this; }
    friend constexpr Money operator+(Money a, Money b) { return a += b; }
    friend constexpr Money operator-(Money a, Money b) { return a -= b; }
    friend constexpr auto operator<=>(Money, Money) = default;
    friend constexpr bool operator==(Money, Money) = default;

private:
    constexpr explicit Money(std::int64_t cents) : cents_(cents) {}
    std::int64_t cents_ = 0;
};

} // namespace core
