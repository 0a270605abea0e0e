#include "resizer.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <numeric>

namespace {
// The least height left to the pane.
constexpr int minimumPaneHeight = 60;

// A button's designed size, made larger where its caption needs more (a larger font): the
// caption with the style's margin and frame around it. The style's own idea of a button's
// least width is not asked, since the designed size is smaller than some styles' minimum.
QSize sizeForCaption(QWidget* control, QSize designed)
{
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button)
        return designed;
    const QStyle* style = button->style();
    const int around = style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
        + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    const QSize caption = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    return designed.expandedTo(caption + QSize(around, around));
}
} // namespace

void Resizer::start(QWidget* window)
{
    window_ = window;
    const QRect area = window->rect();
    QWidget* pane = nullptr;
    QList<QWidget*> row;
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<QAbstractScrollArea*>(child))
            pane = child;
        else
            row.append(child);
    }
    if (!pane || row.isEmpty())
        return;
    std::sort(row.begin(), row.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    const QRect paneAt = pane->geometry();
    const QRect rowAt = std::accumulate(row.begin(), row.end(), QRect(),
        [](const QRect& united, QWidget* control) { return united | control->geometry(); });

    // The pane from its top to the row, the row down to the bottom edge.
    layout_ = new QVBoxLayout(window);
    layout_->setContentsMargins(
        paneAt.left(), paneAt.top(), area.right() - paneAt.right(), area.bottom() - rowAt.bottom());
    layout_->setSpacing(rowAt.top() - paneAt.bottom() - 1);
    pane->setMinimumHeight(minimumPaneHeight);
    layout_->addWidget(pane, 1);

    // The row keeps its designed gaps and centres in the width; where it stood off centre,
    // a fixed space keeps it so.
    auto* line = new QHBoxLayout;
    line->setSpacing(0);
    const int offCentre = (rowAt.left() - paneAt.left()) - (paneAt.right() - rowAt.right());
    if (offCentre > 0)
        line->addSpacing(offCentre);
    line->addStretch(1);
    int right = rowAt.left();
    for (QWidget* control : row) {
        if (control != row.first())
            line->addSpacing(control->x() - right);
        right = control->geometry().right() + 1;
        control->setFixedSize(sizeForCaption(control, control->size()));
        line->addWidget(control, 0, Qt::AlignTop);
    }
    line->addStretch(1);
    if (offCentre < 0)
        line->addSpacing(-offCentre);
    layout_->addLayout(line);
    layout_->activate();
}

void Resizer::relayout()
{
    if (layout_)
        layout_->setGeometry(window_->rect());
}
