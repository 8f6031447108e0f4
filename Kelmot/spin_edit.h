// A numeric input box that holds a floating value exactly as the user typed
// it. QDoubleSpinBox clamps to a range and rounds to a fixed number of
// decimals, which would silently change a longitude of -179.123456789012 or a
// distance of 20000 km; this box accepts every finite number and keeps the
// nearest FLOAT to the typed text.
//
// The box never stands for a number it does not show: emptied, or holding the
// beginning of one ("-", "1e"), it holds no value and says so with a cue.
#pragma once

#include "orvand.h"
#include "text/angle_text.h"

#include <QAbstractSpinBox>

#include <limits>
#include <optional>

namespace kelmot {

class FloatSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    // What the box shows besides its text: a tinted background and a tooltip.
    enum class Cue {
        none,
        no_number,     // empty or unfinished text: there is no value to use
        out_of_range,  // a number outside the expected range, still used as typed
    };

    explicit FloatSpinEdit(QWidget *parent = nullptr);

    // The number the box shows (typed, set or stepped to); 0 initially;
    // nothing while its text is no number.
    std::optional<FLOAT> value() const noexcept { return value_; }

    // Shows value in the default locale with as many digits as it takes to
    // read back the same number (15 at least), no trailing zeros and no group
    // separators. A NaN or an infinity is not a value the box can hold and
    // leaves it unchanged.
    void setValue(FLOAT value);

    // Numbers outside [low, high] stay values, but the box shows the
    // out-of-range cue with the given tooltip.
    void setExpectedRange(FLOAT low, FLOAT high, const QString &tooltip);

    Cue cue() const noexcept { return cue_; }

    // Makes the box an angle's (a latitude, a longitude or an azimuth): it
    // takes decimal degrees as before and also degrees, minutes and seconds
    // as documents write them, read by the reader of the orvand tool's text
    // files: 55°45'20,5", 55° 45′ 20.5″, 55:45:20.5, 55 град 45 мин, with a
    // hemisphere N S E W or С Ю В З ("С.Ш.", "в. д.") that fits the
    // quantity. The text stays as typed; the value is its decimal degrees.
    void setAngle(orvand::text::Quantity quantity);

    // Acceptable: a finite number (sign, digits, a decimal separator,
    // exponent). Both "." and "," are taken as the decimal separator in every
    // locale and shown as the locale's: the box shows no group separators,
    // so neither is ambiguous.
    // Intermediate: the beginning of a number ("", "-", "1e"), and in an
    // angle's box any text of the characters angles are written with.
    // Invalid: anything else, so that keystroke is refused.
    QValidator::State validate(QString &input, int &pos) const override;

    // The arrows, the wheel and Up/Down add or subtract whole units (from 0
    // when the box holds no number).
    void stepBy(int steps) override;

signals:
    // Return or Enter was pressed in the box, after editingFinished.
    void returnPressed();

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void take_text(const QString &text);
    void show_cue();

    std::optional<FLOAT> read(const QString &text) const;

    std::optional<orvand::text::Quantity> angle_;
    std::optional<FLOAT> value_;
    FLOAT low_ = -std::numeric_limits<FLOAT>::infinity();
    FLOAT high_ = std::numeric_limits<FLOAT>::infinity();
    QString out_of_range_tip_;
    Cue cue_ = Cue::none;
};

}  // namespace kelmot
