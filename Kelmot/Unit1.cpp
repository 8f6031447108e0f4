#include "Kelmot/Unit1.h"

#include "Kelmot/report_text.h"
#include "orvand.h"

#include <QAction>
#include <QClipboard>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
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

// Why a result is NaN. The inputs are finite numbers (the editors hold no
// other), so the library's NaN comes from an iteration that did not settle.
constexpr const char *antipodal = "no convergence: nearly antipodal points";
constexpr const char *too_long = "no convergence: distance too long (beyond about 1e14 m)";
constexpr const char *no_value = "no value: the method gives no number for these points";

struct DistanceGroup {
    const char *method;
    std::vector<Distance> rows;
    const char *nan_reason = no_value;
};

// Distances in metres, by method and datum.
const DistanceGroup distance_groups[] = {
    {"Cosinus theorem",
     {{{"SK42", geo_distance_sk42},
       {"PZ90", geo_distance_PZ90},
       {"WGS84", geo_distance_WGS84},
       {"SK95", geo_distance_SK95}}}},
    {"Gaversinus",
     {{{"SK42", calc_distance_gaversinus_SK42},
       {"PZ90", calc_distance_gaversinus_PZ90},
       {"WGS84", calc_distance_gaversinus_WGS84},
       {"SK95", calc_distance_gaversinus_SK95}}}},
    {"Gaversinus (for large distance)",
     {{{"SK42", calc_distance_gaversinus_large_SK42},
       {"PZ90", calc_distance_gaversinus_large_PZ90},
       {"WGS84", calc_distance_gaversinus_large_WGS84},
       {"SK95", calc_distance_gaversinus_large_SK95}}}},
    {"Vincenty~s inverse formulae",
     {{{"SK42",
        [](FLOAT b1, FLOAT l1, FLOAT b2, FLOAT l2) { return calc_vincent_distance(b1, l1, b2, l2, krassovsky); }},
       {"WGS84", [](FLOAT b1, FLOAT l1, FLOAT b2, FLOAT l2) { return calc_vincent_distance(b1, l1, b2, l2, wgs84); }}}},
     antipodal},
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

// The explanation of a NaN result, for the tooltip of its row; empty for a
// number.
QString why(FLOAT value, const char *nan_reason = no_value) {
    return std::isnan(value) ? QString(nan_reason) : QString();
}

// A row that shows a value: its text, and where the value is NaN, why.
void add_result(QTreeWidgetItem *parent, const QString &text, FLOAT value, const char *nan_reason = no_value) {
    add_child(parent, text)->setToolTip(0, why(value, nan_reason));
}

QTreeWidgetItem *add_root(QTreeWidget *tree, const QString &caption) {
    auto *item = new QTreeWidgetItem(QStringList{caption});
    tree->addTopLevelItem(item);
    return item;
}

// One item per entry, each with the three components of point 1 at height
// 0 as children, in four decimals.
template <std::size_t N>
void add_components(QTreeWidgetItem *parent, const Components (&table)[N], const std::array<const char *, 3> &labels,
                    FLOAT b1, FLOAT l1) {
    for (const Components &entry : table) {
        QTreeWidgetItem *item = add_child(parent, entry.caption);
        for (std::size_t i = 0; i < 3; ++i) {
            const FLOAT value = entry.component[i](b1, l1, 0);
            add_result(item, labels[i] + fix4(value), value);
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
    const char *description;  // what it calculates, for screen readers
};

// Two rows of "label, editor, label, editor", the button right of the top
// row; extra width goes to the right of the button. Each label is its
// editor's buddy and gives it its accessible name, so a screen reader
// announces the caption; Return or Enter in an editor presses the button.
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
        editors[i].widget->setAccessibleName(labels[i].caption);
        labels[i].widget->setBuddy(editors[i].widget);
        grid->addWidget(editors[i].widget, row, column + 1);
    }
    button.widget = new QPushButton("Calculate", group);
    button.widget->setObjectName(button.name);
    button.widget->setMinimumWidth(75);
    button.widget->setAccessibleName("Calculate");
    button.widget->setAccessibleDescription(button.description);
    grid->addWidget(button.widget, 0, 4);
    grid->setColumnStretch(5, 1);
    for (const EditorSlot &editor : editors)
        QObject::connect(editor.widget, &FloatSpinEdit::returnPressed, button.widget, &QPushButton::click);
}

// A view whose preferred height is the designed one: at the designed window
// size the layout gives it exactly that, and shares out only what is beyond.
template <class View>
class DesignedHeight : public View {
public:
    DesignedHeight(int height, QWidget *parent) : View(parent), height_(height) {}
    QSize sizeHint() const override { return {View::sizeHint().width(), height_}; }

private:
    int height_;
};

// The height a view needs to show the given number of rows of text, measured
// on a row briefly put into its (still empty) model, as the style draws it.
int rows_height(QAbstractItemView *view, int rows) {
    QAbstractItemModel *model = view->model();
    model->insertRow(0);
    model->setData(model->index(0, 0), QStringLiteral("0"));
    const int row = view->sizeHintForRow(0);
    model->removeRow(0);
    return rows * row + 2 * view->frameWidth();
}

// A leaf of the tree as a row of text: the captions above it, then its own
// text, separated by tabs.
QString tree_row(const QTreeWidgetItem *leaf) {
    QStringList cells;
    for (const QTreeWidgetItem *item = leaf; item; item = item->parent()) cells.prepend(item->text(0));
    return cells.join(QLatin1Char('\t'));
}

// What Copy takes from the tree: every leaf that is selected or lies below a
// selected item, in the tree's order; every leaf when nothing is selected.
QString tree_rows(QTreeWidget *tree) {
    const bool all = tree->selectedItems().isEmpty();
    QString rows;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->childCount() > 0) continue;
        bool chosen = all;
        for (const QTreeWidgetItem *item = *it; item && !chosen; item = item->parent()) chosen = item->isSelected();
        if (chosen) rows += tree_row(*it) + QLatin1Char('\n');
    }
    return rows;
}

// What Copy takes from the list: the selected lines, or all of them, each as
// its label and its value ("Latitude: 56.5" becomes "Latitude<tab>56.5").
QString list_rows(const QListWidget *list) {
    const bool all = list->selectedItems().isEmpty();
    QString rows;
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        if (!all && !item->isSelected()) continue;
        QString line = item->text();
        const int colon = line.indexOf(QLatin1String(": "));
        if (colon >= 0) line = line.left(colon) + QLatin1Char('\t') + line.mid(colon + 2);
        rows += line + QLatin1Char('\n');
    }
    return rows;
}

// Ctrl+C (the platform's Copy keys) and a "Copy" entry in the context menu of
// a view put its rows on the clipboard as tab-separated text.
void add_copy(QAbstractItemView *view, std::function<QString()> rows) {
    auto *copy = new QAction("Copy", view);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    QObject::connect(copy, &QAction::triggered, view,
                     [rows = std::move(rows)] { QGuiApplication::clipboard()->setText(rows()); });
    view->addAction(copy);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

// The window's inside and the tree's height as designed.
constexpr QSize designed_size(498, 629);
constexpr int designed_tree_height = 232;

}  // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent) {
    setObjectName("Form1");
    setWindowTitle("Form1");

    // The controls live on a page inside a scroll area: a window made
    // smaller than the page's minimum (by a window manager that ignores it,
    // or by none) shows scroll bars instead of overlapping widgets.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName("scroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *page = new QWidget;
    page->setObjectName("page");

    pnl1 = new QFrame(page);
    pnl1->setObjectName("pnl1");
    pnl1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    input_group(pnl1,
                {{{lblB1, "lblB1", "B1"}, {lblL1, "lblL1", "L1"}, {lblB2, "lblB2", "B2"}, {lblL2, "lblL2", "L2"}}},
                {{{se1, "se1"}, {se2, "se2"}, {se3, "se3"}, {se4, "se4"}}},
                {btn1, "btn1", "Distances, bearings, projection, datums and geocentric coordinates of the points"});

    tv1 = new DesignedHeight<QTreeWidget>(designed_tree_height, page);
    tv1->setObjectName("tv1");
    tv1->setHeaderHidden(true);
    tv1->setIndentation(19);
    tv1->setAccessibleName("Results");

    pnl2 = new QWidget(page);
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
                {{{se5, "se5"}, {se6, "se6"}, {se7, "se7"}, {se8, "se8"}}},
                {btn2, "btn2", "End point and reverse azimuth of the geodesic"});

    // The list has what the window's designed height leaves below the lower
    // group.
    lst1 = new DesignedHeight<QListWidget>(
        designed_size.height() - pnl1->sizeHint().height() - designed_tree_height - pnl2->sizeHint().height(), page);
    lst1->setObjectName("lst1");
    lst1->setAccessibleName("Calculated point");

    // Any finite number is calculated, but one that is no place on Earth is
    // marked so that a mistyped value does not pass for a real answer.
    const QString latitude_tip =
        "Out of range: a latitude lies between -90 and 90 degrees, so this is no place on "
        "Earth. It is still calculated as typed.";
    for (FloatSpinEdit *latitude : {se1, se3, se5}) latitude->setExpectedRange(-90, 90, latitude_tip);
    // The angles also take degrees, minutes and seconds as documents write
    // them (55°45'20,5" С.Ш.), read as the orvand tool reads its files.
    for (FloatSpinEdit *latitude : {se1, se3, se5}) latitude->setAngle(orvand::text::Quantity::latitude);
    for (FloatSpinEdit *longitude : {se2, se4, se6}) longitude->setAngle(orvand::text::Quantity::longitude);
    se8->setAngle(orvand::text::Quantity::azimuth);
    se7->setExpectedRange(0, std::numeric_limits<FLOAT>::infinity(),
                          "Out of range: a negative distance runs the line backwards from the start point. It is "
                          "still calculated as typed.");

    add_copy(tv1, [this] { return tree_rows(tv1); });
    add_copy(lst1, [this] { return list_rows(lst1); });

    // Extra height goes to the tree, which has up to 80 rows when expanded;
    // the inputs keep theirs and the list its designed height. Made smaller,
    // the tree and the list give way down to five rows and four lines.
    pnl1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    pnl2->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    tv1->setMinimumHeight(rows_height(tv1, 5));
    lst1->setMinimumHeight(rows_height(lst1, 4));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(pnl1);
    column->addWidget(tv1, 1);
    column->addWidget(pnl2);
    column->addWidget(lst1);
    scroll->setWidget(page);
    auto *window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 0);
    window->addWidget(scroll);
    // A window manager that honours it stops the window at the page's minimum.
    setMinimumSize(page->minimumSizeHint());

    // The tree first, then the upper inputs (button before the editors),
    // the lower inputs, the list.
    QWidget *const order[] = {tv1, btn1, se1, se2, se3, se4, se5, se6, se7, se8, btn2, lst1};
    for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

    connect(btn1, &QPushButton::clicked, this, &TForm1::btn1Click);
    connect(btn2, &QPushButton::clicked, this, &TForm1::btn2Click);
    resize(designed_size);
}

bool TForm1::numbers_in(std::initializer_list<FloatSpinEdit *> editors) {
    QStringList empty;
    FloatSpinEdit *first = nullptr;
    for (FloatSpinEdit *editor : editors) {
        if (editor->value()) continue;
        empty << QString("\u201C%1\u201D").arg(editor->accessibleName());
        if (!first) first = editor;
    }
    if (!first) return true;
    const bool one = empty.size() == 1;
    auto *message = new QMessageBox(QMessageBox::Warning, "Calculate",
                                    QString("Not calculated: %1 %2 no number.\nType a number into the marked %3 "
                                            "and press Calculate again.")
                                        .arg(empty.join(", "), one ? "holds" : "hold", one ? "field" : "fields"),
                                    QMessageBox::Ok, this);
    message->setAttribute(Qt::WA_DeleteOnClose);
    connect(message, &QDialog::finished, first, [first] { first->setFocus(); });
    message->open();
    return false;
}

void TForm1::btn1Click() {
    if (!numbers_in({se1, se2, se3, se4})) return;
    tv1->clear();
    const FLOAT b1 = *se1->value();
    const FLOAT l1 = *se2->value();
    const FLOAT b2 = *se3->value();
    const FLOAT l2 = *se4->value();

    QTreeWidgetItem *distance = add_root(tv1, "Distance");
    for (const DistanceGroup &group : distance_groups) {
        QTreeWidgetItem *method = add_child(distance, group.method);
        for (const Distance &row : group.rows) {
            const FLOAT metres = row.distance(b1, l1, b2, l2);
            add_result(add_child(method, row.datum), text(metres), metres, group.nan_reason);
        }
    }

    QTreeWidgetItem *bearing = add_root(tv1, "Initial bearing");
    for (const Bearing &row : bearings) {
        const FLOAT degrees = row.bearing(b1, l1, b2, l2);
        add_result(bearing, row.prefix + angle(degrees), degrees);
    }

    // Point 1 projected, and its plane coordinates projected back.
    QTreeWidgetItem *gauss_kruger = add_root(tv1, "Gauss-Kruger");
    const FLOAT x = gauss_kruger_x(b1, l1);
    const FLOAT y = gauss_kruger_y(b1, l1);
    const FLOAT b = gauss_kruger_latitude(x, y);
    const FLOAT l = gauss_kruger_longitude(x, y);
    add_result(gauss_kruger, "X=" + text(x), x);
    add_result(gauss_kruger, "Y=" + text(y), y);
    add_result(gauss_kruger, "B=" + fix4(b), b);
    add_result(gauss_kruger, "L=" + fix4(l), l);

    add_components(add_root(tv1, "Recalculate"), transformations, geodetic_labels, b1, l1);
    add_components(add_root(tv1, "Spatial coo"), spatial, spatial_labels, b1, l1);
}

void TForm1::btn2Click() {
    if (!numbers_in({se5, se6, se7, se8})) return;
    lst1->clear();
    const FLOAT b1 = *se5->value();
    const FLOAT l1 = *se6->value();
    const FLOAT distance = *se7->value();
    const FLOAT azimuth = *se8->value();
    const FLOAT b2 = calc_vincent_reverse_latitude(b1, l1, azimuth, distance, wgs84);
    const FLOAT l2 = calc_vincent_reverse_longitude(b1, l1, azimuth, distance, wgs84);
    const FLOAT azimuth2 = calc_vincent_reverse_azimuth(b1, l1, azimuth, distance, wgs84);
    const std::pair<QString, FLOAT> lines[] = {
        {"Latitude: ", b2},
        {"Longitude: ", l2},
        {"Initial azimuth: ", azimuth},
        {"Reverse azimuth: ", azimuth2},
    };
    for (const auto &[caption, value] : lines) {
        auto *item = new QListWidgetItem(caption + angle(value), lst1);
        item->setToolTip(why(value, too_long));
    }
}
