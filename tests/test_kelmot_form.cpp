// The calculator as a user meets it: type into the editors, click a
// "Calculate" button, read the tree and the list.

#include "Kelmot/Unit1.h"
#include "Kelmot/report_text.h"
#include "orvand.h"
#include "text/float_text.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/Geodesic.hpp>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

using kelmot::angle;
using kelmot::fix4;
using kelmot::FloatSpinEdit;
using kelmot::text;

Q_DECLARE_METATYPE(QLocale::Language)
Q_DECLARE_METATYPE(kelmot::FloatSpinEdit::Cue)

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
    return {
        caption,
        {leaf(labels[0] + fix4(x(b, l, 0))), leaf(labels[1] + fix4(y(b, l, 0))), leaf(labels[2] + fix4(z(b, l, 0)))}};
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
         {components("SK42->WGS84", geodetic, SK42_to_WGS84_latitude, SK42_to_WGS84_longitude, SK42_to_WGS84_height, b1,
                     l1),
          components("WGS84->SK42", geodetic, WGS84_to_SK42_latitude, WGS84_to_SK42_longitude, WGS84_to_SK42_height, b1,
                     l1),
          components("SK42-SK95", geodetic, SK42_to_SK95_latitude, SK42_to_SK95_longitude, SK42_to_SK95_height, b1, l1),
          components("SK42-PZ90", geodetic, SK42_to_PZ90_latitude, SK42_to_PZ90_longitude, SK42_to_PZ90_height, b1, l1),
          components("SK95->WGS84", geodetic, SK95_to_WGS84_latitude, SK95_to_WGS84_longitude, SK95_to_WGS84_height, b1,
                     l1),
          components("WGS84->ITRF93", geodetic, WGS84_to_ITRF93_latitude, WGS84_to_ITRF93_longitude,
                     WGS84_to_ITRF93_height, b1, l1)}},
        {"Spatial coo",
         {components("SK42", spatial, spatial_value_x_sk42, spatial_value_y_sk42, spatial_value_z_sk42, b1, l1),
          components("WGS84", spatial, spatial_value_x_wgs84, spatial_value_y_wgs84, spatial_value_z_wgs84, b1, l1),
          components("PZ90", spatial, spatial_value_x_pz90, spatial_value_y_pz90, spatial_value_z_pz90, b1, l1)}},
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

// The leaves of the expected report as Copy writes them: the captions from
// the top down to the leaf's text, tab-separated; only those under one of the
// given paths (all when none is given).
void leaf_rows(const Node &node, const QString &path, QStringList &rows) {
    if (node.children.empty()) rows << path + node.text;
    for (const Node &child : node.children) leaf_rows(child, path + node.text + "\t", rows);
}

QStringList leaf_rows(const std::vector<Node> &tree, const QStringList &under = {}) {
    QStringList rows;
    for (const Node &node : tree) leaf_rows(node, {}, rows);
    if (under.isEmpty()) return rows;
    QStringList chosen;
    for (const QString &row : rows)
        for (const QString &path : under)
            if (row.startsWith(QString(path).replace(" / ", "\t") + "\t")) {
                chosen << row;
                break;
            }
    return chosen;
}

// The item reached by a path of captions, "Distance / Gaversinus / WGS84".
QTreeWidgetItem *item_at(QTreeWidget *tree, const QString &path) {
    QTreeWidgetItem *item = nullptr;
    for (const QString &caption : path.split(" / ")) {
        QTreeWidgetItem *next = nullptr;
        const int count = item ? item->childCount() : tree->topLevelItemCount();
        for (int i = 0; i < count && !next; ++i) {
            QTreeWidgetItem *child = item ? item->child(i) : tree->topLevelItem(i);
            if (child->text(0) == caption) next = child;
        }
        if (!next) return nullptr;
        item = next;
    }
    return item;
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
// Keys beyond ASCII (a Russian layout's letters, the degree sign) are sent
// with their text, which QTest::keyClicks cannot.
void type(FloatSpinEdit *editor, const QString &keys) {
    editor->selectAll();
    for (const QChar c : keys) {
        if (c.unicode() < 0x80)
            QTest::keyClick(editor, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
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
    void empty_field_refuses_data();
    void empty_field_refuses();
    void out_of_range_cue_data();
    void out_of_range_cue();
    void enter_presses_calculate_data();
    void enter_presses_calculate();
    void accessible_names_data();
    void accessible_names();
    void copy_rows_data();
    void copy_rows();
};

void KelmotForm::controls_and_captions() {
    TForm1 form;
    QCOMPARE(form.windowTitle(), QString("Form1"));
    const std::pair<const char *, const char *> labels[] = {
        {"lblB1", "B1"}, {"lblL1", "L1"}, {"lblB2", "B2"},         {"lblL2", "L2"},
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
    QTest::addColumn<int>("tree");  // the tree's height; 0: between its minimum and the designed 232
    QTest::newRow("designed size") << QSize(498, 629) << 232;
    // Regression: the list took all extra height and the tree, which has up
    // to 80 rows, stayed at 232.
    QTest::newRow("larger: all extra height to the tree") << QSize(900, 1000) << 232 + 371;
    QTest::newRow("wide and short: tree and list give way") << QSize(1200, 480) << 0;
    // Regression: below the minimum, widgets overlapped. A window manager
    // that ignores the minimum is played by resizing the window itself.
    QTest::newRow("below the minimum: scroll bars") << QSize(300, 200) << 0;
}

// Top to bottom: the upper inputs, the tree, the lower group, the list; each
// as wide as the page that holds them, never overlapping; the list's four
// lines all in sight; in each input group the B row above the L row and the
// button right of the editors.
void KelmotForm::arrangement_survives_resize() {
    QFETCH(QSize, size);
    QFETCH(int, tree);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const int list_height = form.lst1->height();  // as designed
    form.btn2->click();
    form.windowHandle()->resize(size);
    QTRY_COMPARE(form.size(), size);
    const QWidget *page = form.pnl1->parentWidget();
    const auto *scroll = form.findChild<QScrollArea *>();
    QVERIFY(scroll && scroll->widget() == page);
    const bool below_minimum = size.width() < form.minimumWidth() || size.height() < form.minimumHeight();
    // Scroll bars are shown or hidden by queued calls after the resize.
    QTRY_COMPARE(scroll->verticalScrollBar()->isVisible(), size.height() < form.minimumHeight());
    QTRY_COMPARE(scroll->horizontalScrollBar()->isVisible(), size.width() < form.minimumWidth());
    QCoreApplication::processEvents();
    QVERIFY(page->width() >= form.minimumWidth() && page->height() >= form.minimumHeight());
    if (!below_minimum) QCOMPARE(page->size(), size);

    QCOMPARE(form.pnl1->y(), 0);
    QCOMPARE(form.tv1->y(), form.pnl1->geometry().bottom() + 1);
    QCOMPARE(form.pnl2->y(), form.tv1->geometry().bottom() + 1);
    QCOMPARE(form.lst1->y(), form.pnl2->geometry().bottom() + 1);
    QCOMPARE(form.lst1->geometry().bottom(), page->height() - 1);
    if (tree > 0) {
        QCOMPARE(form.tv1->height(), tree);
        QCOMPARE(form.lst1->height(), list_height);
    } else {
        QVERIFY2(form.tv1->height() < 232 && form.tv1->height() >= form.tv1->minimumHeight(),
                 qPrintable(QString::number(form.tv1->height())));
        QVERIFY(form.lst1->height() <= list_height && form.lst1->height() >= form.lst1->minimumHeight());
    }
    QVERIFY2(!form.lst1->verticalScrollBar()->isVisible(), "the list shows its four lines at any size");
    for (const QWidget *w : {static_cast<QWidget *>(form.pnl1), static_cast<QWidget *>(form.tv1), form.pnl2,
                             static_cast<QWidget *>(form.lst1)})
        QCOMPARE(w->width(), page->width());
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
    const QWidget *order[] = {form.tv1, form.btn1, form.se1, form.se2,  form.se3,  form.se4, form.se5,
                              form.se6, form.se7,  form.se8, form.btn2, form.lst1, form.tv1};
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
    QTest::newRow("Moscow to Saint Petersburg") << QLocale::English << QStringList{"55.75", "37.62", "59.94", "30.31"}
                                                << QList<double>{55.75, 37.62, 59.94, 30.31};
    QTest::newRow("south and west, decimal comma (ru)")
        << QLocale::Russian << QStringList{"-33,51", "-70,65", "-34,6", "-58,38"}
        << QList<double>{-33.51, -70.65, -34.6, -58.38};
    QTest::newRow("degrees and minutes as Russian documents write them (ru)")
        << QLocale::Russian
        << QStringList{QString::fromUtf8("55°45' С.Ш."), QString::fromUtf8("37° 30′ в. д."),
                       QString::fromUtf8("С 59°30'"), QString::fromUtf8("30 град 15 мин В.Д.")}
        << QList<double>{55.75, 37.5, 59.5, 30.25};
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
    // Regression: the rows read NAN with nothing to say why. The row keeps
    // its value and explains it in its tooltip; rows with numbers have none.
    for (QTreeWidgetItemIterator it(form.tv1); *it; ++it) {
        const QString tip = (*it)->toolTip(0);
        if ((*it)->text(0) == "NAN")
            QCOMPARE(tip, QString("no convergence: nearly antipodal points"));
        else
            QVERIFY2(tip.isEmpty(), qPrintable((*it)->text(0)));
    }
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
    QTest::newRow("zero distance") << QLocale::English << QStringList{"55.75", "37.62", "0", "30"}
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

void KelmotForm::empty_field_refuses_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("field");  // as the message names it
    QTest::newRow("B2 emptied") << "se3"
                                << "\b"
                                << "\u201CB2\u201D";
    QTest::newRow("L1, a sign alone") << "se2"
                                      << "-"
                                      << "\u201CL1\u201D";
    QTest::newRow("distance emptied") << "se7"
                                      << "\b"
                                      << "\u201CDistance, m\u201D";
    QTest::newRow("initial azimuth emptied") << "se8"
                                             << "\b"
                                             << "\u201CInitial azimuth\u201D";
}

// Regression: a field cleared before clicking Calculate was silently
// calculated with its old value, which reappeared in it. Now nothing is
// calculated: the results stay as they were, a message names the field, the
// field stays empty and marked, and takes the focus when the message closes.
void KelmotForm::empty_field_refuses() {
    QFETCH(QString, editor);
    QFETCH(QString, keys);
    QFETCH(QString, field);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto *edit = form.findChild<FloatSpinEdit *>(editor);
    QPushButton *button = form.pnl1->isAncestorOf(edit) ? form.btn1 : form.btn2;
    QTest::mouseClick(form.btn1, Qt::LeftButton);
    QTest::mouseClick(form.btn2, Qt::LeftButton);
    const QStringList tree = lines_of(form.tv1);
    const QStringList list = list_lines(form.lst1);

    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, keys);
    QTest::mouseClick(button, Qt::LeftButton);
    auto *message = form.findChild<QMessageBox *>();
    QVERIFY(message && message->isVisible());
    QVERIFY2(message->text().contains(field), qPrintable(message->text()));
    QCOMPARE(lines_of(form.tv1), tree);
    QCOMPARE(list_lines(form.lst1), list);
    QCOMPARE(edit->text(), keys == "\b" ? QString() : keys);
    QCOMPARE(edit->cue(), FloatSpinEdit::Cue::no_number);
    message->accept();
    QTRY_VERIFY(edit->hasFocus());
}

void KelmotForm::out_of_range_cue_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<FloatSpinEdit::Cue>("cue");
    using Cue = FloatSpinEdit::Cue;
    QTest::newRow("B1 5575 (a dropped separator)") << "se1"
                                                   << "5575" << Cue::out_of_range;
    QTest::newRow("B2 -91") << "se3"
                            << "-91" << Cue::out_of_range;
    QTest::newRow("lower B1 90.5") << "se5"
                                   << "90.5" << Cue::out_of_range;
    QTest::newRow("B1 -90") << "se1"
                            << "-90" << Cue::none;
    QTest::newRow("L1 5575 (longitudes wrap)") << "se2"
                                               << "5575" << Cue::none;
    QTest::newRow("negative distance") << "se7"
                                       << "-1" << Cue::out_of_range;
    QTest::newRow("negative azimuth") << "se8"
                                      << "-30" << Cue::none;
}

// A latitude beyond a pole and a negative distance are marked, with a
// tooltip, and still calculated: the library defines results for them.
void KelmotForm::out_of_range_cue() {
    QFETCH(QString, editor);
    QFETCH(QString, keys);
    QFETCH(FloatSpinEdit::Cue, cue);
    TForm1 form;
    auto *edit = form.findChild<FloatSpinEdit *>(editor);
    type(edit, keys);
    QCOMPARE(edit->cue(), cue);
    QCOMPARE(edit->toolTip().startsWith("Out of range"), cue == FloatSpinEdit::Cue::out_of_range);
    form.btn1->click();
    form.btn2->click();
    QCOMPARE(form.tv1->topLevelItemCount(), 5);
    QCOMPARE(form.lst1->count(), 4);
    QVERIFY(form.findChild<QMessageBox *>() == nullptr);
}

void KelmotForm::enter_presses_calculate_data() {
    QTest::addColumn<QString>("editor");
    QTest::addColumn<int>("key");
    for (int i = 1; i <= 8; ++i) {
        const int key = i % 2 ? Qt::Key_Return : Qt::Key_Enter;
        QTest::addRow("se%d, %s", i, i % 2 ? "Return" : "Enter") << QString("se%1").arg(i) << key;
    }
}

// Regression: Return and Enter did nothing. In an editor they press the
// Calculate button of its group, which fills that group's output alone, as
// a click on the button does.
void KelmotForm::enter_presses_calculate() {
    QFETCH(QString, editor);
    QFETCH(int, key);
    TForm1 form;
    auto *edit = form.findChild<FloatSpinEdit *>(editor);
    const bool upper = form.pnl1->isAncestorOf(edit);
    edit->selectAll();
    QTest::keyClicks(edit, "12,5");
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(form.tv1->topLevelItemCount(), upper ? 5 : 0);
    QCOMPARE(form.lst1->count(), upper ? 0 : 4);
    const QStringList entered = upper ? lines_of(form.tv1) : list_lines(form.lst1);
    QTest::mouseClick(upper ? form.btn1 : form.btn2, Qt::LeftButton);
    QCOMPARE(upper ? lines_of(form.tv1) : list_lines(form.lst1), entered);
}

void KelmotForm::accessible_names_data() {
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("name");
    const char *const rows[][2] = {
        {"se1", "B1"},         {"se2", "L1"},         {"se3", "B2"},          {"se4", "L2"},
        {"se5", "B1"},         {"se6", "L1"},         {"se7", "Distance, m"}, {"se8", "Initial azimuth"},
        {"btn1", "Calculate"}, {"btn2", "Calculate"}, {"tv1", "Results"},     {"lst1", "Calculated point"},
    };
    for (const auto &[widget, name] : rows) QTest::newRow(widget) << widget << name;
}

// Regression: the upper editors had no accessible name and the lower ones
// were all announced as the group, " Calculate point ". Each editor is
// announced by its label's caption, and the label names it as its buddy.
void KelmotForm::accessible_names() {
    QFETCH(QString, widget);
    QFETCH(QString, name);
    TForm1 form;
    auto *w = form.findChild<QWidget *>(widget);
    QVERIFY(w);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(w);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), name);
    if (qobject_cast<FloatSpinEdit *>(w)) {
        const QList<QLabel *> labels = form.findChildren<QLabel *>();
        const bool named = std::any_of(labels.begin(), labels.end(), [&](const QLabel *label) {
            return label->buddy() == w && label->text() == name;
        });
        QVERIFY2(named, "the label with this caption has the editor as its buddy");
    }
}

void KelmotForm::copy_rows_data() {
    QTest::addColumn<QString>("view");
    QTest::addColumn<QStringList>("selected");  // tree: paths of captions; list: row numbers
    QTest::addColumn<bool>("menu");             // by the context menu's entry, else Ctrl+C
    QTest::addColumn<QStringList>("rows");

    const std::vector<Node> tree = expected_tree(55.75, 37.62, 59.94, 30.31);
    QTest::newRow("tree, nothing selected: every leaf") << "tv1" << QStringList{} << false << leaf_rows(tree);
    QTest::newRow("tree, a group: its leaves")
        << "tv1" << QStringList{"Gauss-Kruger"} << false << leaf_rows(tree, {"Gauss-Kruger"});
    const QStringList two{"Distance / Gaversinus / WGS84", "Spatial coo / PZ90"};
    QTest::newRow("tree, two items, by the menu") << "tv1" << two << true << leaf_rows(tree, two);
    // By hand: zero distance from (55.75, 37.62) at azimuth 30.
    const QStringList list{"Latitude\t55.75 (55°45'0'')", "Longitude\t37.62 (37°37'12'')",
                           "Initial azimuth\t30 (30°0'0'')", "Reverse azimuth\t210 (210°0'0'')"};
    QTest::newRow("list, nothing selected: every line") << "lst1" << QStringList{} << false << list;
    QTest::newRow("list, two lines, by the menu")
        << "lst1" << QStringList{"1", "3"} << true << QStringList{list[1], list[3]};
}

// Results leave the window as tab-separated text, one row per line: for the
// tree the captions down to the value, for the list the label and the value.
void KelmotForm::copy_rows() {
    QFETCH(QString, view);
    QFETCH(QStringList, selected);
    QFETCH(bool, menu);
    QFETCH(QStringList, rows);
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    const QStringList upper{"55.75", "37.62", "59.94", "30.31"};
    const QStringList lower{"55.75", "37.62", "0", "30"};
    FloatSpinEdit *editors[] = {form.se1, form.se2, form.se3, form.se4, form.se5, form.se6, form.se7, form.se8};
    for (int i = 0; i < 8; ++i) type(editors[i], (i < 4 ? upper : lower)[i % 4]);
    form.btn1->click();
    form.btn2->click();

    auto *items = form.findChild<QAbstractItemView *>(view);
    for (const QString &path : selected) {
        if (view == "tv1") {
            QTreeWidgetItem *item = item_at(form.tv1, path);
            QVERIFY2(item, qPrintable(path));
            item->setSelected(true);
        } else {
            form.lst1->item(path.toInt())->setSelected(true);
        }
    }
    QGuiApplication::clipboard()->clear();
    if (menu) {
        QCOMPARE(items->contextMenuPolicy(), Qt::ActionsContextMenu);
        const QList<QAction *> actions = items->actions();
        const auto copy = std::find_if(actions.begin(), actions.end(), [](QAction *a) { return a->text() == "Copy"; });
        QVERIFY(copy != actions.end());
        (*copy)->trigger();
    } else {
        items->setFocus();
        QTest::keyClick(items, Qt::Key_C, Qt::ControlModifier);
    }
    QCOMPARE(QGuiApplication::clipboard()->text().split('\n'), rows + QStringList{""});
}

QTEST_MAIN(KelmotForm)
#include "test_kelmot_form.moc"
