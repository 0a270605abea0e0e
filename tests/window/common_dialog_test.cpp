/*
 * Checks CommonDialog::nameFilters against filter strings of alternating descriptions and patterns
 * separated by '|'. The data expects spaces around parts to be dropped, ';'-separated patterns to
 * be joined by spaces, "*.*" to become "*", and a description without a pattern to be left out.
 */
#include "common_dialog.h"

#include <QTest>

class CommonDialogTest : public QObject {
    Q_OBJECT

private slots:
    void offersTheFileTypes_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("offered");
        QTest::newRow("the window's") << "Textdateien | *.txt | Alle Dateien | *.*"
                                      << QStringList { "Textdateien (*.txt)", "Alle Dateien (*)" };
        QTest::newRow("several patterns")
            << "Quelltext|*.bas;*.frm" << QStringList { "Quelltext (*.bas *.frm)" };
        // A lone description yields an empty list, not an entry without a pattern.
        QTest::newRow("a description without pattern") << "Nur Text" << QStringList {};
    }

    void offersTheFileTypes()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, offered);
        QCOMPARE(CommonDialog::nameFilters(filter), offered);
    }
};

QTEST_MAIN(CommonDialogTest)
#include "common_dialog_test.moc"
