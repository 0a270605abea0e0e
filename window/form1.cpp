#include "form1.h"

#include "busy_work.h"
#include "fixed_font.h"
#include "held_text.h"
#include "reading_question.h"
#include "window_messages.h"
#include "window_texts.h"
#include "zeilwerk/messages.h"
#include "zeilwerk/procedure_name.h"
#include "zeilwerk/procedure_text.h"
#include "zeilwerk/session.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <new>

namespace {
// How long a window just shown waits at most for the system to put it on the screen.
constexpr int longestWaitForScreen = 2000;

// Runs `then` once, at the window's first exposure or when done() is called first.
class ExposureWait : public QObject {
public:
    ExposureWait(QWindow* window, std::function<void()> then)
        : QObject(window)
        , then_(std::move(then))
    {
        window->installEventFilter(this);
    }
    void done()
    {
        if (finished_)
            return;
        finished_ = true;
        deleteLater();
        // After the exposure has been handled, from the event loop.
        QTimer::singleShot(0, parent(), then_);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed())
            done();
        return false;
    }

private:
    std::function<void()> then_;
    bool finished_ = false;
};

constexpr std::size_t editorLineLength = zeilwerk::ProcedureWriter::editorLineLength;
// The largest procedure, for "Große Texte in Teile gliedern": VBA refuses one whose compiled
// code exceeds 64 KB, which cannot be known from the text; half of that is kept in hand.
constexpr std::size_t procedureSize = 32768;

// The system's code page where the procedure can be written in it; ASCII on a system with
// another (a double-byte page, UTF-8), which every code page reads alike.
const zeilwerk::CodePage& procedurePageFor(int systemCodePage)
{
    const zeilwerk::CodePage* page = zeilwerk::CodePage::numbered(systemCodePage);
    return page ? *page : zeilwerk::CodePage::ascii();
}

std::string cannotConvert(const QString& shownFile)
{
    return zeilwerk::fill(text::message::cannotConvert, { shownFile.toStdString() });
}

// Places as designed, in pixels at 96 dots per inch (15 twips to a pixel).
constexpr QSize designedSize(421, 293);
constexpr QRect text1Place(0, 7, 421, 246);
constexpr QRect command1Place(70, 259, 78, 29);
constexpr QRect command2Place(175, 259, 78, 29);
constexpr QRect command3Place(280, 259, 78, 29);

QPushButton* button(QWidget* window, const char* name, QStringView caption, QRect place)
{
    auto* b = new QPushButton(caption.toString(), window);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(place);
    return b;
}

// The root folder of the drive that holds the program ("C:\" on Windows, "/" elsewhere).
QString programDriveRoot()
{
    QDir folder(QCoreApplication::applicationDirPath());
    while (!folder.isRoot() && folder.cdUp()) { }
    return QDir::toNativeSeparators(folder.absolutePath());
}
} // namespace

Form1::Form1(Dialogs& dialogs, int systemCodePage, QWidget* parent)
    : QWidget(parent)
    , dialogs_(dialogs)
    , CommonDialog1(dialogs, this, text::fileDialogTitle.toString())
    , procedurePage_(procedurePageFor(systemCodePage))
    , inputPage_(procedurePage_.defaultInput())
{
    setWindowTitle(text::windowTitle.toString());
    resize(designedSize);

    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(text1Place);
    Text1->setReadOnly(true);
    Text1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setFont(fixedWidthFont());

    Command1 = button(this, "Command1", text::command1Caption, command1Place);
    Command2 = button(this, "Command2", text::command2Caption, command2Place);
    Command3 = button(this, "Command3", text::command3Caption, command3Place);
    connect(Command1, &QPushButton::clicked, this, &Form1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &Form1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);

    setAcceptDrops(true);
    Form_Load();
}

Form1::~Form1() = default;

std::string_view Form1::Inhalt() const
{
    return Inhalt_.view();
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Closing during long work means "Abbrechen" first; the window closes when it has ended.
    if (busy_) {
        busy_->cancel();
        closeWhenDone_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void Form1::Form_Load()
{
    ctrlResize1.start(this);
}

void Form1::Form_Resize()
{
    ctrlResize1.relayout();
}

void Form1::Command1_Click()
{
    if (busy_)
        return;
    CommonDialog1.Filter = text::fileFilter.toString();
    CommonDialog1.Flags = CommonDialog::cdlOFNHideReadOnly | CommonDialog::cdlOFNFileMustExist;
    CommonDialog1.InitDir = programDriveRoot();
    if (!CommonDialog1.ShowOpen())
        return;
    FileinString(QDir::toNativeSeparators(CommonDialog1.FileName).toStdU16String());
}

// Asks for the procedure's name until one with more than blanks is given, then how the file
// is to be read where that is a question, then converts it. Inhalt and the pane change only
// when the conversion succeeds.
void Form1::FileinString(const std::filesystem::path& Datei)
{
    const QString shownFile = QString::fromStdString(zeilwerk::pathText(Datei));
    // The file is opened once, and a file that cannot be converted is said before the name
    // is asked for.
    std::optional<zeilwerk::Session> session;
    try {
        session.emplace(zeilwerk::Session::file(Datei));
    } catch (const zeilwerk::ConversionError& error) {
        showError(error.what());
        return;
    }
    const std::string name = askName();
    zeilwerk::ConversionOptions options;
    options.maxLineLength = splitLines_ ? editorLineLength : 0;
    options.maxProcedureSize = inParts_ ? procedureSize : 0;
    options.codePage = &procedurePage_;
    options.inputPage = &inputPage_;
    if (const std::optional<zeilwerk::Encoding> encoding = chooseEncoding(*session, shownFile))
        options.encoding = *encoding;
    else
        return closeIfAsked();
    longWork(text::converting.arg(shownFile), cannotConvert(shownFile), [&](BusyWork& busy) {
        zeilwerk::HeldText text = session->convertToHeld(name, options, &busy);
        Text1->setPlainText(displayForm(text.view(), procedurePage_));
        Inhalt_ = std::move(text);
    });
    closeIfAsked();
}

// A file that begins with the byte order mark is UTF-8; one that is valid UTF-8 with a byte
// above 7F may be either, and the user is asked; any other is in inputPage_. None where the
// look at the file failed or was cancelled, or the question was.
std::optional<zeilwerk::Encoding> Form1::chooseEncoding(
    zeilwerk::Session& session, const QString& shownFile)
{
    zeilwerk::EncodingCheck check;
    if (!longWork(text::checking.arg(shownFile), cannotConvert(shownFile),
            [&](BusyWork& busy) { check = session.lookAtEncoding(&busy).value_or(check); }))
        return std::nullopt;
    if (check.byteOrderMark())
        return zeilwerk::Encoding::utf8;
    if (!check.utf8())
        return zeilwerk::Encoding::codePage;
    switch (dialogs_.ask(this,
        { text::applicationTitle.toString(), readingQuestion(shownFile, check.sample(), inputPage_),
            text::readAsUtf8.toString(), readAsCodePage(inputPage_),
            text::cancelCaption.toString() })) {
    case Answer::first:
        return zeilwerk::Encoding::utf8;
    case Answer::second:
        return zeilwerk::Encoding::codePage;
    case Answer::cancel:
        break;
    }
    return std::nullopt;
}

// Runs `work` behind the progress dialog, the window taking no input meanwhile; a failure is
// said once it takes input again: a ConversionError as it says itself, anything else (memory
// running out) as `otherFailure`. False when the work failed or was cancelled.
bool Form1::longWork(
    const QString& label, std::string_view otherFailure, const std::function<void(BusyWork&)>& work)
{
    std::string failure;
    bool done = false;
    {
        BusyWork busy(this, label);
        busy_ = &busy;
        try {
            work(busy);
            done = true;
        } catch (const zeilwerk::Cancelled&) {
            // Ended by the user: nothing changed, nothing to say.
        } catch (const zeilwerk::ConversionError& error) {
            failure = error.what();
        } catch (const std::exception&) {
            failure = otherFailure;
        }
        busy_ = nullptr;
    }
    if (!failure.empty())
        showError(failure);
    return done;
}

std::string Form1::askName()
{
    const zeilwerk::CodePage& page = procedurePage_;
    while (true) {
        const TextAnswer answer = dialogs_.askText(this,
            { text::applicationTitle.toString(), text::namePrompt.toString(),
                { { text::splitLinesCaption.toString().arg(editorLineLength), splitLines_ },
                    { text::partsCaption.toString(), inParts_ } } });
        splitLines_ = answer.checked.value(0);
        inParts_ = answer.checked.value(1);
        const std::string typed = answer.text.toStdString(); // UTF-8
        // A blank name is asked for again; nothing of a name is changed silently.
        if (const zeilwerk::NameCheck check = zeilwerk::checkTypedName(typed, page)) {
            if (check.problem != zeilwerk::NameCheck::Problem::blank)
                showError(check.message);
            continue;
        }
        const std::string name = zeilwerk::procedureName(typed, page);
        // With lines kept short, the header lines must fit, a part's too.
        using zeilwerk::ProcedureWriter;
        const bool headerFits = ProcedureWriter::headerFits(name, editorLineLength);
        const bool partLinesFit
            = !inParts_ || ProcedureWriter::partLinesFit(name, procedureSize, editorLineLength);
        if (splitLines_ && !(headerFits && partLinesFit)) {
            showError(zeilwerk::fill(headerFits ? zeilwerk::message::nameTooLongForPartLines
                                                : zeilwerk::message::nameTooLongForLines,
                          { std::to_string(editorLineLength) })
                + std::string(text::message::shorterNameOrLongLines));
            continue;
        }
        return name;
    }
}

void Form1::Command2_Click()
{
    if (busy_)
        return;
    // The whole text is made first, as UTF-8 that the clipboard hands out unchanged: if that
    // fails or is cancelled, the clipboard keeps what it held.
    QByteArray utf8;
    const bool made = longWork(
        text::copying.toString(), text::message::tooLargeForClipboard, [&](BusyWork& busy) {
            utf8 = heldToUtf8(
                Inhalt(), procedurePage_, [&](double done) { return busy.carryOn(done); });
            Inhalt_.releasePages(); // the clipboard's copy is the one in use now
        });
    if (made) {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("text/plain"), utf8);
        QGuiApplication::clipboard()->setMimeData(data);
    }
    closeIfAsked();
}

void Form1::openLater(const std::filesystem::path& path)
{
    // From the event loop: a drop handler must return before a modal prompt opens, or the
    // program the file came from waits for it. A window just shown waits until the system
    // has put it on the screen, so that the prompt opens over it, not in a corner.
    QTimer::singleShot(0, this, [this, path] {
        whenOnScreen([this, path] {
            if (!busy_)
                FileinString(path);
        });
    });
}

void Form1::whenOnScreen(const std::function<void()>& then)
{
    QWindow* window = windowHandle();
    if (!isVisible() || !window || window->isExposed())
        return then();
    // Once: at the first exposure, or after a while when none comes (a window started
    // minimized), so that the file is never left waiting.
    auto* waiting = new ExposureWait(window, then);
    QTimer::singleShot(longestWaitForScreen, waiting, &ExposureWait::done);
}

// The one local file that a drop brings, or "" when it brings anything else (several
// files, a folder, text, a remote address) or the window is busy.
QString Form1::droppedFile(const QDropEvent* event) const
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (busy_ || urls.size() != 1 || !urls.constFirst().isLocalFile())
        return {};
    const QFileInfo file(urls.constFirst().toLocalFile());
    return file.isDir() ? QString() : file.absoluteFilePath();
}

void Form1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFile(event).isEmpty())
        event->acceptProposedAction();
}

void Form1::dragMoveEvent(QDragMoveEvent* event)
{
    if (!droppedFile(event).isEmpty())
        event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event)
{
    const QString file = droppedFile(event);
    if (file.isEmpty())
        return;
    event->acceptProposedAction();
    openLater(file.toStdU16String());
}

void Form1::closeIfAsked()
{
    if (closeWhenDone_)
        close();
}

void Form1::Command3_Click()
{
    close();
}

void Form1::showError(std::string_view message)
{
    dialogs_.showError(this, text::applicationTitle.toString(),
        QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size())));
}
