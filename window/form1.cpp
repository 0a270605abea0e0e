#include "form1.h"

#include "fixed_font.h"
#include "held_text.h"
#include "window_texts.h"
#include "zeilwerk/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <new>

namespace {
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

class Form1::Prompt : public zeilwerk::NamePrompt {
public:
    Prompt(Dialogs& dialogs, QWidget* parent)
        : dialogs_(dialogs)
        , parent_(parent)
    { }
    std::string ask(std::string_view message) override
    {
        return toUtf8(dialogs_.askText(parent_, text::applicationTitle.toString(),
            QString::fromUtf8(message.data(), static_cast<qsizetype>(message.size()))));
    }

private:
    Dialogs& dialogs_;
    QWidget* parent_;
};

class Form1::Pane : public zeilwerk::TextPane {
public:
    explicit Pane(QPlainTextEdit* text)
        : text_(text)
    { }
    void show(std::string_view shown) override { text_->setPlainText(heldToQString(shown)); }

private:
    QPlainTextEdit* text_;
};

Form1::Form1(Dialogs& dialogs, QWidget* parent)
    : QWidget(parent)
    , dialogs_(dialogs)
    , CommonDialog1(dialogs, this, text::fileDialogTitle.toString())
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

    prompt_ = std::make_unique<Prompt>(dialogs_, this);
    pane_ = std::make_unique<Pane>(Text1);
    conversion_ = std::make_unique<zeilwerk::Conversion>(*prompt_, *pane_);

    Form_Load();
}

Form1::~Form1() = default;

const std::string& Form1::Inhalt() const
{
    return conversion_->Inhalt();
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
    CommonDialog1.Filter = text::fileFilter.toString();
    CommonDialog1.Flags = CommonDialog::cdlOFNHideReadOnly | CommonDialog::cdlOFNFileMustExist;
    CommonDialog1.InitDir = programDriveRoot();
    if (!CommonDialog1.ShowOpen())
        return;
    FileinString(CommonDialog1.FileName);
}

void Form1::FileinString(const QString& Datei)
{
    try {
        conversion_->FileinString(std::filesystem::path(Datei.toStdU16String()));
    } catch (const zeilwerk::ConversionError& error) {
        showError(error.what());
    } catch (const std::exception&) {
        showError(zeilwerk::fill(
            zeilwerk::message::cannotConvert, { QDir::toNativeSeparators(Datei).toStdString() }));
    }
}

void Form1::Command2_Click()
{
    // The whole text is made first: if that fails, the clipboard keeps what it held.
    std::unique_ptr<QMimeData> data;
    try {
        data = std::make_unique<QMimeData>();
        data->setText(heldToQString(Inhalt()));
    } catch (const std::bad_alloc&) {
        showError(zeilwerk::message::tooLargeForClipboard);
        return;
    }
    QGuiApplication::clipboard()->setMimeData(data.release());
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
