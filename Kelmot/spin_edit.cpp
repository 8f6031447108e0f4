#include "spin_edit.h"

#include "float_text.h"
#include "report_text.h"

#include <QLineEdit>

#include <cmath>
#include <optional>

namespace kelmot {
namespace {

std::optional<FLOAT> parse(const QString &text) {
    return orvand::text::parse(text.toStdString(), decimal_separator());
}

QString shown(FLOAT value) {
    return QString::fromStdString(orvand::text::round_trip(value, decimal_separator()));
}

}  // namespace

FloatSpinEdit::FloatSpinEdit(QWidget *parent) : QAbstractSpinBox(parent) {
    connect(lineEdit(), &QLineEdit::textEdited, this, &FloatSpinEdit::take_typed_text);
    // Return leaves unfinished text ("-") on screen; show the held value.
    connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
        if (!parse(text())) lineEdit()->setText(shown(value_));
    });
    setValue(0);
}

void FloatSpinEdit::setValue(FLOAT value) {
    if (!std::isfinite(value)) return;
    value_ = value;
    lineEdit()->setText(shown(value));
}

QValidator::State FloatSpinEdit::validate(QString &input, int &) const {
    if (parse(input)) return QValidator::Acceptable;
    // A number on its way: one more digit makes it whole ("-", "1e-", "").
    if (parse(input + QLatin1Char('0'))) return QValidator::Intermediate;
    return QValidator::Invalid;
}

void FloatSpinEdit::fixup(QString &input) const {
    if (!parse(input)) input = shown(value_);
}

void FloatSpinEdit::stepBy(int steps) {
    setValue(value_ + steps);
    selectAll();
}

QAbstractSpinBox::StepEnabled FloatSpinEdit::stepEnabled() const {
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void FloatSpinEdit::take_typed_text(const QString &text) {
    // The text as typed stays on screen; only the value follows it. Text
    // that is not a number yet leaves the last value in force.
    if (const std::optional<FLOAT> typed = parse(text)) value_ = *typed;
}

}  // namespace kelmot
