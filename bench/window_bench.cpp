// The window's side of the benchmark, run by zeilwerk_bench in a process of its own on the
// offscreen platform:
//
//   zeilwerk_window_bench INPUT
//
// converts INPUT as the window does, puts the text on the clipboard and reads it back as a
// pasting program would, and prints one line: the conversion's seconds, the output's size,
// the memory above the idle size after each of those steps (bytes), and the longest time in
// milliseconds that the window did not get to answer during the conversion and the copy.
#include "dialogs.h"
#include "form1.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace {

struct Answers : Dialogs {
    QString input;
    QString openFile(QWidget*, const OpenFileRequest&) override { return input; }
    TextAnswer askText(QWidget*, const TextRequest&) override
    {
        return { QStringLiteral("Bench"), { false, false } };
    }
    Answer ask(QWidget*, const Question&) override { return Answer::first; }
    void showError(QWidget*, const QString&, const QString& message) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(message));
        std::exit(1);
    }
};

long residentBytes()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The longest gap between two ticks of a timer that wants to run every few milliseconds.
class Answering {
public:
    Answering()
    {
        QObject::connect(&ticks_, &QTimer::timeout,
            [this] { longest_ = std::max(longest_, sinceTick_.restart()); });
        ticks_.start(5);
    }
    void restart()
    {
        longest_ = 0;
        sinceTick_.start();
    }
    qint64 longestMilliseconds() const { return std::max(longest_, sinceTick_.elapsed()); }

private:
    QTimer ticks_;
    QElapsedTimer sinceTick_;
    qint64 longest_ = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QApplication app(argc, argv);
    Answers answers;
    answers.input = QString::fromLocal8Bit(argv[1]);
    Form1 form(answers);
    form.show();
    QApplication::processEvents();
    Answering answering;
    const long idle = residentBytes();

    answering.restart();
    QElapsedTimer converting;
    converting.start();
    form.findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    const double seconds = static_cast<double>(converting.nsecsElapsed()) / 1e9;
    const qint64 convertGap = answering.longestMilliseconds();
    const long afterConverting = residentBytes() - idle;

    answering.restart();
    form.findChild<QPushButton*>(QStringLiteral("Command2"))->click();
    const qint64 copyGap = answering.longestMilliseconds();
    const long afterCopying = residentBytes() - idle;

    // What a pasting program is served: the clipboard's bytes.
    const QByteArray pasted
        = QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain"));
    const long whilePasting = residentBytes() - idle;
    if (pasted.size() < static_cast<qsizetype>(form.Inhalt().size()))
        return 1;

    std::printf("%f %zu %ld %ld %ld %lld %lld\n", seconds, form.Inhalt().size(), afterConverting,
        afterCopying, whilePasting, static_cast<long long>(convertGap),
        static_cast<long long>(copyGap));
    return 0;
}
