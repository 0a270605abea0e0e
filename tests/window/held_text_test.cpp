#include "held_text.h"
#include "zeilwerk/session.h"

#include <QTest>

class HeldTextTest : public QObject {
    Q_OBJECT

private slots:
    void showsAtMost32600CharactersOfTheText()
    {
        const QString notice = QStringLiteral("\r\nDER REST WIRD NICHTMEHR ANGEZEIGT!!!");
        const std::string exact(32600, 'x');
        QCOMPARE(displayForm(exact), QString::fromStdString(exact));
        QCOMPARE(displayForm(exact + "y"), QString::fromStdString(exact) + notice);
        // The cut falls even between CR and LF.
        const std::string crAtLimit = std::string(32599, 'x') + "\r\n";
        QCOMPARE(displayForm(crAtLimit), QString(32599, 'x') + "\r" + notice);
        QCOMPARE(displayForm(""), QString());
    }

    // The text as UTF-8, each Windows-1252 byte its character, made in slices that can be
    // cancelled between.
    void makesTheClipboardsUtf8InSlices()
    {
        const std::string held = "Gr\xF6\xDF"
                                 "e \x80 \x81";
        int asked = 0;
        QCOMPARE(heldToUtf8(held, [&](double) { return ++asked > 0; }),
            QByteArray("Gr\xC3\xB6\xC3\x9F"
                       "e \xE2\x82\xAC \xC2\x81"));
        QVERIFY(asked > 0);
        QVERIFY_THROWS_EXCEPTION(
            zeilwerk::Cancelled, heldToUtf8(held, [](double) { return false; }));
    }
};

QTEST_MAIN(HeldTextTest)
#include "held_text_test.moc"
