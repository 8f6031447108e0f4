#include "Kelmot/spin_edit.h"

#include "Kelmot/report_text.h"
#include "text/float_text.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <string>

namespace kelmot {
namespace {

// The text with "." and "," written as the default locale's decimal
// separator. The box never shows group separators, so either character can
// only be meant as the decimal separator: under a comma locale a pasted
// "55.75" is 55.75, never 5575.
QString in_locale(const QString &text) {
    const QString separator = QLocale().decimalPoint();
    QString out = text;
    return out.replace(QLatin1Char('.'), separator).replace(QLatin1Char(','), separator);
}

std::optional<FLOAT> parse(const QString &text) {
    return orvand::text::parse(in_locale(text).toStdString(), decimal_separator());
}

// An angle as the orvand tool reads it in a text file, with either decimal
// separator.
std::optional<FLOAT> read_angle(const QString &text, orvand::text::Quantity q) {
    const std::string utf8 = text.toStdString();
    const orvand::text::ReadResult r = orvand::text::read_field(utf8, q, orvand::text::TextSyntax{true, true, false});
    if (r.error != orvand::text::ReadError::none) return std::nullopt;
    return static_cast<FLOAT>(r.value);
}

// A character that angles are written with: digits, separators, signs,
// blanks, the marks of degrees, minutes and seconds, the hemisphere letters
// and Cyrillic (the Russian hemisphere and unit words).
bool angle_character(QChar c) {
    static const QString marks = QString::fromUtf8(
        "0123456789.,+-:'\" dDNSEW\u00A0\u2009\u202F\u2212\u00B0\u00BA\u2032\u2019\u2033");
    return marks.contains(c) || (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF);
}

QString shown(FLOAT value) { return QString::fromStdString(orvand::text::round_trip(value, decimal_separator())); }

}  // namespace

FloatSpinEdit::FloatSpinEdit(QWidget *parent) : QAbstractSpinBox(parent) {
    // Every change of the text, typed, pasted, cleared or set, decides the
    // value: what the box shows is what a calculation uses.
    connect(lineEdit(), &QLineEdit::textChanged, this, &FloatSpinEdit::take_text);
    setValue(0);
}

void FloatSpinEdit::setValue(FLOAT value) {
    if (!std::isfinite(value)) return;
    lineEdit()->setText(shown(value));
    value_ = value;  // exactly, even where the text reads back differently (-0)
    show_cue();
}

void FloatSpinEdit::setAngle(orvand::text::Quantity quantity) {
    angle_ = quantity;
    take_text(lineEdit()->text());
}

std::optional<FLOAT> FloatSpinEdit::read(const QString &text) const {
    if (const std::optional<FLOAT> number = parse(text)) return number;
    if (angle_) return read_angle(text, *angle_);
    return std::nullopt;
}

void FloatSpinEdit::setExpectedRange(FLOAT low, FLOAT high, const QString &tooltip) {
    low_ = low;
    high_ = high;
    out_of_range_tip_ = tooltip;
    show_cue();
}

QValidator::State FloatSpinEdit::validate(QString &input, int &) const {
    // The other separator is shown as the locale's as soon as it is typed or
    // pasted ("55.75" becomes "55,75" under a comma locale), so the user sees
    // at once how it is read; the length and the cursor stay.
    // An angle's text with its marks stays as typed: its full stops and
    // commas belong to it ("с. ш.").
    const QString localised = in_locale(input);
    if (parse(localised)) {
        input = localised;
        return QValidator::Acceptable;
    }
    // A number on its way: one more digit makes it whole ("-", "1e-", "").
    if (parse(localised + QLatin1Char('0'))) {
        input = localised;
        return QValidator::Intermediate;
    }
    if (angle_) {
        if (read_angle(input, *angle_)) return QValidator::Acceptable;
        // An angle on its way ("55°45'2", "55° С."): no value yet, and the
        // box says so.
        if (std::all_of(input.begin(), input.end(), angle_character)) return QValidator::Intermediate;
    }
    return QValidator::Invalid;
}

void FloatSpinEdit::stepBy(int steps) {
    setValue(value_.value_or(0) + steps);
    selectAll();
}

QAbstractSpinBox::StepEnabled FloatSpinEdit::stepEnabled() const {
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void FloatSpinEdit::keyPressEvent(QKeyEvent *event) {
    QAbstractSpinBox::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) emit returnPressed();
}

void FloatSpinEdit::take_text(const QString &text) {
    value_ = read(text);
    show_cue();
}

void FloatSpinEdit::show_cue() {
    if (!value_)
        cue_ = Cue::no_number;
    else if (!(*value_ >= low_ && *value_ <= high_))
        cue_ = Cue::out_of_range;
    else
        cue_ = Cue::none;

    QPalette palette;  // resolves nothing: every colour inherited
    QString tip;
    switch (cue_) {
        case Cue::none: break;
        case Cue::no_number:
            palette.setColor(QPalette::Base, QColor(255, 200, 200));
            tip = tr("No number: type one. Calculate does nothing while this field holds no number.");
            break;
        case Cue::out_of_range:
            palette.setColor(QPalette::Base, QColor(255, 232, 160));
            tip = out_of_range_tip_;
            break;
    }
    setPalette(palette);
    setToolTip(tip);
    setAccessibleDescription(tip);
}

}  // namespace kelmot
