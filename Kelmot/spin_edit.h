// A numeric input box that holds a floating value exactly as the user typed
// it. QDoubleSpinBox clamps to a range and rounds to a fixed number of
// decimals, which would silently change a longitude of -179.123456789012 or a
// distance of 20000 km; this box accepts every finite number in the user's
// notation and keeps the nearest FLOAT to the typed text.
#pragma once

#include "orvand.h"

#include <QAbstractSpinBox>

namespace kelmot {

class FloatSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit FloatSpinEdit(QWidget *parent = nullptr);

    // The number last typed (or set, or stepped to); 0 initially.
    FLOAT value() const noexcept { return value_; }

    // Shows value in the default locale with as many digits as it takes to
    // read back the same number (15 at least), no trailing zeros and no group
    // separators. A NaN or an infinity is not a value the box can hold and
    // leaves it unchanged.
    void setValue(FLOAT value);

    // Acceptable: a finite number in the default locale's notation (sign,
    // digits, its decimal separator, exponent). Intermediate: the beginning
    // of one ("", "-", "1e"). Invalid: anything else, so that keystroke is
    // refused.
    QValidator::State validate(QString &input, int &pos) const override;

    // Text that is no number when editing ends shows the held value again.
    void fixup(QString &input) const override;

    // The arrows, the wheel and Up/Down add or subtract whole units.
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    void take_typed_text(const QString &text);

    FLOAT value_ = 0;
};

}  // namespace kelmot
