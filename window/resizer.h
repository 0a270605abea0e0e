#pragma once

// Keeps a window's controls in step with its size: the scrolling pane takes all the width and
// the height the other controls leave; the other controls keep their size, stay below the
// pane and move as one block, centred across the width. Below a minimum size the window does
// not shrink, so that every control stays whole and visible.

#include <QList>
#include <QRect>
#include <QSize>

class QWidget;

class Resizer {
public:
    // Notes the window's size and its controls' places as designed.
    void start(QWidget* window);

    // Places the controls for the window's present size.
    void relayout();

private:
    struct Placed {
        QWidget* control;
        QRect designed;
        bool stretches;
    };

    QWidget* window_ = nullptr;
    QSize designed_;
    QList<Placed> controls_;
};
