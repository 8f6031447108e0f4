// The calculator's renderings of library results (text, fix4, dms) in the
// user's locale, and its numeric input box as a user types into it.

#include "Kelmot/report_text.h"
#include "Kelmot/spin_edit.h"

#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>

using kelmot::dms;
using kelmot::fix4;
using kelmot::FloatSpinEdit;
using kelmot::text;

Q_DECLARE_METATYPE(QLocale::Language)
Q_DECLARE_METATYPE(kelmot::FloatSpinEdit::Cue)

class KelmotControls : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void renderings_data();
    void renderings();
    void typed_values_data();
    void typed_values();
    void typed_angles_data();
    void typed_angles();
    void cues_data();
    void cues();
    void shown_values_data();
    void shown_values();
};

// Expectations derived by hand: 15 significant digits, the locale's decimal
// separator, never a group separator (English groups with ",", Russian with
// a no-break space, German with "."), the suffix from FloatToDegMinSec with
// whole seconds carried.
void KelmotControls::renderings_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("fix4");
    QTest::addColumn<QString>("dms");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("Krassovsky a, no grouping (en)") << QLocale::English << 6378245.0 << "6378245"
                                                    << "6378245.0000"
                                                    << " (6378245°0'0'')";
    QTest::newRow("Krassovsky a, no grouping (ru)") << QLocale::Russian << 6378245.0 << "6378245"
                                                    << "6378245,0000"
                                                    << " (6378245°0'0'')";
    QTest::newRow("decimal comma (ru)") << QLocale::Russian << 6378245.5 << "6378245,5"
                                        << "6378245,5000"
                                        << " (6378245°30'0'')";
    QTest::newRow("decimal comma, dot groups (de)") << QLocale::German << 1234567.125 << "1234567,125"
                                                    << "1234567,1250"
                                                    << " (1234567°7'30'')";
    QTest::newRow("15 significant digits") << QLocale::English << 6181699.088591121 << "6181699.08859112"
                                           << "6181699.0886"
                                           << " (6181699°5'19'')";
    QTest::newRow("320.5") << QLocale::English << 320.5 << "320.5"
                           << "320.5000"
                           << " (320°30'0'')";
    QTest::newRow("regression: 11 - 1e-7 read (10°59'60'')") << QLocale::English << 11 - 1e-7 << "10.9999999"
                                                             << "11.0000"
                                                             << " (11°0'0'')";
    QTest::newRow("negative, every part signed (ru)") << QLocale::Russian << -33.51 << "-33,51"
                                                      << "-33,5100"
                                                      << " (-33°-30'-36'')";
    QTest::newRow("-0.5: sign only in minutes") << QLocale::English << -0.5 << "-0.5"
                                                << "-0.5000"
                                                << " (0°-30'0'')";
    QTest::newRow("negative zero") << QLocale::English << -0.0 << "0"
                                   << "0.0000"
                                   << " (0°0'0'')";
    QTest::newRow("tiny negative") << QLocale::English << -1e-7 << "-1E-7"
                                   << "0.0000"
                                   << " (0°0'0'')";
    QTest::newRow("large (ru)") << QLocale::Russian << 1.5e20 << "1,5E20"
                                << "150000000000000000000,0000"
                                << " (150000000000000000000°0'0'')";
    QTest::newRow("NaN") << QLocale::English << nan << "NAN"
                         << "NAN"
                         << " (NAN°NAN'NAN'')";
    QTest::newRow("infinity") << QLocale::English << inf << "INF"
                              << "INF"
                              << " (INF°NAN'NAN'')";
    QTest::newRow("minus infinity") << QLocale::Russian << -inf << "-INF"
                                    << "-INF"
                                    << " (-INF°NAN'NAN'')";
}

void KelmotControls::renderings() {
    QFETCH(QLocale::Language, language);
    QFETCH(double, value);
    QLocale::setDefault(QLocale(language));
    QTEST(text(value), "text");
    QTEST(fix4(value), "fix4");
    QTEST(dms(value), "dms");
}

// Keystrokes into a fresh box (which shows 0), then Return. A keystroke that
// would make the text no number is refused, so it shows the rest. A NaN value
// stands for "holds no number". Locales by the names a user sets in LC_ALL.
void KelmotControls::typed_values_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");

    const double none = std::numeric_limits<double>::quiet_NaN();
    // Regression: the other decimal separator was refused, so "55.75" read
    // 5575 under a comma locale and "55,75" 5575 under C. Either separator is
    // read as decimal and shown as the locale's as soon as it is typed.
    QTest::newRow("55.75 (C)") << "C"
                               << "55.75" << 55.75 << "55.75";
    QTest::newRow("55,75 (C)") << "C"
                               << "55,75" << 55.75 << "55.75";
    QTest::newRow("55.75 (ru_RU.UTF-8)") << "ru_RU.UTF-8"
                                         << "55.75" << 55.75 << "55,75";
    QTest::newRow("55,75 (ru_RU.UTF-8)") << "ru_RU.UTF-8"
                                         << "55,75" << 55.75 << "55,75";
    QTest::newRow("dot under a dot-grouping locale (de_DE)") << "de_DE.UTF-8"
                                                             << "-0.5" << -0.5 << "-0,5";
    QTest::newRow("negative longitude, 15 digits") << "en_US.UTF-8"
                                                   << "-179.123456789012" << -179.123456789012 << "-179.123456789012";
    QTest::newRow("20000 km") << "en_US.UTF-8"
                              << "20000000" << 20000000.0 << "20000000";
    QTest::newRow("decimal comma (ru)") << "ru_RU.UTF-8"
                                        << "-179,123456789012" << -179.123456789012 << "-179,123456789012";
    QTest::newRow("17 digits kept") << "en_US.UTF-8"
                                    << "0.30000000000000004" << 0.30000000000000004 << "0.30000000000000004";
    QTest::newRow("exponent") << "en_US.UTF-8"
                              << "6.378245e6" << 6378245.0 << "6.378245e6";
    QTest::newRow("letters refused") << "en_US.UTF-8"
                                     << "12abc" << 12.0 << "12";
    QTest::newRow("a second separator refused (no grouping)") << "en_US.UTF-8"
                                                              << "6,378,245" << 6.378245 << "6.378245";
    QTest::newRow("overflow refused") << "en_US.UTF-8"
                                      << "1e400" << 1e40 << "1e40";
    // Regression: unfinished or emptied text showed the old value again and
    // a calculation used it. It stays as it is and holds no number.
    QTest::newRow("unfinished text holds no number") << "C"
                                                     << "-" << none << "-";
    QTest::newRow("emptied box holds no number") << "C"
                                                 << "\b" << none << "";
}

void KelmotControls::typed_values() {
    QFETCH(QString, locale);
    QFETCH(QString, keys);
    QFETCH(double, value);
    QLocale::setDefault(QLocale(locale));
    FloatSpinEdit edit;
    edit.selectAll();
    QTest::keyClicks(&edit, keys);
    QTest::keyClick(&edit, Qt::Key_Return);
    if (std::isnan(value)) {
        QVERIFY2(!edit.value(), qPrintable(QString::number(edit.value().value_or(0), 'g', 17)));
        QCOMPARE(edit.cue(), FloatSpinEdit::Cue::no_number);
    } else {
        QVERIFY2(edit.value() == value, qPrintable(QString::number(edit.value().value_or(0), 'g', 17)));
    }
    QTEST(edit.text(), "shown");
}

// An angle's box takes degrees, minutes and seconds as Russian documents
// write them, through the orvand tool's reader, keeps the text as typed, and
// still refuses what no angle is written with. NaN: no value.
namespace {

// Types text a key at a time, as QTest::keyClicks does for ASCII, also
// beyond Latin-1 (a Russian layout's letters, the degree sign).
void type_keys(QWidget *widget, const QString &keys) {
    for (const QChar c : keys) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

}  // namespace

void KelmotControls::typed_angles_data() {
    QTest::addColumn<orvand::text::Quantity>("quantity");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");

    using Q = orvand::text::Quantity;
    const double none = std::numeric_limits<double>::quiet_NaN();
    const double b = 55 + 45.0 / 60 + 20.5 / 3600, l = 37 + 37.0 / 60 + 12.0 / 3600;
    const QString b_ru = QString::fromUtf8("55°45'20,5\" С.Ш.");
    const QString b_wiki = QString::fromUtf8("55°45′20,5″ с. ш.");
    const QString b_spaced = QString::fromUtf8("55° 45' 20,5\"");
    const QString b_words = QString::fromUtf8("55 град 45 мин 20,5 сек");
    const QString l_ru = QString::fromUtf8("37°37'12\" в.д.");
    const QString l_west = QString::fromUtf8("З 37°37'12\"");
    const QString b_as_l = QString::fromUtf8("37°37'12\" С.Ш.");
    QTest::newRow("latitude, С.Ш. (ru)") << Q::latitude << "ru_RU.UTF-8" << b_ru << b << b_ru;
    QTest::newRow("latitude, primes and с. ш. (en)") << Q::latitude << "en_US.UTF-8" << b_wiki << b << b_wiki;
    QTest::newRow("latitude, spaces between the parts") << Q::latitude << "C" << b_spaced << b << b_spaced;
    QTest::newRow("latitude, град мин сек") << Q::latitude << "C" << b_words << b << b_words;
    QTest::newRow("longitude, в.д.") << Q::longitude << "C" << l_ru << l << l_ru;
    QTest::newRow("longitude, З before") << Q::longitude << "C" << l_west << -l << l_west;
    QTest::newRow("azimuth, 12:30") << Q::azimuth << "C" << "12:30" << 12.5 << "12:30";
    // Decimal degrees read and show as before.
    QTest::newRow("latitude, decimal comma (en)") << Q::latitude << "en_US.UTF-8" << "55,75" << 55.75 << "55.75";
    // A hemisphere that does not fit the box is no value, and says so.
    QTest::newRow("latitude, С.Ш. on a longitude") << Q::longitude << "C" << b_as_l << none << b_as_l;
    QTest::newRow("60 minutes") << Q::latitude << "C" << "55:60" << none << "55:60";
    QTest::newRow("letters no angle has are refused") << Q::latitude << "C" << "55xyz" << 55.0 << "55";
}

void KelmotControls::typed_angles() {
    QFETCH(orvand::text::Quantity, quantity);
    QFETCH(QString, locale);
    QFETCH(QString, keys);
    QFETCH(double, value);
    QLocale::setDefault(QLocale(locale));
    FloatSpinEdit edit;
    edit.setAngle(quantity);
    edit.selectAll();
    type_keys(&edit, keys);
    QTest::keyClick(&edit, Qt::Key_Return);
    if (std::isnan(value)) {
        QVERIFY2(!edit.value(), qPrintable(QString::number(edit.value().value_or(0), 'g', 17)));
        QCOMPARE(edit.cue(), FloatSpinEdit::Cue::no_number);
    } else {
        QVERIFY2(edit.value() && std::fabs(*edit.value() - value) < 1e-12,
                 qPrintable(QString::number(edit.value().value_or(0), 'g', 17)));
    }
    QTEST(edit.text(), "shown");
}

// What the box shows besides its text: a tinted background and a tooltip
// for no number and for a number outside the expected range, which is still
// the box's value; nothing for a number within it.
void KelmotControls::cues_data() {
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<FloatSpinEdit::Cue>("cue");

    const double inf = std::numeric_limits<double>::infinity();
    using Cue = FloatSpinEdit::Cue;
    QTest::newRow("latitude 55.75") << -90.0 << 90.0 << "55.75" << Cue::none;
    QTest::newRow("latitude -90 (the pole)") << -90.0 << 90.0 << "-90" << Cue::none;
    QTest::newRow("latitude 5575 (a dropped separator)") << -90.0 << 90.0 << "5575" << Cue::out_of_range;
    QTest::newRow("latitude just beyond the pole") << -90.0 << 90.0 << "90.0000001" << Cue::out_of_range;
    QTest::newRow("distance 0") << 0.0 << inf << "0" << Cue::none;
    QTest::newRow("negative distance") << 0.0 << inf << "-1" << Cue::out_of_range;
    QTest::newRow("emptied") << -90.0 << 90.0 << "\b" << Cue::no_number;
    QTest::newRow("a sign alone") << 0.0 << inf << "-" << Cue::no_number;
}

void KelmotControls::cues() {
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, keys);
    QFETCH(FloatSpinEdit::Cue, cue);
    FloatSpinEdit plain;
    FloatSpinEdit edit;
    edit.setExpectedRange(low, high, "out of range");
    edit.selectAll();
    QTest::keyClicks(&edit, keys);
    QCOMPARE(edit.cue(), cue);
    const bool tinted = edit.palette().color(QPalette::Base) != plain.palette().color(QPalette::Base);
    QCOMPARE(tinted, cue != FloatSpinEdit::Cue::none);
    QCOMPARE(edit.toolTip().isEmpty(), cue == FloatSpinEdit::Cue::none);
    if (cue == FloatSpinEdit::Cue::out_of_range) {
        QCOMPARE(edit.toolTip(), QString("out of range"));
        QVERIFY2(edit.value().has_value(), "an out-of-range number is still the value");
    }
}

// Values set by the program: shown without trailing zeros or grouping, with
// as many digits as read back the same value, which the box keeps exactly.
void KelmotControls::shown_values_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");

    QTest::newRow("no grouping (en)") << QLocale::English << 6378245.0 << "6378245";
    QTest::newRow("no grouping (ru)") << QLocale::Russian << 20000000.0 << "20000000";
    QTest::newRow("decimal comma (ru)") << QLocale::Russian << 55.75 << "55,75";
    QTest::newRow("17 digits") << QLocale::English << 0.1 + 0.2 << "0.30000000000000004";
    QTest::newRow("negative zero") << QLocale::English << -0.0 << "0";
}

void KelmotControls::shown_values() {
    QFETCH(QLocale::Language, language);
    QFETCH(double, value);
    QLocale::setDefault(QLocale(language));
    FloatSpinEdit edit;
    edit.setValue(value);
    QTEST(edit.text(), "shown");
    QVERIFY(edit.value() == value);
    edit.stepBy(1);
    QVERIFY2(edit.value() == value + 1, "a step adds one unit");
}

QTEST_MAIN(KelmotControls)
#include "test_kelmot_controls.moc"
