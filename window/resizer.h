#pragma once

// Keeps a window's controls in step with its size. start() reads the places the controls
// were designed at and builds Qt layouts that hold exactly those places at the designed
// size: the scrolling pane takes all the width and the height the other controls leave; the
// other controls keep their size, stay below the pane in one row and move as one block,
// centred across the width. The layouts also give the window its minimum size, at which
// every control stays whole and visible, and make a button wider where its caption needs it.

class QBoxLayout;
class QWidget;

class Resizer {
public:
    // Builds the layouts from the window's present size and its controls' places.
    void start(QWidget* window);

    // Places the controls for the window's present size.
    void relayout();

private:
    QWidget* window_ = nullptr;
    QBoxLayout* layout_ = nullptr;
};
