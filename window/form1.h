#pragma once

// The program's only window, "Quellfass": the pane with the last procedure text and the
// three commands. Its handlers carry the names of the control and the event.

#include "common_dialog.h"
#include "dialogs.h"
#include "resizer.h"
#include "zeilwerk/code_page.h"
#include "zeilwerk/encoding.h"
#include "zeilwerk/session.h"

#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class BusyWork;
class QPlainTextEdit;
class QPushButton;

class Form1 : public QWidget {
public:
    // `systemCodePage` is the code page the system reads 8-bit text in (GetACP() on
    // Windows): the procedure is written in it where it is a single-byte Windows page, and
    // files without UTF-8 are read in it; on any other, the procedure is pure ASCII and such
    // files are read as Windows-1252.
    explicit Form1(Dialogs& dialogs, int systemCodePage = zeilwerk::systemCodePage(),
        QWidget* parent = nullptr);
    ~Form1() override;

    // The whole last procedure text, as it goes to the clipboard.
    std::string_view Inhalt() const;

    // Converts `path` as if it had been chosen in the file dialog, once the event loop runs:
    // for a file named on the command line or dropped onto the window.
    void openLater(const std::filesystem::path& path);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void Form_Load();
    void Form_Resize();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void FileinString(const std::filesystem::path& Datei);
    std::string askName();
    std::optional<zeilwerk::Encoding> chooseEncoding(
        zeilwerk::Session& session, const QString& shownFile);
    bool longWork(const QString& label, std::string_view otherFailure,
        const std::function<void(BusyWork&)>& work);
    void whenOnScreen(const std::function<void()>& then);
    void showError(std::string_view message);
    void closeIfAsked();
    QString droppedFile(const QDropEvent* event) const;

    Dialogs& dialogs_;
    QPlainTextEdit* Text1;
    QPushButton* Command1;
    QPushButton* Command2;
    QPushButton* Command3;
    CommonDialog CommonDialog1;
    Resizer ctrlResize1;

    const zeilwerk::CodePage& procedurePage_; // the procedure text's code page
    const zeilwerk::CodePage& inputPage_; // that of files not read as UTF-8
    // The last procedure text (bytes of procedurePage_), held in its conversion file's pages.
    zeilwerk::HeldText Inhalt_;
    BusyWork* busy_ = nullptr; // the long work under way, if any
    bool closeWhenDone_ = false;
    bool splitLines_ = false; // the prompt's check boxes, as they were left
    bool inParts_ = false;
};
