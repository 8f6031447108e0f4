// The calculator's renderings of library results (text, fix4, dms) in the
// user's locale, and its numeric input box as a user types into it.

#include "report_text.h"
#include "spin_edit.h"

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

class KelmotControls : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void renderings_data();
    void renderings();
    void typed_values_data();
    void typed_values();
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
    QTest::newRow("Krassovsky a, no grouping (en)")
        << QLocale::English << 6378245.0 << "6378245" << "6378245.0000" << " (6378245°0'0'')";
    QTest::newRow("Krassovsky a, no grouping (ru)")
        << QLocale::Russian << 6378245.0 << "6378245" << "6378245,0000" << " (6378245°0'0'')";
    QTest::newRow("decimal comma (ru)")
        << QLocale::Russian << 6378245.5 << "6378245,5" << "6378245,5000" << " (6378245°30'0'')";
    QTest::newRow("decimal comma, dot groups (de)")
        << QLocale::German << 1234567.125 << "1234567,125" << "1234567,1250" << " (1234567°7'30'')";
    QTest::newRow("15 significant digits")
        << QLocale::English << 6181699.088591121 << "6181699.08859112" << "6181699.0886" << " (6181699°5'19'')";
    QTest::newRow("320.5") << QLocale::English << 320.5 << "320.5" << "320.5000" << " (320°30'0'')";
    QTest::newRow("regression: 11 - 1e-7 read (10°59'60'')")
        << QLocale::English << 11 - 1e-7 << "10.9999999" << "11.0000" << " (11°0'0'')";
    QTest::newRow("negative, every part signed (ru)")
        << QLocale::Russian << -33.51 << "-33,51" << "-33,5100" << " (-33°-30'-36'')";
    QTest::newRow("-0.5: sign only in minutes")
        << QLocale::English << -0.5 << "-0.5" << "-0.5000" << " (0°-30'0'')";
    QTest::newRow("negative zero") << QLocale::English << -0.0 << "0" << "0.0000" << " (0°0'0'')";
    QTest::newRow("tiny negative") << QLocale::English << -1e-7 << "-1E-7" << "0.0000" << " (0°0'0'')";
    QTest::newRow("large (ru)") << QLocale::Russian << 1.5e20 << "1,5E20" << "150000000000000000000,0000"
                                << " (150000000000000000000°0'0'')";
    QTest::newRow("NaN") << QLocale::English << nan << "NAN" << "NAN" << " (NAN°NAN'NAN'')";
    QTest::newRow("infinity") << QLocale::English << inf << "INF" << "INF" << " (INF°NAN'NAN'')";
    QTest::newRow("minus infinity") << QLocale::Russian << -inf << "-INF" << "-INF" << " (-INF°NAN'NAN'')";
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
// would make the text no number is refused, so it shows the rest.
void KelmotControls::typed_values_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");

    QTest::newRow("negative longitude, 15 digits")
        << QLocale::English << "-179.123456789012" << -179.123456789012 << "-179.123456789012";
    QTest::newRow("20000 km") << QLocale::English << "20000000" << 20000000.0 << "20000000";
    QTest::newRow("decimal comma (ru)")
        << QLocale::Russian << "-179,123456789012" << -179.123456789012 << "-179,123456789012";
    QTest::newRow("17 digits kept") << QLocale::English << "0.30000000000000004" << 0.30000000000000004
                                    << "0.30000000000000004";
    QTest::newRow("exponent") << QLocale::English << "6.378245e6" << 6378245.0 << "6.378245e6";
    QTest::newRow("letters refused") << QLocale::English << "12abc" << 12.0 << "12";
    QTest::newRow("dot refused under a comma locale") << QLocale::Russian << "55.75" << 5575.0 << "5575";
    QTest::newRow("group separator refused") << QLocale::English << "6,378,245" << 6378245.0 << "6378245";
    QTest::newRow("overflow refused") << QLocale::English << "1e400" << 1e40 << "1e40";
    QTest::newRow("unfinished text shows the value") << QLocale::English << "-" << 0.0 << "0";
}

void KelmotControls::typed_values() {
    QFETCH(QLocale::Language, language);
    QFETCH(QString, keys);
    QFETCH(double, value);
    QLocale::setDefault(QLocale(language));
    FloatSpinEdit edit;
    edit.selectAll();
    QTest::keyClicks(&edit, keys);
    QTest::keyClick(&edit, Qt::Key_Return);
    QVERIFY2(edit.value() == value, qPrintable(QString::number(edit.value(), 'g', 17)));
    QTEST(edit.text(), "shown");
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
