// Qt's dialogs as the window uses them, answered with keys as a user would.
#include "dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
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
        answerWhenShown([](QWidget* prompt) {
            QTest::keyClicks(prompt->findChild<QLineEdit*>(), QStringLiteral("Hilfe"));
            // An access key presses its button visibly: the box changes a moment later.
            QTest::keyClick(prompt->windowHandle(), Qt::Key_T, Qt::AltModifier);
            QTRY_VERIFY(prompt->findChild<QCheckBox*>()->isChecked());
            QTest::keyClick(prompt->findChild<QLineEdit*>(), Qt::Key_Return);
        });
        TextAnswer answer
            = dialogs.askText(nullptr, { "Zeilwerk", "Name?", "Lange Zeilen &teilen", false });
        QCOMPARE(answer.text, QStringLiteral("Hilfe"));
        QVERIFY(answer.checked);

        // Cancelled: no text, the box as it was left.
        answerWhenShown([](QWidget* prompt) {
            QTest::keyClicks(prompt->findChild<QLineEdit*>(), QStringLiteral("weg"));
            QTest::keyClick(prompt, Qt::Key_Escape);
        });
        answer = dialogs.askText(nullptr, { "Zeilwerk", "Name?", "Lange Zeilen &teilen", true });
        QVERIFY(answer.text.isEmpty());
        QVERIFY(answer.checked);
    }
};

QTEST_MAIN(QtDialogsTest)
#include "qt_dialogs_test.moc"
