/*
 * Qt Test cases that drive Form1 end to end through a scripted Dialogs implementation, so no real
 * dialog opens. Each test builds a Form1 over the shared ScriptedDialogs and fills its lists with
 * the files, names, check-box states and answers the prompts will return. It then clicks a button
 * found by its object name (Command1 to Command3) or hands a path to openLater. Results are read
 * back from Inhalt(), the Text1 pane, the clipboard and the order of dialog calls in calls. init
 * replaces the dialogs before each test so no script or record carries over, and input files are
 * written into a temporary folder owned by the test object.
 */
#include "dialogs.h"
#include "form1.h"
#include "held_text.h"
#include "reading_question.h"
#include "zeilwerk/extraction.h"
#include "zeilwerk/in_memory.h"
#include "zeilwerk/messages.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

namespace {

// Answers the dialogs from lists and notes what was asked, in order.
struct ScriptedDialogs : Dialogs {
    // Paths returned by openFile, taken from the front; once the list is empty, openFile returns
    // an empty string, which the form handles as a cancelled file dialog (see
    // cancellingTheFileDialogEndsTheCommandQuietly).
    QStringList files;
    // Names returned by askText in order; once the list is empty, askText answers "Ersatz" instead
    // of an empty string.
    QStringList names;
    // One word per dialog call in call order (Datei, Name, Frage, Fehler); tests compare the whole
    // list, so an extra or missing prompt fails them.
    QStringList calls;
    // Only the most recent file request is kept; earlier ones are overwritten.
    OpenFileRequest lastRequest;
    // Every error message in order, while errorTitle keeps only the latest title.
    QStringList errors;

    QString openFile(QWidget*, const OpenFileRequest& request) override
    {
        calls << QStringLiteral("Datei");
        lastRequest = request;
        return files.isEmpty() ? QString() : files.takeFirst();
    }
    // Records the prompt and the state its check boxes were shown in, then answers with the next
    // scripted name and the next scripted box states; with no states scripted, the boxes come back
    // exactly as shown.
    TextAnswer askText(QWidget*, const TextRequest& request) override
    {
        calls << QStringLiteral("Name");
        askedTitle = request.title;
        askedMessage = request.message;
        // Captions are kept for the latest prompt only, while checkShown grows by one entry per
        // prompt.
        checkCaptions.clear();
        QList<bool> shown;
        for (const CheckBox& check : request.checks) {
            checkCaptions << check.caption;
            shown << check.checked;
        }
        checkShown << shown;
        const QList<bool> checked = checks.isEmpty() ? shown : checks.takeFirst();
        return { names.isEmpty() ? QStringLiteral("Ersatz") : names.takeFirst(), checked };
    }
    // With no answer scripted, this returns Answer::cancel, so an unexpected question ends as
    // cancelled.
    Answer ask(QWidget*, const Question& question) override
    {
        calls << QStringLiteral("Frage");
        asked = question;
        return answers.isEmpty() ? Answer::cancel : answers.takeFirst();
    }
    void showError(QWidget*, const QString& title, const QString& message) override
    {
        calls << QStringLiteral("Fehler");
        errorTitle = title;
        errors << message;
    }
    QString askedTitle, askedMessage, errorTitle;
    QStringList checkCaptions;
    QList<QList<bool>> checks; // how the user leaves the prompt's check boxes
    QList<QList<bool>> checkShown; // how the prompt showed them
    QList<Answer> answers;
    // The whole last question is kept so tests can check its title, button captions and message.
    Question asked;
};

// Maps each held byte to one character through Latin-1, so no byte is lost and the size in
// characters equals the size in bytes; byte 0xF6, for instance, becomes U+00F6.
QString qt(std::string_view held)
{
    return QString::fromLatin1(held.data(), qsizetype(held.size()));
}

} // namespace

// QTest runs the private slots below in declaration order; folder and dialogs are shared by all of
// them.
class Form1Test : public QObject {
    Q_OBJECT

private:
    // Lives as long as the test object, so files from earlier tests remain; a later file() call
    // with the same name replaces the content.
    QTemporaryDir folder;
    ScriptedDialogs dialogs;

    // Writes content to name inside the temporary folder, truncating any existing file of that
    // name, and returns the full path.
    QString file(const QString& name, const QByteArray& content)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(content);
        return path;
    }
    // Controls are looked up by object name; a renamed control makes these return null and the
    // test crash on the first use.
    static QPlainTextEdit* text1(Form1& form) { return form.findChild<QPlainTextEdit*>("Text1"); }
    static QPushButton* command(Form1& form, int n)
    {
        return form.findChild<QPushButton*>(QStringLiteral("Command%1").arg(n));
    }
    // Scripts exactly one file and one name, replacing earlier scripts, and presses Command1
    // (Datei...), the usual path for a single conversion.
    void convert(Form1& form, const QString& path, const QString& name)
    {
        dialogs.files = { path };
        dialogs.names = { name };
        command(form, 1)->click();
    }

private slots:
    // Runs before each test function and before each data row, so every test starts with empty
    // scripts and records.
    void init() { dialogs = ScriptedDialogs(); }

    void showsItsControlsAsDesigned()
    {
        Form1 form(dialogs);
        QCOMPARE(form.windowTitle(), QStringLiteral("Quellfass"));
        QCOMPARE(form.size(), QSize(421, 293));
        QCOMPARE(text1(form)->geometry(), QRect(0, 7, 421, 246));
        const struct {
            const char* caption;
            QRect place;
        } buttons[] = {
            { "&Datei...", QRect(70, 259, 78, 29) },
            { "In &Ablage", QRect(175, 259, 78, 29) },
            { "&Ende", QRect(280, 259, 78, 29) },
        };
        // Buttons are numbered 1 to 3 in the order Datei, In Ablage, Ende.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(command(form, i + 1)->text(), QString::fromUtf8(buttons[i].caption));
            QCOMPARE(command(form, i + 1)->geometry(), buttons[i].place);
        }
        QPlainTextEdit* pane = text1(form);
        QVERIFY(pane->isReadOnly());
        // Read-only yet selectable by keyboard, so a reader can still move through and select the
        // text.
        QVERIFY(pane->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        QCOMPARE(pane->lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // What the reader sees: every character as wide as any other.
        const QFontMetrics metrics(pane->font());
        QCOMPARE(metrics.horizontalAdvance('i'), metrics.horizontalAdvance('W'));
        QCOMPARE(metrics.horizontalAdvance('.'), metrics.horizontalAdvance('W'));
        QVERIFY(pane->toPlainText().isEmpty());
    }

    void keepsTheLayoutWhenResized()
    {
        Form1 form(dialogs);
        // Shown first so the resize goes through the form's layout.
        form.show();
        // Grown by 400 by 200: the pane takes all of it (421 to 821 wide, 246 to 446 high); the
        // buttons keep their size, drop by 200, and each moves right by half the extra width (70
        // to 270, 280 to 480).
        form.resize(821, 493);
        QCOMPARE(text1(form)->geometry(), QRect(0, 7, 821, 446));
        QCOMPARE(command(form, 1)->geometry(), QRect(270, 459, 78, 29));
        QCOMPARE(command(form, 3)->geometry(), QRect(480, 459, 78, 29));

        // Shrunk as far as it goes, nothing overlaps and everything stays inside.
        form.resize(10, 10);
        // A resize below the minimum is clamped, so the window ends at minimumSize.
        QCOMPARE(form.size(), form.minimumSize());
        const QRect window = form.rect();
        QVERIFY(text1(form)->geometry().bottom() < command(form, 1)->y());
        // Even at its smallest, the pane keeps at least 60 pixels of height.
        QVERIFY(text1(form)->height() >= 60);
        for (int n = 1; n <= 3; ++n) {
            QVERIFY(window.contains(command(form, n)->geometry()));
            QCOMPARE(command(form, n)->size(), QSize(78, 29));
        }
        QVERIFY(command(form, 1)->geometry().right() < command(form, 2)->x());
    }

    void convertsTheChosenFile()
    {
        Form1 form(dialogs);
        const QString path = file("a.txt", "Zeile 1\r\nEr sagte \"Ja\"\r\n");
        dialogs.files = { path };
        // Cancelled, blanks, a pasted line break (a blank in a name): asked again each time.
        dialogs.names
            = { QString(), QStringLiteral("   "), QStringLiteral("\r\n"), QStringLiteral("Hilfe") };
        // One click runs the whole chain: the file dialog once, then the name prompt until a name
        // is accepted.
        command(form, 1)->click();

        // Four name prompts and no Fehler: the empty, blank and line-break answers are each
        // refused silently.
        QCOMPARE(dialogs.calls, QStringList({ "Datei", "Name", "Name", "Name", "Name" }));
        QCOMPARE(dialogs.lastRequest.title, QStringLiteral("Datei wählen"));
        QCOMPARE(dialogs.lastRequest.nameFilters,
            QStringList({ "Textdateien (*.txt)", "Alle Dateien (*)" }));
        // The root of the drive that holds the program: "/" here, "C:\" or (under Wine) "Z:\".
#ifdef Q_OS_WIN
        const QString root = QCoreApplication::applicationDirPath().left(3);
#else
        const QString root = QStringLiteral("/");
#endif
        QCOMPARE(dialogs.lastRequest.folder, QDir::toNativeSeparators(root));
        QVERIFY(dialogs.lastRequest.mustExist);
        QCOMPARE(dialogs.askedTitle, QStringLiteral("Zeilwerk"));
        QCOMPARE(dialogs.askedMessage,
            QStringLiteral("Geben Sie den Namen der Prozedur ein, die den Text enthalten soll."));

        // Each source line becomes one msg statement; a quote becomes Chr$(34) between string
        // pieces, a line end adds vbCrLf, and the CR LF after the last line is dropped, so the
        // last statement has no vbCrLf.
        const QString expected = QStringLiteral("Private Sub Hilfe ()\r\n"
                                                "  Dim msg As String\r\n"
                                                "  msg = msg + \"Zeile 1\" + vbCrLf\r\n"
                                                "  msg = msg + \"Er sagte \" + Chr$(34) + \"Ja\" "
                                                "+ Chr$(34) + \"\"\r\n"
                                                "End Sub\r\n");
        QCOMPARE(qt(form.Inhalt()), expected);
        // The pane holds the same text with LF line ends.
        QCOMPARE(text1(form)->toPlainText(), QString(expected).replace("\r\n", "\n"));
    }

    void cancellingTheFileDialogEndsTheCommandQuietly()
    {
        Form1 form(dialogs);
        command(form, 1)->click();
        // Only the file dialog was shown; no name was asked for and nothing was converted.
        QCOMPARE(dialogs.calls, QStringList({ "Datei" }));
        QVERIFY(form.Inhalt().empty());
    }

    // The rules themselves are the engine's (procedure_name_test.cpp); here, that the typed
    // text reaches them whole: umlauts through Qt's text, a line break that must not split
    // the header.
    void usesTheTypedNameAsTheRulesSay_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("header");
        QTest::newRow("umlauts stay") << "Größe"
                                      << "Private Sub Größe ()";
        // The line break inside the typed name turns into one space in the header.
        QTest::newRow("pasted line break") << "zwei\nZeilen"
                                           << "Private Sub zwei Zeilen ()";
    }

    void usesTheTypedNameAsTheRulesSay()
    {
        QFETCH(QString, typed);
        QFETCH(QString, header);
        Form1 form(dialogs);
        convert(form, file("a.txt", "x"), typed);
        // Only the pane's first line, the procedure header, is compared.
        QCOMPARE(text1(form)->toPlainText().section('\n', 0, 0), header);
    }

    // A character the procedure text cannot hold is said, and the name is asked for again.
    void refusesANameWithACharacterOutsideWindows1252()
    {
        Form1 form(dialogs);
        dialogs.files = { file("a.txt", "x") };
        dialogs.names = { QStringLiteral("Ä€名"), QStringLiteral("Hilfe") };
        command(form, 1)->click();
        // Unlike blank names, a name with a character the page lacks gets an error dialog before
        // it is asked for again.
        QCOMPARE(dialogs.calls, QStringList({ "Datei", "Name", "Fehler", "Name" }));
        QCOMPARE(dialogs.errorTitle, QStringLiteral("Zeilwerk"));
        // The message names 名; Ä and € are not named, as both exist in Windows-1252.
        QCOMPARE(dialogs.errors,
            QStringList({ "Der Name der Prozedur enthält „名“, ein Zeichen, "
                          "das es in Windows-1252 nicht gibt." }));
        QVERIFY(form.Inhalt().starts_with("Private Sub Hilfe ()"));
    }

    // A file that may be read either way gets one question; any other is read without one.
    void asksHowToReadOnlyWhatMayBeEitherEncoding_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<Answer>>("answers");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QByteArray>("statement"); // none: Inhalt keeps what it held
        // The same bytes, shown decoded as UTF-8 in the expected question below ("Größe Ł").
        const QByteArray utf8 = "Gr\xC3\xB6\xC3\x9F"
                                "e \xC5\x81";
        const QStringList asked = { "Datei", "Name", "Frage" };
        // Read as UTF-8, ö and ß exist in Windows-1252 and are written as its bytes, while Ł does
        // not and becomes ChrW$(321), its Unicode number.
        QTest::newRow("read as UTF-8") << utf8 << QList { Answer::first } << asked
                                       << QByteArray("\"Gr\xF6\xDF"
                                                     "e \" + ChrW$(321) + \"\"");
        // Read as Windows-1252, the file's bytes pass into the string unchanged.
        QTest::newRow("read as Windows-1252")
            << utf8 << QList { Answer::second } << asked << QByteArray("\"" + utf8 + "\"");
        // Cancelled: no statement, so Inhalt must keep the earlier result.
        QTest::newRow("cancelled, also by Escape and the close box")
            << utf8 << QList { Answer::cancel } << asked << QByteArray();
        // A leading byte order mark settles the question: read as UTF-8, mark dropped.
        QTest::newRow("the byte order mark: UTF-8 without a question")
            << QByteArray("\xEF\xBB\xBF"
                          "a\xC5\x81")
            << QList<Answer>() << QStringList { "Datei", "Name" }
            << QByteArray("\"a\" + ChrW$(321) + \"\"");
        // A lone 0xF6 is not valid UTF-8, so only Windows-1252 is possible and nothing is asked.
        QTest::newRow("not UTF-8: Windows-1252 without a question") << QByteArray(
            "Gr\xF6\xDF"
            "e") << QList<Answer>() << QStringList { "Datei", "Name" }
                                                                    << QByteArray("\"Gr\xF6\xDF"
                                                                                  "e\"");
        // ASCII reads the same either way, so nothing is asked.
        QTest::newRow("plain ASCII: no question")
            << QByteArray("abc") << QList<Answer>() << QStringList { "Datei", "Name" }
            << QByteArray("\"abc\"");
    }

    void asksHowToReadOnlyWhatMayBeEitherEncoding()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<Answer>, answers);
        QFETCH(QStringList, calls);
        QFETCH(QByteArray, statement);
        Form1 form(dialogs);
        // A first conversion gives Inhalt a known earlier result, which a cancelled second
        // conversion must leave in place.
        convert(form, file("vorher.txt", "vorher"), QStringLiteral("Vorher"));
        const std::string before(form.Inhalt());
        // Fresh dialogs so calls and errors record only the second conversion.
        dialogs = ScriptedDialogs();
        dialogs.answers = answers;
        // A file name with umlauts checks that the question names the file as given.
        convert(form, file("Grüße.txt", content), QStringLiteral("Text"));
        QCOMPARE(dialogs.calls, calls);
        QVERIFY(dialogs.errors.isEmpty());
        if (statement.isEmpty()) {
            QCOMPARE(std::string(form.Inhalt()), before);
        } else {
            QCOMPARE(qt(form.Inhalt()),
                qt("Private Sub Text ()\r\n  Dim msg As String\r\n  msg = msg + "
                    + statement.toStdString() + "\r\nEnd Sub\r\n"));
        }
        // The question's wording is checked only in rows where a question was expected.
        if (!answers.isEmpty()) {
            QCOMPARE(dialogs.asked.title, QStringLiteral("Zeilwerk"));
            QCOMPARE(dialogs.asked.first, QStringLiteral("Als &UTF-8 lesen"));
            QCOMPARE(dialogs.asked.second, QStringLiteral("Als &Windows-1252 lesen"));
            QCOMPARE(dialogs.asked.cancel, QStringLiteral("Abbrechen"));
            const QString& message = dialogs.asked.message;
            QVERIFY2(message.contains(QStringLiteral("Grüße.txt")), qPrintable(message));
            QVERIFY2(
                message.contains(QStringLiteral("als UTF-8:\nGröße Ł\n")), qPrintable(message));
            // Read as Windows-1252, each UTF-8 byte shows as its own character, and a byte that
            // page leaves undefined shows as U+FFFD.
            QVERIFY2(message.contains(QStringLiteral("als Windows-1252:\nGrÃ¶ÃŸe Å\uFFFD\n")),
                qPrintable(message));
        }
    }

    // The procedure is written in the system's code page, and files without UTF-8 are read
    // in it; on a system whose page is not a single-byte Windows page, in ASCII, with such
    // files read as Windows-1252. The pane and the clipboard show the text as that system.
    void followsTheSystemsCodePage_data()
    {
        // The page goes to the Form1 constructor, so these rows do not depend on the machine's own
        // page.
        QTest::addColumn<int>("systemPage");
        QTest::addColumn<QByteArray>("statement");
        QTest::addColumn<QString>("shown");
        const QByteArray polish = "\"\xA3\xF3"
                                  "d\x9F\"";
        // On a Windows-1250 system the bytes are kept, and the pane and clipboard decode them in
        // that page as "Łódź".
        QTest::newRow("Polish Windows: the file's bytes") << 1250 << polish << "\"Łódź\"";
        // A double-byte page gets ASCII only: the bytes are read as Windows-1252 (£ ó d Ÿ, as the
        // German row shows) and each non-ASCII character is written as ChrW$ of its Unicode
        // number.
        QTest::newRow("Japanese Windows: ASCII")
            << 932 << QByteArray("ChrW$(163) + \"\" + ChrW$(243) + \"d\" + ChrW$(376) + \"\"")
            << "ChrW$(163) + \"\" + ChrW$(243) + \"d\" + ChrW$(376) + \"\"";
        // Windows-1252 keeps the same bytes but shows them in its own characters.
        QTest::newRow("German Windows") << 1252 << polish << "\"£ódŸ\"";
    }

    void followsTheSystemsCodePage()
    {
        QFETCH(int, systemPage);
        QFETCH(QByteArray, statement);
        QFETCH(QString, shown);
        Form1 form(dialogs, systemPage);
        convert(form,
            file("miasto.txt",
                "\xA3\xF3"
                "d\x9F"),
            QStringLiteral("Miasto"));
        const QByteArray head = "Private Sub Miasto ()\r\n  Dim msg As String\r\n  msg = msg + ";
        // Compared byte for byte, since the expected statement holds raw page bytes.
        QCOMPARE(QByteArray(form.Inhalt().data(), qsizetype(form.Inhalt().size())),
            head + statement + "\r\nEnd Sub\r\n");
        const QString text = QString::fromLatin1(head) + shown + "\r\nEnd Sub\r\n";
        QCOMPARE(text1(form)->toPlainText(), QString(text).replace("\r\n", "\n"));
        // Command2 (In Ablage) puts the text on the clipboard with its CR LF line ends, unlike the
        // pane.
        command(form, 2)->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), text);
    }

    // The question and its answer name the system's code page; a name is checked against it.
    void asksAndChecksNamesInTheSystemsCodePage()
    {
        Form1 form(dialogs, 1250);
        dialogs.answers = { Answer::second };
        // ñ does not exist in Windows-1250, so Año is refused; Łódź is accepted and written as
        // that page's bytes, as the expected output shows.
        dialogs.names = { QStringLiteral("Año"), QStringLiteral("Łódź") };
        // Valid UTF-8 that is also readable in Windows-1250, so a question follows the name.
        dialogs.files = { file("utf8.txt", "\xC5\x81\xC3\xB3") };
        command(form, 1)->click();
        // The name is settled before the reading question is asked.
        QCOMPARE(dialogs.calls, QStringList({ "Datei", "Name", "Fehler", "Name", "Frage" }));
        QCOMPARE(dialogs.errors,
            QStringList({ "Der Name der Prozedur enthält „ñ“, ein Zeichen, "
                          "das es in Windows-1250 nicht gibt." }));
        QCOMPARE(dialogs.asked.second, QStringLiteral("Als &Windows-1250 lesen"));
        QVERIFY2(dialogs.asked.message.contains(QStringLiteral("kann aber auch Windows-1250 sein")),
            qPrintable(dialogs.asked.message));
        QVERIFY2(dialogs.asked.message.contains(QStringLiteral("als Windows-1250:\nĹ\uFFFDĂł\n")),
            qPrintable(dialogs.asked.message));
        // Read in Windows-1250, as answered: the bytes pass.
        QCOMPARE(QByteArray(form.Inhalt().data(), qsizetype(form.Inhalt().size())),
            QByteArray(
                "Private Sub \xA3\xF3"
                "d\x9F ()\r\n  Dim msg As String\r\n  msg = msg + \"\xC5\x81\xC3\xB3\"\r\nEnd "
                "Sub\r\n"));
    }

    // On Windows, the code page is the system's: under Wine, the locale's (pl_PL: 1250).
    void convertsInTheSystemsCodePage()
    {
        // Only meaningful where the real system page is 1250; the form built without a page here
        // is expected to follow that system page.
        if (zeilwerk::systemCodePage() != 1250)
            QSKIP("for a system whose code page is Windows-1250");
        Form1 form(dialogs);
        convert(form,
            file("miasto.txt",
                "\xA3\xF3"
                "d\x9F"),
            QStringLiteral("Miasto"));
        QVERIFY(form.Inhalt().find("\"\xA3\xF3"
                                   "d\x9F\"")
            != std::string_view::npos);
        command(form, 2)->click();
        QVERIFY2(QGuiApplication::clipboard()->text().contains(QStringLiteral("\"Łódź\"")),
            qPrintable(QGuiApplication::clipboard()->text()));
    }

    // A bidirectional control in the name or the sample would turn the question around: it is
    // shown as its number, and a control character as such.
    void theQuestionShowsControlsAsEscapes()
    {
        // The sample holds a bidirectional control and a control character between a, b and c; the
        // two false flags are passed as they stand.
        const zeilwerk::EncodingCheck::Sample sample { "a\xE2\x80\xAE"
                                                       "b\xC2\x85"
                                                       "c",
            false, false };
        // readingQuestion is called directly, without a form.
        const QString question
            = readingQuestion(QString::fromStdString(zeilwerk::nameText("x\u202Etxt.exe")), sample,
                zeilwerk::CodePage::windows1252());
        QVERIFY2(question.contains(QStringLiteral("„x\\u202Etxt.exe“")), qPrintable(question));
        QVERIFY2(question.contains(QStringLiteral("als UTF-8:\na\\u202Eb\uFFFDc\n")),
            qPrintable(question));
        // No raw U+202E may remain anywhere in the question.
        QVERIFY(!question.contains(QChar(0x202E)));
    }

    // Lines within the Visual Basic editor's 1023 characters while the prompt's check box is
    // on; the box keeps its state from one prompt to the next.
    void splitsLongLinesWhileTheBoxIsOn()
    {
        Form1 form(dialogs);
        // One line of 3000 characters, nearly three times the 1023 limit.
        const QString path = file("lang.txt", QByteArray(3000, 'x'));
        // First box (split long lines) on, second (parts) off.
        dialogs.checks = { { true, false } };
        convert(form, path, QStringLiteral("Lang"));
        QCOMPARE(dialogs.checkCaptions,
            QStringList({ "Lange Zeilen &teilen (VB-Editor: höchstens 1023 Zeichen)",
                "&Große Texte in Teile gliedern (VBA: höchstens 64 KB je Prozedur)" }));
        const QStringList split = qt(form.Inhalt()).split(QStringLiteral("\r\n"));
        QCOMPARE(split.size(), 8); // header, declaration, three pieces, End Sub, ""
        for (const QString& line : split)
            QVERIFY(line.size() <= 1023);

        // Still on at the next prompt; a header the limit cannot hold is said, and asked again.
        dialogs.checks = { { true, false }, { true, false } };
        // 1020 N's make the header "Private Sub " + 1020 + " ()" 1035 characters, over 1023, so
        // the name is refused.
        dialogs.names = { QString(1020, 'N'), QStringLiteral("Lang") };
        dialogs.files = { path };
        command(form, 1)->click();
        // The first prompt showed both boxes off; each later prompt shows the first box on, as the
        // previous answer left it.
        QCOMPARE(dialogs.checkShown,
            QList<QList<bool>>({ { false, false }, { true, false }, { true, false } }));
        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY(dialogs.errors.first().startsWith(
            QStringLiteral("Der Name der Prozedur ist zu lang für Zeilen von höchstens 1023")));
        // The answer that gave the name was the one with the box on: split again.
        QCOMPARE(qt(form.Inhalt()).count(QStringLiteral("\r\n")), 7);

        dialogs.checks = { { false, false } };
        dialogs.names = { QStringLiteral("Lang") };
        dialogs.files = { path };
        command(form, 1)->click();
        // Box off: the long line stays whole, giving header, declaration, one statement, End Sub,
        // four CR LFs.
        QCOMPARE(qt(form.Inhalt()).count(QStringLiteral("\r\n")), 4);
    }

    // Large texts in parts of at most 32768 bytes while the second box is on, kept as it was
    // left; with lines kept short too, a part's own lines must fit.
    void writesLargeTextsInPartsWhileTheBoxIsOn()
    {
        Form1 form(dialogs);
        QByteArray content;
        // 3000 lines with quotes and a Windows-1252 byte, far more than one 32768-byte procedure
        // holds.
        for (int i = 0; i < 3000; ++i)
            content
                += "Zeile mit \"Anf\xFChrungszeichen\" Nummer " + QByteArray::number(i) + "\r\n";
        const QString path = file("gross.txt", content);
        // Only the second box (parts) on.
        dialogs.checks = { { false, true } };
        convert(form, path, QStringLiteral("Gross"));
        const std::string text(form.Inhalt());
        // In parts, the procedures become functions numbered from _1.
        QVERIFY(text.starts_with("Private Function Gross_1 () As String\r\n"));
        // Each procedure from its header through the CR LF after its closing line.
        int procedures = 0;
        for (std::size_t start = 0; start < text.size(); ++procedures) {
            // Each part ends with its line starting End; the CR LF after that line is counted into
            // the part, hence the search past closing + 2 and the final + 2.
            const std::size_t closing = text.find("\r\nEnd ", start);
            const std::size_t end = text.find("\r\n", closing + 2) + 2;
            // A part of exactly 32768 bytes is allowed.
            QVERIFY(end - start <= 32768);
            start = end + 2; // past the empty line between two
        }
        // More than four parts.
        QVERIFY(procedures > 4);
        QByteArray back = content;
        back.chop(2); // the text ends without a line end
        // extractedText joins all parts back into the source text.
        QCOMPARE(QByteArray::fromStdString(zeilwerk::extractedText(text)), back);

        dialogs.checks = { { true, true }, { true, true } };
        // With parts, the header is "Private Function " + name + "_1 () As String", 17 + 1000 + 15
        // = 1032 characters, over 1023, though a plain Sub header would be 1015; hence the message
        // about parts.
        dialogs.names = { QString(1000, 'N'), QStringLiteral("Gross") };
        dialogs.files = { path };
        command(form, 1)->click();
        QCOMPARE(dialogs.checkShown.last(), QList<bool>({ true, true }));
        QCOMPARE(dialogs.errors.size(), 1);
        QVERIFY2(dialogs.errors.first().contains(
                     QStringLiteral("wenn die Prozedur in Teile gegliedert wird")),
            qPrintable(dialogs.errors.first()));
        // The second scripted name was accepted, so the text is again written in parts from
        // Gross_1.
        QVERIFY(form.Inhalt().starts_with("Private Function Gross_1 () As String"));
    }

    void buttonsAreNeverSmallerThanTheirCaptions()
    {
        const QFont before = QApplication::font();
        QFont large = before;
        large.setPixelSize(40);
        // The large font is set only around construction and restored at once, so later tests keep
        // the old font.
        QApplication::setFont(large);
        Form1 form(dialogs);
        QApplication::setFont(before);
        for (int n = 1; n <= 3; ++n) {
            QPushButton* b = command(form, n);
            // TextShowMnemonic measures the caption without the & marker, as it is drawn.
            const QSize caption = b->fontMetrics().size(Qt::TextShowMnemonic, b->text());
            QVERIFY2(b->width() > caption.width() && b->height() > caption.height(),
                qPrintable(b->text()));
        }
        QVERIFY(command(form, 1)->geometry().right() < command(form, 2)->x());
        QVERIFY(form.rect().contains(command(form, 3)->geometry()));
    }

    void copiesTheWholeTextWhileThePaneShowsItCut()
    {
        Form1 form(dialogs);
        // Copying with nothing held sets the clipboard to empty text, replacing whatever earlier
        // tests left there.
        command(form, 2)->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());

        QByteArray content;
        for (int i = 0; i < 1000; ++i)
            content += "Zeile mit \"Anf\xFChrungszeichen\" und \x80 Euro\r\n";
        convert(form, file("lang.txt", content), QStringLiteral("Lang"));
        // procedureText gives the whole result directly, to compare with what the form shows and
        // copies.
        const QString whole = qt(zeilwerk::procedureText("Lang", content.toStdString()));
        // Sizes are comparable because qt() gives one character per byte.
        QCOMPARE(whole.size(), qsizetype(form.Inhalt().size()));

        const QString shown = text1(form)->toPlainText();
        // The pane shows only a leading part and ends with this notice.
        QVERIFY(shown.endsWith(QStringLiteral("\nDER REST WIRD NICHTMEHR ANGEZEIGT!!!")));
        QVERIFY(shown.size() < whole.size());

        command(form, 2)->click();
        const QString copied = QGuiApplication::clipboard()->text();
        // The clipboard gets the whole text, decoded from its Windows-1252 bytes (ü, €), not the
        // cut pane text.
        QCOMPARE(copied.size(), whole.size());
        QVERIFY(copied.contains(QStringLiteral("Anführungszeichen")));
        QVERIFY(copied.contains(QStringLiteral("€ Euro")));
        QVERIFY(copied.endsWith(QStringLiteral("\r\nEnd Sub\r\n")));
    }

    void aFailureIsShownAndKeepsThePreviousResult()
    {
        Form1 form(dialogs);
        convert(form, file("gut.txt", "gut"), QStringLiteral("Gut"));
        const std::string before(form.Inhalt());
        const QString shownBefore = text1(form)->toPlainText();

        // A path in the folder that no file has.
        const QString missing = folder.filePath("fehlt.txt");
        convert(form, missing, QStringLiteral("Neu"));
        QCOMPARE(dialogs.errors.size(), 1);
        QCOMPARE(dialogs.errorTitle, QStringLiteral("Zeilwerk"));
        // Named as the system writes paths.
        QVERIFY2(dialogs.errors[0].contains(
                     "„" + QDir::toNativeSeparators(missing) + "“ kann nicht geöffnet werden"),
            qPrintable(dialogs.errors[0]));
        // The failed conversion leaves the held text and the pane as they were.
        QCOMPARE(form.Inhalt(), before);
        QCOMPARE(text1(form)->toPlainText(), shownBefore);

        // The folder itself, chosen as the file, is refused as not a regular file.
        convert(form, folder.path(), QStringLiteral("Neu"));
        QCOMPARE(dialogs.errors.size(), 2);
        QVERIFY(dialogs.errors[1].contains("keine gewöhnliche Datei"));
        QCOMPARE(form.Inhalt(), before);
    }

    // Long work: from its first slice on, the window takes no input, "Abbrechen" ends it as if
    // it never began, and closing the window means "Abbrechen", then close.
    void longWorkCanBeCancelledAndTakesNoInput_data()
    {
        QTest::addColumn<bool>("byClosing");
        QTest::newRow("Abbrechen") << false;
        QTest::newRow("closing the window") << true;
    }

    void longWorkCanBeCancelledAndTakesNoInput()
    {
        QFETCH(bool, byClosing);
        Form1 form(dialogs);
        form.show();
        convert(form, file("gut.txt", "gut"), QStringLiteral("Gut"));
        const std::string before(form.Inhalt());
        const QString shownBefore = text1(form)->toPlainText();
        // Set beforehand so a cancelled copy can be seen to leave the clipboard alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        QByteArray big;
        // One million lines of 51 bytes each, about 51 million bytes, enough for the work to run
        // in slices.
        for (int i = 0; i < 1000000; ++i)
            big += "Eine Zeile mit \"Anf\xFChrungszeichen\" und etwas Text\r\n";
        const QString path = file("gross.txt", big);

        bool sawProgress = false;
        bool dropRefused = false;
        // Runs from the event loop while the conversion runs; the drop, the click on Datei and
        // Alt+A must all be ignored before the work is cancelled or the window closed.
        const auto duringTheWork = [&] {
            QMimeData dropped;
            dropped.setUrls({ QUrl::fromLocalFile(path) });
            QDragEnterEvent enter(
                QPoint(10, 10), Qt::CopyAction, &dropped, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(text1(form)->viewport(), &enter);
            dropRefused = !enter.isAccepted();
            QTest::mouseClick(command(form, 1), Qt::LeftButton);
            QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier);
            auto* progress = form.findChild<QProgressDialog*>();
            sawProgress = progress != nullptr;
            if (byClosing)
                form.close();
            else if (progress)
                progress->cancel();
        };
        // A zero-delay timer fires at the first event processing inside the work, since convert()
        // does not return until the work ends.
        QTimer::singleShot(0, &form, duringTheWork);
        convert(form, path, QStringLiteral("Gross"));
        QVERIFY(sawProgress);
        QVERIFY(dropRefused);
        // Only the two conversions' own prompts: the click and Alt+A during the work asked
        // nothing.
        QCOMPARE(dialogs.calls, QStringList({ "Datei", "Name", "Datei", "Name" }));
        QCOMPARE(form.Inhalt(), before);
        QCOMPARE(text1(form)->toPlainText(), shownBefore);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
        // Closing during the work cancels it and still closes the window.
        QCOMPARE(form.isVisible(), !byClosing);

        // Copying to the clipboard is long work too; cancelled, the clipboard keeps its text.
        if (!byClosing) {
            // The progress dialog exists by the time the timer fires, since the copy runs as long
            // work.
            QTimer::singleShot(0, &form, [&] { form.findChild<QProgressDialog*>()->cancel(); });
            command(form, 2)->click();
            QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
        }
    }

    // A file named on the command line or dropped is converted as one chosen in the dialog.
    void convertsAFileFromOutsideAsIfChosen()
    {
        Form1 form(dialogs);
        dialogs.names = { QStringLiteral("Hilfe") };
        // openLater takes the path in UTF-16.
        form.openLater(file("a.txt", "Zeile 1\r\n").toStdU16String());
        // No Datei call: the given path replaces the file dialog; QTRY waits because the
        // conversion is started later from the event loop.
        QTRY_COMPARE(dialogs.calls, QStringList({ "Name" }));
        QVERIFY(form.Inhalt().starts_with("Private Sub Hilfe ()"));
    }

#ifndef Q_OS_WIN
    // A name that is not UTF-8 names its file as the system gives it; a message shows the
    // bytes that are not UTF-8 escaped.
    void convertsAFileWhoseNameIsNotUtf8()
    {
        Form1 form(dialogs);
        // Built from raw bytes so the file name can hold a byte that is not UTF-8.
        const std::filesystem::path here(folder.path().toStdString());
        std::ofstream(here
            / "gr\xF6\xDF"
              "e.txt")
            << "Zeile";
        dialogs.names = { QStringLiteral("Hilfe") };
        form.openLater(here
            / "gr\xF6\xDF"
              "e.txt");
        QTRY_COMPARE(dialogs.calls, QStringList({ "Name" }));
        QVERIFY(form.Inhalt().starts_with("Private Sub Hilfe ()"));

        form.openLater(here / "fehlt\xF6.txt");
        QTRY_COMPARE(dialogs.errors.size(), 1);
        // The byte 0xF6 appears as the octal escape \366.
        QVERIFY2(dialogs.errors[0].contains(QStringLiteral("fehlt\\366.txt“ kann nicht")),
            qPrintable(dialogs.errors[0]));
        // Qt's temporary folder cannot name such a file to remove it.
        std::filesystem::remove(here
            / "gr\xF6\xDF"
              "e.txt");
    }
#endif

    // A file from outside that cannot be converted is said before the name is asked for.
    void refusesWhatCannotBeConvertedBeforeTheName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << folder.filePath("fehlt.txt") << "kann nicht geöffnet werden";
        // A folder is refused with its own message, unlike the "not a regular file" message from
        // the file dialog path.
        QTest::newRow("a folder") << folder.path() << "sondern ein Ordner";
#ifndef Q_OS_WIN
        // /dev/zero exists but is a device, refused before any read.
        QTest::newRow("a device") << "/dev/zero"
                                  << "sondern ein Gerät";
#endif
    }

    void refusesWhatCannotBeConvertedBeforeTheName()
    {
        QFETCH(QString, path);
        QFETCH(QString, message);
        Form1 form(dialogs);
        form.openLater(path.toStdU16String());
        // Only the error: no name is asked for a path that cannot be converted.
        QTRY_COMPARE(dialogs.calls, QStringList({ "Fehler" }));
        QVERIFY2(dialogs.errors[0].contains(message), qPrintable(dialogs.errors[0]));
        QVERIFY(form.Inhalt().empty());
    }

    void acceptsOneDroppedLocalFile_data()
    {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        const QUrl a = QUrl::fromLocalFile(folder.filePath("a.txt"));
        const QUrl b = QUrl::fromLocalFile(folder.filePath("b.txt"));
        QTest::newRow("one file") << QList<QUrl> { a } << "" << true;
        QTest::newRow("two files") << QList<QUrl> { a, b } << "" << false;
        QTest::newRow("a folder") << QList<QUrl> { QUrl::fromLocalFile(folder.path()) } << ""
                                  << false;
        QTest::newRow("text") << QList<QUrl> {} << "Zeile" << false;
        QTest::newRow("a remote file")
            << QList<QUrl> { QUrl(QStringLiteral("https://example.org/a.txt")) } << "" << false;
    }

    void acceptsOneDroppedLocalFile()
    {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        // Both files exist, so only the folder, text and remote rows lack a usable local file.
        file("a.txt", "Zeile 1\r\n");
        file("b.txt", "Zeile 2\r\n");
        Form1 form(dialogs);
        form.show();
        dialogs.names = { QStringLiteral("Gezogen") };
        QMimeData data;
        data.setUrls(urls);
        if (!text.isEmpty())
            data.setText(text);
        // Onto the pane, which passes drops on to the window.
        QWidget* target = text1(form)->viewport();
        QDragEnterEvent enter(
            QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        // Only a single local file is accepted at drag enter; every other row stops here.
        QCOMPARE(enter.isAccepted(), accepted);
        if (!accepted)
            return;
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        QVERIFY(dialogs.calls.isEmpty()); // not inside the drop: from the event loop
        // The name prompt comes once the event loop runs.
        QTRY_COMPARE(dialogs.calls, QStringList({ "Name" }));
        QVERIFY(form.Inhalt().starts_with("Private Sub Gezogen ()"));
    }

    void answersItsAccessKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("visible");
        QTest::newRow("Alt+D opens the file dialog")
            << int(Qt::Key_D) << QStringList { "Datei" } << "vorher" << true;
        // Alt+A copies; with nothing converted, the clipboard becomes empty.
        QTest::newRow("Alt+A copies the held text")
            << int(Qt::Key_A) << QStringList {} << "" << true;
        // Alt+E presses Ende, which closes the window.
        QTest::newRow("Alt+E closes") << int(Qt::Key_E) << QStringList {} << "vorher" << false;
    }

    void answersItsAccessKeys()
    {
        QFETCH(int, key);
        QFETCH(QStringList, calls);
        QFETCH(QString, clipboard);
        QFETCH(bool, visible);
        Form1 form(dialogs);
        form.show();
        // Key clicks reach the access keys only in the active window.
        QApplication::setActiveWindow(&form);
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));

        // An access key presses its button visibly, so the click comes a moment later.
        QTest::keyClick(form.windowHandle(), Qt::Key(key), Qt::AltModifier);
        QTRY_COMPARE(dialogs.calls, calls);
        // QTRY throughout, since the click comes after the button is shown pressed.
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QTRY_COMPARE(form.isVisible(), visible);
    }
};

// Creates the QApplication that the widgets and the clipboard need and runs every private slot;
// the moc include follows because the Q_OBJECT class is declared in this file.
QTEST_MAIN(Form1Test)
#include "form1_test.moc"
