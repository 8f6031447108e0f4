#include "Unit1.h"

#include "orvand.h"
#include "report_text.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <vector>

using kelmot::angle;
using kelmot::fix4;
using kelmot::FloatSpinEdit;
using kelmot::text;

namespace {

// Rows of the reference-ellipsoid table that the calculator names.
constexpr int32_t krassovsky = 17;  // SK-42, SK-95
constexpr int32_t wgs84 = 22;

// A quantity of two points (B1, L1, B2, L2), in degrees.
using PairFunction = FLOAT(ORVAND_CALL *)(FLOAT, FLOAT, FLOAT, FLOAT);
// A component of one point (B, L, H) in degrees and metres.
using PointFunction = FLOAT(ORVAND_CALL *)(FLOAT, FLOAT, FLOAT);

struct Distance {
    const char *datum;
    PairFunction distance;
};

struct DistanceGroup {
    const char *method;
    std::vector<Distance> rows;
};

// Distances in metres, by method and datum.
const DistanceGroup distance_groups[] = {
    {"Cosinus theorem",
     {{{"SK42", geo_distance_sk42}, {"PZ90", geo_distance_PZ90}, {"WGS84", geo_distance_WGS84},
       {"SK95", geo_distance_SK95}}}},
    {"Gaversinus",
     {{{"SK42", calc_distance_gaversinus_SK42}, {"PZ90", calc_distance_gaversinus_PZ90},
       {"WGS84", calc_distance_gaversinus_WGS84}, {"SK95", calc_distance_gaversinus_SK95}}}},
    {"Gaversinus (for large distance)",
     {{{"SK42", calc_distance_gaversinus_large_SK42}, {"PZ90", calc_distance_gaversinus_large_PZ90},
       {"WGS84", calc_distance_gaversinus_large_WGS84}, {"SK95", calc_distance_gaversinus_large_SK95}}}},
    {"Vincenty~s inverse formulae",
     {{{"SK42",
        [](FLOAT b1, FLOAT l1, FLOAT b2, FLOAT l2) { return calc_vincent_distance(b1, l1, b2, l2, krassovsky); }},
       {"WGS84",
        [](FLOAT b1, FLOAT l1, FLOAT b2, FLOAT l2) { return calc_vincent_distance(b1, l1, b2, l2, wgs84); }}}}},
};

struct Bearing {
    const char *prefix;
    PairFunction bearing;
};

// Bearings in degrees: on the sphere, then Vincenty's at both ends on WGS-84.
const Bearing bearings[] = {
    {"", calc_initial_bearing},
    {"Vincent ",
     [](FLOAT b1, FLOAT l1, FLOAT b2, FLOAT l2) { return calc_vincent_inial_bearing(b1, l1, b2, l2, wgs84); }},
    {"Vincent (reverse) ",
     [](FLOAT b1, FLOAT l1, FLOAT b2, FLOAT l2) { return calc_vincent_reverse_bearing(b1, l1, b2, l2, wgs84); }},
};

// Three components of point 1 at height 0, computed by sibling exports.
struct Components {
    const char *caption;
    std::array<PointFunction, 3> component;
};

constexpr std::array<const char *, 3> geodetic_labels = {"B=", "L=", "h="};
constexpr std::array<const char *, 3> spatial_labels = {"X=", "Y=", "Z="};

// Point 1 carried into other datums: latitude, longitude (degrees), height (metres).
const Components transformations[] = {
    {"SK42->WGS84", {SK42_to_WGS84_latitude, SK42_to_WGS84_longitude, SK42_to_WGS84_height}},
    {"WGS84->SK42", {WGS84_to_SK42_latitude, WGS84_to_SK42_longitude, WGS84_to_SK42_height}},
    {"SK42-SK95", {SK42_to_SK95_latitude, SK42_to_SK95_longitude, SK42_to_SK95_height}},
    {"SK42-PZ90", {SK42_to_PZ90_latitude, SK42_to_PZ90_longitude, SK42_to_PZ90_height}},
    {"SK95->WGS84", {SK95_to_WGS84_latitude, SK95_to_WGS84_longitude, SK95_to_WGS84_height}},
    {"WGS84->ITRF93", {WGS84_to_ITRF93_latitude, WGS84_to_ITRF93_longitude, WGS84_to_ITRF93_height}},
};

// Geocentric X, Y, Z of point 1, metres.
const Components spatial[] = {
    {"SK42", {spatial_value_x_sk42, spatial_value_y_sk42, spatial_value_z_sk42}},
    {"WGS84", {spatial_value_x_wgs84, spatial_value_y_wgs84, spatial_value_z_wgs84}},
    {"PZ90", {spatial_value_x_pz90, spatial_value_y_pz90, spatial_value_z_pz90}},
};

QTreeWidgetItem *add_child(QTreeWidgetItem *parent, const QString &caption) {
    auto *item = new QTreeWidgetItem(QStringList{caption});
    parent->addChild(item);
    return item;
}

QTreeWidgetItem *add_root(QTreeWidget *tree, const QString &caption) {
    auto *item = new QTreeWidgetItem(QStringList{caption});
    tree->addTopLevelItem(item);
    return item;
}

// One item per entry, each with the three components of point 1 at height
// 0 as children, in four decimals.
template <std::size_t N>
void add_components(QTreeWidgetItem *parent, const Components (&table)[N],
                    const std::array<const char *, 3> &labels, FLOAT b1, FLOAT l1) {
    for (const Components &entry : table) {
        QTreeWidgetItem *item = add_child(parent, entry.caption);
        for (std::size_t i = 0; i < 3; ++i) {
            const FLOAT value = entry.component[i](b1, l1, 0);
            add_child(item, labels[i] + fix4(value));
        }
    }
}

// The controls of an input group, created into the form's members. Labels
// and editors run down the columns: left top, left bottom, right top, right
// bottom.
struct LabelSlot {
    QLabel *&widget;
    const char *name;
    const char *caption;
};

struct EditorSlot {
    FloatSpinEdit *&widget;
    const char *name;
};

struct ButtonSlot {
    QPushButton *&widget;
    const char *name;
};

// Two rows of "label, editor, label, editor", the button right of the top
// row; extra width goes to the right of the button.
void input_group(QWidget *group, const std::array<LabelSlot, 4> &labels, const std::array<EditorSlot, 4> &editors,
                 const ButtonSlot &button) {
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(8, 8, 8, 8);
    grid->setHorizontalSpacing(8);
    for (std::size_t i = 0; i < 4; ++i) {
        const int row = static_cast<int>(i % 2);
        const int column = static_cast<int>(i / 2) * 2;
        labels[i].widget = new QLabel(labels[i].caption, group);
        labels[i].widget->setObjectName(labels[i].name);
        grid->addWidget(labels[i].widget, row, column);
        editors[i].widget = new FloatSpinEdit(group);
        editors[i].widget->setObjectName(editors[i].name);
        editors[i].widget->setMinimumWidth(121);
        grid->addWidget(editors[i].widget, row, column + 1);
    }
    button.widget = new QPushButton("Calculate", group);
    button.widget->setObjectName(button.name);
    button.widget->setMinimumWidth(75);
    grid->addWidget(button.widget, 0, 4);
    grid->setColumnStretch(5, 1);
}

}  // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent) {
    setObjectName("Form1");
    setWindowTitle("Form1");

    pnl1 = new QFrame(this);
    pnl1->setObjectName("pnl1");
    pnl1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    input_group(pnl1, {{{lblB1, "lblB1", "B1"}, {lblL1, "lblL1", "L1"}, {lblB2, "lblB2", "B2"}, {lblL2, "lblL2", "L2"}}},
                {{{se1, "se1"}, {se2, "se2"}, {se3, "se3"}, {se4, "se4"}}}, {btn1, "btn1"});

    tv1 = new QTreeWidget(this);
    tv1->setObjectName("tv1");
    tv1->setHeaderHidden(true);
    tv1->setIndentation(19);

    pnl2 = new QWidget(this);
    pnl2->setObjectName("pnl2");
    grp1 = new QGroupBox(" Calculate point ", pnl2);
    grp1->setObjectName("grp1");
    auto *pnl2_layout = new QVBoxLayout(pnl2);
    pnl2_layout->setContentsMargins(0, 0, 0, 0);
    pnl2_layout->addWidget(grp1);
    input_group(grp1,
                {{{lbl1, "lbl1", "B1"},
                  {lbl2, "lbl2", "L1"},
                  {lbl3, "lbl3", "Distance, m"},
                  {lbl4, "lbl4", "Initial azimuth"}}},
                {{{se5, "se5"}, {se6, "se6"}, {se7, "se7"}, {se8, "se8"}}}, {btn2, "btn2"});

    lst1 = new QListWidget(this);
    lst1->setObjectName("lst1");

    // Inputs and the tree keep their height; the list takes the rest.
    pnl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    tv1->setFixedHeight(232);
    pnl2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pnl1);
    column->addWidget(tv1);
    column->addWidget(pnl2);
    column->addWidget(lst1, 1);

    // The tree first, then the upper inputs (button before the editors),
    // the lower inputs, the list.
    QWidget *const order[] = {tv1, btn1, se1, se2, se3, se4, se5, se6, se7, se8, btn2, lst1};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
    resize(498, 629);
}

void TForm1::btn1Click() {
    tv1->clear();
    const FLOAT b1 = se1->value();
    const FLOAT l1 = se2->value();
    const FLOAT b2 = se3->value();
    const FLOAT l2 = se4->value();

    QTreeWidgetItem *distance = add_root(tv1, "Distance");
    for (const DistanceGroup &group : distance_groups) {
        QTreeWidgetItem *method = add_child(distance, group.method);
        for (const Distance &row : group.rows) {
            const FLOAT metres = row.distance(b1, l1, b2, l2);
            add_child(add_child(method, row.datum), text(metres));
        }
    }

    QTreeWidgetItem *bearing = add_root(tv1, "Initial bearing");
    for (const Bearing &row : bearings) {
        const FLOAT degrees = row.bearing(b1, l1, b2, l2);
        add_child(bearing, row.prefix + angle(degrees));
    }

    // Point 1 projected, and its plane coordinates projected back.
    QTreeWidgetItem *gauss_kruger = add_root(tv1, "Gauss-Kruger");
    const FLOAT x = gauss_kruger_x(b1, l1);
    const FLOAT y = gauss_kruger_y(b1, l1);
    const FLOAT b = gauss_kruger_latitude(x, y);
    const FLOAT l = gauss_kruger_longitude(x, y);
    add_child(gauss_kruger, "X=" + text(x));
    add_child(gauss_kruger, "Y=" + text(y));
    add_child(gauss_kruger, "B=" + fix4(b));
    add_child(gauss_kruger, "L=" + fix4(l));

    add_components(add_root(tv1, "Recalculate"), transformations, geodetic_labels, b1, l1);
    add_components(add_root(tv1, "Spatial coo"), spatial, spatial_labels, b1, l1);
}

void TForm1::btn2Click() {
    lst1->clear();
    const FLOAT b1 = se5->value();
    const FLOAT l1 = se6->value();
    const FLOAT distance = se7->value();
    const FLOAT azimuth = se8->value();
    const FLOAT b2 = calc_vincent_reverse_latitude(b1, l1, azimuth, distance, wgs84);
    const FLOAT l2 = calc_vincent_reverse_longitude(b1, l1, azimuth, distance, wgs84);
    const FLOAT azimuth2 = calc_vincent_reverse_azimuth(b1, l1, azimuth, distance, wgs84);
    lst1->addItems({
        "Latitude: " + angle(b2),
        "Longitude: " + angle(l2),
        "Initial azimuth: " + angle(azimuth),
        "Reverse azimuth: " + angle(azimuth2),
    });
}
