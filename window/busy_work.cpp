#include "busy_work.h"

#include "plain_text.h"
#include "window_texts.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressDialog>

namespace {
// How long the dialog waits before it shows itself, and how often the window answers.
constexpr int quietMilliseconds = 500;
constexpr int answerEveryMilliseconds = 20;
constexpr int steps = 1000;

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}
} // namespace

BusyWork::BusyWork(QWidget* window, QString label)
    : window_(window)
    , label_(std::move(label))
{ }

BusyWork::~BusyWork()
{
    if (dialog_)
        qApp->removeEventFilter(this);
}

// At the first slice: the work has begun (the name prompt, if any, is closed).
void BusyWork::begin()
{
    dialog_ = std::make_unique<QProgressDialog>(
        QString(), text::cancelCaption.toString(), 0, steps, window_);
    auto* label = new QLabel(dialog_.get());
    showPlainText(*label, label_);
    label->setWordWrap(true);
    dialog_->setLabel(label);
    dialog_->setWindowTitle(text::applicationTitle.toString());
    // Not modal: the filter below keeps input from the window, and Qt would drop a close of
    // a window that a modal dialog blocks, where closing the window must mean "Abbrechen".
    dialog_->setWindowModality(Qt::NonModal);
    dialog_->setAutoClose(false);
    dialog_->setAutoReset(false);
    dialog_->setMinimumDuration(quietMilliseconds);
    qApp->installEventFilter(this);
    sinceEvents_.start();
}

bool BusyWork::carryOn(double done)
{
    if (!dialog_) {
        begin();
    } else if (sinceEvents_.elapsed() < answerEveryMilliseconds) {
        return !cancelled_;
    }
    // setValue shows the dialog once the work has taken long enough.
    dialog_->setValue(static_cast<int>(done * steps));
    QCoreApplication::processEvents();
    sinceEvents_.restart();
    cancelled_ = cancelled_ || dialog_->wasCanceled();
    return !cancelled_;
}

bool BusyWork::eventFilter(QObject* watched, QEvent* event)
{
    if (!isUserInput(event->type()) || !watched->isWidgetType())
        return false;
    // The progress dialog and its button take input; nothing else does.
    for (const QObject* object = watched; object; object = object->parent()) {
        if (object == dialog_.get())
            return false;
    }
    return true;
}
