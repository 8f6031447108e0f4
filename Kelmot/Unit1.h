// The calculator's one window: two points in, every distance, bearing,
// projection, datum transformation and geocentric coordinate of the library
// out, in a tree; below it the direct geodesic problem into a list.
#pragma once

#include "Kelmot/spin_edit.h"

#include <QWidget>

#include <initializer_list>

class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    // The controls, from top to bottom, each with its name as objectName.
    // Two points: B1/L1 in se1/se2, B2/L2 in se3/se4, degrees.
    QFrame *pnl1;
    QLabel *lblB1;
    QLabel *lblL1;
    QLabel *lblB2;
    QLabel *lblL2;
    kelmot::FloatSpinEdit *se1;
    kelmot::FloatSpinEdit *se2;
    kelmot::FloatSpinEdit *se3;
    kelmot::FloatSpinEdit *se4;
    QPushButton *btn1;
    QTreeWidget *tv1;
    // The direct problem: start B1/L1 in se5/se6 (degrees), distance in se7
    // (metres), initial azimuth in se8 (degrees).
    QWidget *pnl2;
    QGroupBox *grp1;
    QLabel *lbl1;
    QLabel *lbl2;
    QLabel *lbl3;
    QLabel *lbl4;
    kelmot::FloatSpinEdit *se5;
    kelmot::FloatSpinEdit *se6;
    kelmot::FloatSpinEdit *se7;
    kelmot::FloatSpinEdit *se8;
    QPushButton *btn2;
    QListWidget *lst1;

public slots:
    // Rebuilds tv1 from the two points: five collapsed top-level items.
    // Refuses, naming the fields, while an editor of the group holds no number.
    void btn1Click();
    // Replaces the lines of lst1 with the end point and azimuths on WGS-84;
    // refuses like btn1Click.
    void btn2Click();

private:
    // True when every editor holds a number. Otherwise nothing is calculated:
    // a message names the empty fields and the first of them takes the focus.
    bool numbers_in(std::initializer_list<kelmot::FloatSpinEdit *> editors);
};
