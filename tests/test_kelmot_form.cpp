// The calculator as a user meets it: type into the editors, click a
// "Calculate" button, read the tree and the list.

#include "Unit1.h"
#include "float_text.h"
#include "orvand.h"
#include "report_text.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <array>
#include <optional>
#include <vector>

using kelmot::angle;
using kelmot::fix4;
using kelmot::FloatSpinEdit;
using kelmot::text;

Q_DECLARE_METATYPE(QLocale::Language)

namespace {

constexpr int32_t krassovsky = 17;
constexpr int32_t wgs84 = 22;

struct Node {
    QString text;
    std::vector<Node> children;
};

Node leaf(const QString &text) { return {text, {}}; }

// "caption" with one child per component of point (b, l, 0), in four decimals.
Node components(const QString &caption, const char *const (&labels)[3], FLOAT (*x)(FLOAT, FLOAT, FLOAT),
                FLOAT (*y)(FLOAT, FLOAT, FLOAT), FLOAT (*z)(FLOAT, FLOAT, FLOAT), double b, double l) {
    return {caption,
            {leaf(labels[0] + fix4(x(b, l, 0))), leaf(labels[1] + fix4(y(b, l, 0))),
             leaf(labels[2] + fix4(z(b, l, 0)))}};
}

// The report for points (b1, l1) and (b2, l2), written out node by node.
std::vector<Node> expected_tree(double b1, double l1, double b2, double l2) {
    const char *const geodetic[3] = {"B=", "L=", "h="};
    const char *const spatial[3] = {"X=", "Y=", "Z="};
    const double x = gauss_kruger_x(b1, l1);
    const double y = gauss_kruger_y(b1, l1);
    return {
        {"Distance",
         {{"Cosinus theorem",
           {{"SK42", {leaf(text(geo_distance_sk42(b1, l1, b2, l2)))}},
            {"PZ90", {leaf(text(geo_distance_PZ90(b1, l1, b2, l2)))}},
            {"WGS84", {leaf(text(geo_distance_WGS84(b1, l1, b2, l2)))}},
            {"SK95", {leaf(text(geo_distance_SK95(b1, l1, b2, l2)))}}}},
          {"Gaversinus",
           {{"SK42", {leaf(text(calc_distance_gaversinus_SK42(b1, l1, b2, l2)))}},
            {"PZ90", {leaf(text(calc_distance_gaversinus_PZ90(b1, l1, b2, l2)))}},
            {"WGS84", {leaf(text(calc_distance_gaversinus_WGS84(b1, l1, b2, l2)))}},
            {"SK95", {leaf(text(calc_distance_gaversinus_SK95(b1, l1, b2, l2)))}}}},
          {"Gaversinus (for large distance)",
           {{"SK42", {leaf(text(calc_distance_gaversinus_large_SK42(b1, l1, b2, l2)))}},
            {"PZ90", {leaf(text(calc_distance_gaversinus_large_PZ90(b1, l1, b2, l2)))}},
            {"WGS84", {leaf(text(calc_distance_gaversinus_large_WGS84(b1, l1, b2, l2)))}},
            {"SK95", {leaf(text(calc_distance_gaversinus_large_SK95(b1, l1, b2, l2)))}}}},
          {"Vincenty~s inverse formulae",
           {{"SK42", {leaf(text(calc_vincent_distance(b1, l1, b2, l2, krassovsky)))}},
            {"WGS84", {leaf(text(calc_vincent_distance(b1, l1, b2, l2, wgs84)))}}}}}},
        {"Initial bearing",
         {leaf(angle(calc_initial_bearing(b1, l1, b2, l2))),
          leaf("Vincent " + angle(calc_vincent_inial_bearing(b1, l1, b2, l2, wgs84))),
          leaf("Vincent (reverse) " + angle(calc_vincent_reverse_bearing(b1, l1, b2, l2, wgs84)))}},
        {"Gauss-Kruger",
         {leaf("X=" + text(x)), leaf("Y=" + text(y)), leaf("B=" + fix4(gauss_kruger_latitude(x, y))),
          leaf("L=" + fix4(gauss_kruger_longitude(x, y)))}},
        {"Recalculate",
         {components("SK42->WGS84", geodetic, SK42_to_WGS84_latitude, SK42_to_WGS84_longitude,
                     SK42_to_WGS84_height, b1, l1),
          components("WGS84->SK42", geodetic, WGS84_to_SK42_latitude, WGS84_to_SK42_longitude,
                     WGS84_to_SK42_height, b1, l1),
          components("SK42-SK95", geodetic, SK42_to_SK95_latitude, SK42_to_SK95_longitude, SK42_to_SK95_height,
                     b1, l1),
          components("SK42-PZ90", geodetic, SK42_to_PZ90_latitude, SK42_to_PZ90_longitude, SK42_to_PZ90_height,
                     b1, l1),
          components("SK95->WGS84", geodetic, SK95_to_WGS84_latitude, SK95_to_WGS84_longitude,
                     SK95_to_WGS84_height, b1, l1),
          components("WGS84->ITRF93", geodetic, WGS84_to_ITRF93_latitude, WGS84_to_ITRF93_longitude,
                     WGS84_to_ITRF93_height, b1, l1)}},
        {"Spatial coo",
         {components("SK42", spatial, spatial_value_x_sk42, spatial_value_y_sk42, spatial_value_z_sk42, b1, l1),
          components("WGS84", spatial, spatial_value_x_wgs84, spatial_value_y_wgs84, spatial_value_z_wgs84, b1,
                     l1),
          components("PZ90", spatial, spatial_value_x_pz90, spatial_value_y_pz90, spatial_value_z_pz90, b1,
                     l1)}},
    };
}

// One line per node, its path of captions from the top, so that a
// difference names its node.
void flatten(const Node &node, const QString &path, QStringList &lines) {
    lines << path + node.text;
    for (const Node &child : node.children) flatten(child, path + node.text + " / ", lines);
}

void flatten(const QTreeWidgetItem *item, const QString &path, QStringList &lines) {
    lines << path + item->text(0);
    for (int i = 0; i < item->childCount(); ++i) flatten(item->child(i), path + item->text(0) + " / ", lines);
}

QStringList lines_of(const std::vector<Node> &tree) {
    QStringList lines;
    for (const Node &node : tree) flatten(node, {}, lines);
    return lines;
}

QStringList lines_of(const QTreeWidget *tree) {
    QStringList lines;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) flatten(tree->topLevelItem(i), {}, lines);
    return lines;
}

bool any_expanded(const QTreeWidget *tree) {
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget *>(tree)); *it; ++it)
        if ((*it)->isExpanded()) return true;
    return false;
}

// The number shown by the leaf under the path of captions, after its label
// ("X="), read in the default locale's notation.
std::optional<double> leaf_value(const QTreeWidget *tree, const QStringList &path, const QString &label = {}) {
    const QTreeWidgetItem *item = nullptr;
    for (const QString &caption : path) {
        const QTreeWidgetItem *next = nullptr;
        const int count = item ? item->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            const QTreeWidgetItem *child = item ? item->child(i) : tree->topLevelItem(i);
            if (child->text(0) == caption || (child->childCount() == 0 && child->text(0).startsWith(caption)))
                next = child;
        }
        if (!next) return std::nullopt;
        item = next;
    }
    if (item->childCount() == 1) item = item->child(0);  // "WGS84" and its one value
    QString shown = item->text(0);
    if (!shown.startsWith(label)) return std::nullopt;
    shown.remove(0, label.size());
    return orvand::text::parse(shown.toStdString(), kelmot::decimal_separator());
}

QStringList list_lines(const QListWidget *list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

// Selects what the editor shows, types over it, and finishes with Return.
void type(FloatSpinEdit *editor, const QString &keys) {
    editor->selectAll();
    QTest::keyClicks(editor, keys);
    QTest::keyClick(editor, Qt::Key_Return);
}

}  // namespace

class KelmotForm : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void controls_and_captions();
    void arrangement_survives_resize_data();
    void arrangement_survives_resize();
    void tab_order();
    void report_tree_data();
    void report_tree();
    void library_nan_shows_as_text();
    void direct_problem_data();
    void direct_problem();
};

void KelmotForm::controls_and_captions() {
    TForm1 form;
    QCOMPARE(form.windowTitle(), QString("Form1"));
    const std::pair<const char *, const char *> labels[] = {
        {"lblB1", "B1"}, {"lblL1", "L1"}, {"lblB2", "B2"}, {"lblL2", "L2"},
        {"lbl1", "B1"},  {"lbl2", "L1"},  {"lbl3", "Distance, m"}, {"lbl4", "Initial azimuth"},
    };
    for (const auto &[name, caption] : labels) {
        const auto *label = form.findChild<QLabel *>(name);
        QVERIFY2(label != nullptr, name);
        QCOMPARE(label->text(), QString(caption));
    }
    for (const char *name : {"btn1", "btn2"}) {
        const auto *button = form.findChild<QPushButton *>(name);
        QVERIFY2(button != nullptr, name);
        QCOMPARE(button->text(), QString("Calculate"));
    }
    QCOMPARE(form.grp1->title(), QString(" Calculate point "));
    QCOMPARE(form.tv1->indentation(), 19);
    for (const char *name : {"pnl1", "tv1", "pnl2", "grp1", "lst1"}) QVERIFY2(form.findChild<QWidget *>(name), name);
    const QWidget *upper[] = {form.se1, form.se2, form.se3, form.se4, form.btn1};
    for (const QWidget *w : upper) QVERIFY2(form.pnl1->isAncestorOf(w), qPrintable(w->objectName()));
    const QWidget *lower[] = {form.se5, form.se6, form.se7, form.se8, form.btn2};
    for (const QWidget *w : lower) QVERIFY2(form.grp1->isAncestorOf(w), qPrintable(w->objectName()));
    for (int i = 1; i <= 8; ++i) {
        const QString name = QString("se%1").arg(i);
        QVERIFY2(form.findChild<FloatSpinEdit *>(name) != nullptr, qPrintable(name));
    }
}

void KelmotForm::arrangement_survives_resize_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("designed size") << QSize(498, 629);
    QTest::newRow("larger") << QSize(900, 1000);
    QTest::newRow("wide and short") << QSize(1200, 560);
}

// Top to bottom: the upper inputs, the tree (its height kept), the lower
// group, the list taking the rest; each as wide as the window; in each input
// group the B row above the L row and the button right of the editors.
void KelmotForm::arrangement_survives_resize() {
    QFETCH(QSize, size);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(size);
    QTRY_COMPARE(form.size(), size);
    QCOMPARE(form.pnl1->y(), 0);
    QCOMPARE(form.tv1->y(), form.pnl1->geometry().bottom() + 1);
    QCOMPARE(form.tv1->height(), 232);
    QCOMPARE(form.pnl2->y(), form.tv1->geometry().bottom() + 1);
    QCOMPARE(form.lst1->y(), form.pnl2->geometry().bottom() + 1);
    QCOMPARE(form.lst1->geometry().bottom(), form.height() - 1);
    for (const QWidget *w : {static_cast<QWidget *>(form.pnl1), static_cast<QWidget *>(form.tv1),
                             form.pnl2, static_cast<QWidget *>(form.lst1)})
        QCOMPARE(w->width(), size.width());
    QCOMPARE(form.grp1->geometry(), form.pnl2->rect());
    const std::array<std::array<const QWidget *, 5>, 2> groups = {{
        {form.lblB1, form.se1, form.lblB2, form.se3, form.btn1},
        {form.lbl1, form.se5, form.lbl3, form.se7, form.btn2},
    }};
    const std::array<std::array<const QWidget *, 4>, 2> second_rows = {{
        {form.lblL1, form.se2, form.lblL2, form.se4},
        {form.lbl2, form.se6, form.lbl4, form.se8},
    }};
    for (std::size_t g = 0; g < 2; ++g) {
        for (std::size_t i = 1; i < 5; ++i)
            QVERIFY2(groups[g][i - 1]->geometry().right() < groups[g][i]->x(), qPrintable(groups[g][i]->objectName()));
        for (std::size_t i = 0; i < 4; ++i) {
            QVERIFY2(groups[g][i]->geometry().bottom() < second_rows[g][i]->y(),
                     qPrintable(second_rows[g][i]->objectName()));
            QCOMPARE(groups[g][i]->x(), second_rows[g][i]->x());
        }
        for (const QWidget *editor : {groups[g][1], groups[g][3]}) QVERIFY(editor->width() >= 121);
    }
}

void KelmotForm::tab_order() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QWidget *order[] = {form.tv1, form.btn1, form.se1, form.se2, form.se3, form.se4, form.se5,
                              form.se6, form.se7, form.se8, form.btn2, form.lst1, form.tv1};
    form.tv1->setFocus();
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        if (focused && qobject_cast<FloatSpinEdit *>(focused->parentWidget()))
            focused = focused->parentWidget();  // the line edit inside an editor
        QVERIFY2(focused == order[i], qPrintable(QString("Tab %1 reached %2 instead of %3")
                                                     .arg(i)
                                                     .arg(focused ? focused->objectName() : "nothing")
                                                     .arg(order[i]->objectName())));
    }
}

void KelmotForm::report_tree_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QStringList>("keys");  // B1, L1, B2, L2
    QTest::addColumn<QList<double>>("point");
    QTest::newRow("Moscow to Saint Petersburg")
        << QLocale::English << QStringList{"55.75", "37.62", "59.94", "30.31"}
        << QList<double>{55.75, 37.62, 59.94, 30.31};
    QTest::newRow("south and west, decimal comma (ru)")
        << QLocale::Russian << QStringList{"-33,51", "-70,65", "-34,6", "-58,38"}
        << QList<double>{-33.51, -70.65, -34.6, -58.38};
}

// The first click is on the editors as they start (two equal points at 0, 0,
// which may give NaN); the second, after typing the row's points, must
// replace that tree entirely.
void KelmotForm::report_tree() {
    QFETCH(QLocale::Language, language);
    QFETCH(QStringList, keys);
    QFETCH(QList<double>, point);
    QLocale::setDefault(QLocale(language));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(form.btn1, Qt::LeftButton);
    QCOMPARE(lines_of(form.tv1), lines_of(expected_tree(0, 0, 0, 0)));

    FloatSpinEdit *editors[] = {form.se1, form.se2, form.se3, form.se4};
    for (int i = 0; i < 4; ++i) type(editors[i], keys[i]);
    QTest::mouseClick(form.btn1, Qt::LeftButton);
    QCOMPARE(form.tv1->topLevelItemCount(), 5);
    QCOMPARE(lines_of(form.tv1), lines_of(expected_tree(point[0], point[1], point[2], point[3])));
    QVERIFY2(!any_expanded(form.tv1), "the new tree shows collapsed");

    // Anchors in an independent reference: the typed points reach the
    // library unchanged and the tree shows the right geodesy for them.
    // GeographicLib's exact geodesic; Vincenty's series agree within 0.1 mm
    // at these lengths. Geocentric coordinates in fix4, so 0.5 mm.
    double exact = 0;
    GeographicLib::Geodesic::WGS84().Inverse(point[0], point[1], point[2], point[3], exact);
    const auto vincenty = leaf_value(form.tv1, {"Distance", "Vincenty~s inverse formulae", "WGS84"});
    QVERIFY(vincenty.has_value());
    QVERIFY2(std::fabs(*vincenty - exact) < 1e-3, qPrintable(QString::number(*vincenty - exact)));
    double xyz[3];
    GeographicLib::Geocentric::WGS84().Forward(point[0], point[1], 0, xyz[0], xyz[1], xyz[2]);
    const char *const axes[] = {"X=", "Y=", "Z="};
    for (int i = 0; i < 3; ++i) {
        const auto shown = leaf_value(form.tv1, {"Spatial coo", "WGS84", axes[i]}, axes[i]);
        QVERIFY2(shown.has_value(), axes[i]);
        QVERIFY2(std::fabs(*shown - xyz[i]) < 5e-4, qPrintable(QString(axes[i]) + QString::number(*shown - xyz[i])));
    }
    QVERIFY(form.tv1->selectedItems().isEmpty());
    QCOMPARE(form.lst1->count(), 0);
}

// Vincenty's longitude iteration does not settle for nearly antipodal
// points such as (0, 0) and (0.5, 179.7); the library returns NaN, which the
// tree shows as text while the other methods still give their distances.
void KelmotForm::library_nan_shows_as_text() {
    TForm1 form;
    type(form.se3, "0.5");
    type(form.se4, "179.7");
    QTest::mouseClick(form.btn1, Qt::LeftButton);
    QCOMPARE(lines_of(form.tv1), lines_of(expected_tree(0, 0, 0.5, 179.7)));
    const QStringList lines = lines_of(form.tv1);
    for (const char *datum : {"SK42", "WGS84"})
        QVERIFY2(lines.contains(QString("Distance / Vincenty~s inverse formulae / %1 / NAN").arg(datum)), datum);
    QVERIFY(!lines.contains("Distance / Gaversinus / WGS84 / NAN"));
}

void KelmotForm::direct_problem_data() {
    QTest::addColumn<QLocale::Language>("language");
    QTest::addColumn<QStringList>("keys");  // B1, L1, distance, azimuth
    QTest::addColumn<QStringList>("lines");

    const double b = 55.75, l = 37.62, s = 100000, a = 30;
    QTest::newRow("Moscow, 100 km at 30 degrees")
        << QLocale::English << QStringList{"55.75", "37.62", "100000", "30"}
        << QStringList{"Latitude: " + angle(calc_vincent_reverse_latitude(b, l, a, s, wgs84)),
                       "Longitude: " + angle(calc_vincent_reverse_longitude(b, l, a, s, wgs84)),
                       "Initial azimuth: 30 (30°0'0'')",
                       "Reverse azimuth: " + angle(calc_vincent_reverse_azimuth(b, l, a, s, wgs84))};
    // By hand: no distance, no movement; the reverse azimuth looks back.
    QTest::newRow("zero distance")
        << QLocale::English << QStringList{"55.75", "37.62", "0", "30"}
        << QStringList{"Latitude: 55.75 (55°45'0'')", "Longitude: 37.62 (37°37'12'')",
                       "Initial azimuth: 30 (30°0'0'')", "Reverse azimuth: 210 (210°0'0'')"};
    QTest::newRow("negative coordinates, decimal comma (ru)")
        << QLocale::Russian << QStringList{"-33,51", "-70,5", "0", "320,5"}
        << QStringList{"Latitude: -33,51 (-33°-30'-36'')", "Longitude: -70,5 (-70°-30'0'')",
                       "Initial azimuth: 320,5 (320°30'0'')", "Reverse azimuth: 140,5 (140°30'0'')"};
}

// Each row clicks twice: on the editors as they start, then on the row's
// input; the second click must replace the four lines, not add to them.
void KelmotForm::direct_problem() {
    QFETCH(QLocale::Language, language);
    QFETCH(QStringList, keys);
    QLocale::setDefault(QLocale(language));
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QTest::mouseClick(form.btn2, Qt::LeftButton);
    QCOMPARE(form.lst1->count(), 4);
    FloatSpinEdit *editors[] = {form.se5, form.se6, form.se7, form.se8};
    for (int i = 0; i < 4; ++i) type(editors[i], keys[i]);
    QTest::mouseClick(form.btn2, Qt::LeftButton);
    QTEST(list_lines(form.lst1), "lines");
    QCOMPARE(form.tv1->topLevelItemCount(), 0);
}

QTEST_MAIN(KelmotForm)
#include "test_kelmot_form.moc"
