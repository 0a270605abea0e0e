// Qt's dialogs as the window uses them, answered with keys as a user would.
#include "busy_work.h"
#include "dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {
// Runs `answer` on the modal dialog once it is shown and active (access keys need that).
void answerWhenShown(const std::function<void(QWidget*)>& answer)
{
    QTimer::singleShot(0, [answer] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog)
            return answerWhenShown(answer);
        dialog->activateWindow();
        if (!QTest::qWaitForWindowActive(dialog))
            qFatal("the dialog never became active");
        answer(dialog);
    });
}

const Question question { "Zeilwerk", "Wie?", "Als &UTF-8 lesen", "Als &Windows-1252 lesen",
    "Abbrechen" };

// A file name that would render as a big red heading where Qt took it for rich text.
const QString htmlName = QStringLiteral(
    "<h1 style=\"color:#ff0000\">Virus gefunden! <p>Datei loeschen? <b>Ja<table>.txt");

// What a label shows, without the places it may break at.
QString seen(const QLabel* label)
{
    return label->text().remove(QChar(0x200B));
}
} // namespace

class QtDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Return takes the first answer; Escape and the close box never take a reading.
    void answersTheQuestionByItsKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("answer");
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << int(Answer::first);
        QTest::newRow("Alt+U") << int(Qt::Key_U) << int(Qt::AltModifier) << int(Answer::first);
        QTest::newRow("Alt+W") << int(Qt::Key_W) << int(Qt::AltModifier) << int(Answer::second);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << int(Answer::cancel);
        QTest::newRow("the close box") << 0 << 0 << int(Answer::cancel);
    }

    void answersTheQuestionByItsKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, answer);
        answerWhenShown([&](QWidget* box) {
            if (key == 0)
                box->close();
            else
                QTest::keyClick(box, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        });
        QtDialogs dialogs;
        QCOMPARE(int(dialogs.ask(nullptr, question)), answer);
    }

    void askTextGivesTheTextAndTheBox()
    {
        QtDialogs dialogs;
        const QList<CheckBox> boxes
            = { { "Lange Zeilen &teilen", false }, { "&Große Texte in Teile gliedern", false } };
        answerWhenShown([](QWidget* prompt) {
            QTest::keyClicks(prompt->findChild<QLineEdit*>(), QStringLiteral("Hilfe"));
            // An access key presses its button visibly: the box changes a moment later.
            QTest::keyClick(prompt->windowHandle(), Qt::Key_T, Qt::AltModifier);
            QTRY_VERIFY(prompt->findChild<QCheckBox*>("check1")->isChecked());
            QTest::keyClick(prompt->windowHandle(), Qt::Key_G, Qt::AltModifier);
            QTRY_VERIFY(prompt->findChild<QCheckBox*>("check2")->isChecked());
            QTest::keyClick(prompt->findChild<QLineEdit*>(), Qt::Key_Return);
        });
        TextAnswer answer = dialogs.askText(nullptr, { "Zeilwerk", "Name?", boxes });
        QCOMPARE(answer.text, QStringLiteral("Hilfe"));
        QCOMPARE(answer.checked, QList<bool>({ true, true }));

        // Cancelled: no text, the box as it was left.
        answerWhenShown([](QWidget* prompt) {
            QTest::keyClicks(prompt->findChild<QLineEdit*>(), QStringLiteral("weg"));
            QTest::keyClick(prompt, Qt::Key_Escape);
        });
        answer = dialogs.askText(nullptr,
            { "Zeilwerk", "Name?", { { "Lange Zeilen &teilen", true }, { "&Groß", false } } });
        QVERIFY(answer.text.isEmpty());
        QCOMPARE(answer.checked, QList<bool>({ true, false }));
    }

    // Every box that shows a name, a path or a file's content shows it as plain text, and
    // whole: a long name wraps instead of running off the box's edge.
    void showsNamesAsPlainTextAndWhole_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("name");
        for (const char* kind : { "question", "error", "name prompt", "progress" }) {
            QTest::newRow(kind) << kind << htmlName;
            QTest::newRow(qPrintable(QStringLiteral("%1, a long name").arg(kind)))
                << kind << QStringLiteral("/tmp/") + QString(400, 'x') + QStringLiteral(".txt");
        }
    }

    void showsNamesAsPlainTextAndWhole()
    {
        QFETCH(QString, kind);
        QFETCH(QString, name);
        const QString message = QStringLiteral("Die Datei „%1“ ist da.").arg(name);
        // The label that shows the message, its format, whether its longest line fits it,
        // and the box's width, looked at while the box is there.
        bool found = false;
        Qt::TextFormat format = Qt::AutoText;
        bool fits = false;
        int width = 0;
        const auto look = [&](QWidget* box) {
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                if (seen(label) == message) {
                    found = true;
                    format = label->textFormat();
                    fits = label->width() >= label->minimumSizeHint().width();
                }
            }
            width = box->width();
        };
        if (kind == QLatin1String("progress")) {
            QWidget window;
            BusyWork busy(&window, message);
            busy.carryOn(0);
            auto* progress = window.findChild<QProgressDialog*>();
            QVERIFY(progress);
            progress->show();
            look(progress);
        } else {
            answerWhenShown([&](QWidget* box) {
                look(box);
                QTest::keyClick(box, Qt::Key_Escape);
            });
            QtDialogs dialogs;
            if (kind == QLatin1String("question"))
                dialogs.ask(nullptr, { "Zeilwerk", message, "&Eins", "&Zwei", "Abbrechen" });
            else if (kind == QLatin1String("error"))
                dialogs.showError(nullptr, "Zeilwerk", message);
            else
                dialogs.askText(nullptr, { "Zeilwerk", message, { { "&Teilen", false } } });
        }
        QVERIFY2(found, "no label shows the whole message");
        QCOMPARE(format, Qt::PlainText);
        QVERIFY2(fits, "the message is cut at the box's edge");
        QVERIFY(width <= QGuiApplication::primaryScreen()->size().width());
    }
};

QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
