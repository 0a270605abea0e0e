#include "start_arguments.h"

#include <QDir>
#include <QTest>

class StartArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    void takesOneFileFromItsCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("problem");
        const QString here = QDir::currentPath();
        QTest::newRow("none") << QStringList { "zeilwerk" } << ""
                              << "";
        QTest::newRow("a file") << QStringList { "zeilwerk", "a.txt" } << here + "/a.txt"
                                << "";
        QTest::newRow("after --") << QStringList { "zeilwerk", "--", "-a.txt" } << here + "/-a.txt"
                                  << "";
        QTest::newRow("two files")
            << QStringList { "zeilwerk", "a.txt", "b.txt" } << ""
            << "Zeilwerk kann nur eine Datei auf einmal umwandeln (zeilwerk DATEI); das Fenster "
               "öffnet ohne Datei.";
        QTest::newRow("an option") << QStringList { "zeilwerk", "--bunt" } << ""
                                   << "Unbekannte Option „--bunt“: Zeilwerk nimmt nur den Namen "
                                      "einer Datei (zeilwerk DATEI); das Fenster öffnet ohne "
                                      "Datei.";
    }

    void takesOneFileFromItsCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, file);
        QFETCH(QString, problem);
        const StartArguments start = startArguments(arguments);
        QCOMPARE(start.file, file);
        QCOMPARE(QString::fromStdString(start.problem), problem);
    }
};

QTEST_MAIN(StartArgumentsTest)
#include "start_arguments_test.moc"
