#include "held_text.h"
#include "zeilwerk/session.h"

#include <QTest>

class HeldTextTest : public QObject {
    Q_OBJECT

private slots:
    void showsAtMost32600CharactersOfTheText()
    {
        const zeilwerk::CodePage& page = zeilwerk::CodePage::windows1252();
        const QString notice = QStringLiteral("\r\nDER REST WIRD NICHTMEHR ANGEZEIGT!!!");
        const std::string exact(32600, 'x');
        QCOMPARE(displayForm(exact, page), QString::fromStdString(exact));
        QCOMPARE(displayForm(exact + "y", page), QString::fromStdString(exact) + notice);
        // The cut falls even between CR and LF.
        const std::string crAtLimit = std::string(32599, 'x') + "\r\n";
        QCOMPARE(displayForm(crAtLimit, page), QString(32599, 'x') + "\r" + notice);
        QCOMPARE(displayForm("", page), QString());
    }

    // The text as UTF-8, each byte the character of the text's code page, made in slices
    // that can be cancelled between.
    void makesTheClipboardsUtf8InSlices()
    {
        const std::string held = "Gr\xF6\xDF"
                                 "e \x80 \x81";
        const zeilwerk::CodePage& windows1252 = zeilwerk::CodePage::windows1252();
        int asked = 0;
        QCOMPARE(heldToUtf8(held, windows1252, [&](double) { return ++asked > 0; }),
            QByteArray("Gr\xC3\xB6\xC3\x9F"
                       "e \xE2\x82\xAC \xC2\x81"));
        QVERIFY(asked > 0);
        QVERIFY_THROWS_EXCEPTION(
            zeilwerk::Cancelled, heldToUtf8(held, windows1252, [](double) { return false; }));
        // The same bytes on a Polish system.
        QCOMPARE(heldToUtf8("\xA3\xF3\x64\x9F", *zeilwerk::CodePage::numbered(1250),
                     [](double) { return true; }),
            QByteArray("Łódź"));
        QCOMPARE(heldToQString("\xA3\xF3\x64\x9F", *zeilwerk::CodePage::numbered(1250)),
            QStringLiteral("Łódź"));
    }
};

QTEST_MAIN(HeldTextTest)
#include "held_text_test.moc"
