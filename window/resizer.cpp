#include "resizer.h"

#include <QAbstractScrollArea>
#include <QWidget>
#include <algorithm>

namespace {
// The smallest margin the centred row of fixed controls keeps to the window's sides, and the
// least height left to the pane.
constexpr int minimumMargin = 12;
constexpr int minimumPaneHeight = 60;
} // namespace

void Resizer::start(QWidget* window)
{
    window_ = window;
    designed_ = window->size();
    controls_.clear();
    int fixedLeft = designed_.width();
    int paneShrink = designed_.height();
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const bool stretches = qobject_cast<QAbstractScrollArea*>(child) != nullptr;
        controls_.append({ child, child->geometry(), stretches });
        if (stretches)
            paneShrink = std::min(paneShrink, child->height() - minimumPaneHeight);
        else
            fixedLeft = std::min(fixedLeft, child->x());
    }
    // The fixed row moves by half the change in width, so it may lose twice its margin.
    const int widthShrink = std::max(0, 2 * (fixedLeft - minimumMargin));
    window->setMinimumSize(
        designed_.width() - widthShrink, designed_.height() - std::max(0, paneShrink));
}

void Resizer::relayout()
{
    if (!window_)
        return;
    const int dx = window_->width() - designed_.width();
    const int dy = window_->height() - designed_.height();
    for (const Placed& placed : controls_) {
        if (placed.stretches)
            placed.control->setGeometry(placed.designed.adjusted(0, 0, dx, dy));
        else
            placed.control->move(placed.designed.topLeft() + QPoint(dx / 2, dy));
    }
}
