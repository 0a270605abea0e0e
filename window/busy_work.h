#pragma once

// Long work on the window's one thread, in slices. Between slices the window repaints and
// follows its size; after about half a second a progress dialog shows how far the work is
// and offers "Abbrechen". From the first slice on, the window takes no other input: clicks,
// keys and drops are dropped until the work ends; closing it cancels the work first.

#include "zeilwerk/session.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

class BusyWork : public QObject, public zeilwerk::Progress {
public:
    BusyWork(QWidget* window, QString label);
    ~BusyWork() override;

    // Lets the window answer now and then; false once the work is to end.
    bool carryOn(double done) override;

    // Ends the work at its next slice, as "Abbrechen" does.
    void cancel() { cancelled_ = true; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void begin();

    QWidget* window_;
    QString label_;
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer sinceEvents_;
    bool cancelled_ = false;
};
