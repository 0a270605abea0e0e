/*
 * Checks that startArguments turns the command-line arguments into one file to open and a problem
 * text. Each data row pairs an argument list with the expected absolute path, or an empty path,
 * and the expected German message, or "" when there is none.
 */
#include "start_arguments.h"

#include <QCoreApplication>
#include <QTest>

using Path = std::filesystem::path;
// Declaring these as metatypes lets std::filesystem::path and vectors of it serve as QTest columns
// and QFETCH values.
Q_DECLARE_METATYPE(Path)
Q_DECLARE_METATYPE(std::vector<Path>)

class StartArgumentsTest : public QObject {
    Q_OBJECT

private slots:
    void takesOneFileFromItsCommandLine_data()
    {
        QTest::addColumn<std::vector<Path>>("arguments");
        QTest::addColumn<Path>("file");
        QTest::addColumn<QString>("problem");
        const Path here = std::filesystem::current_path();
        QTest::newRow("none") << std::vector<Path> {} << Path() << "";
        // A relative name is expected to be made absolute against the current folder: "a.txt"
        // becomes here / "a.txt".
        QTest::newRow("a file") << std::vector<Path> { "a.txt" } << here / "a.txt"
                                << "";
        // After "--", an argument that begins with a dash counts as a file name, not an option.
        QTest::newRow("after --") << std::vector<Path> { "--", "-a.txt" } << here / "-a.txt"
                                  << "";
        // Two names give no file and a problem, and the window opens empty.
        QTest::newRow("two files")
            << std::vector<Path> { "a.txt", "b.txt" } << Path()
            << "Zeilwerk kann nur eine Datei auf einmal umwandeln (zeilwerk DATEI); das Fenster "
               "öffnet ohne Datei.";
        QTest::newRow("an option") << std::vector<Path> { "--bunt" } << Path()
                                   << "Unbekannte Option „--bunt“: Zeilwerk nimmt nur den Namen "
                                      "einer Datei (zeilwerk DATEI); das Fenster öffnet ohne "
                                      "Datei.";
#ifndef Q_OS_WIN
        // A name that is not UTF-8 stays its bytes, and is shown with them escaped.
        QTest::newRow("a name that is not UTF-8") << std::vector<Path> { "/tmp/gr\xF6\xDF"
                                                                         "e.txt" }
                                                  << Path("/tmp/gr\xF6\xDF"
                                                          "e.txt")
                                                  << "";
        // The expected message shows the byte F6 as the octal escape "\366".
        QTest::newRow("an option that is not UTF-8")
            << std::vector<Path> { "-\xF6" } << Path()
            << "Unbekannte Option „-\\366“: Zeilwerk nimmt nur den Namen einer Datei (zeilwerk "
               "DATEI); das Fenster öffnet ohne Datei.";
#endif
    }

    void takesOneFileFromItsCommandLine()
    {
        QFETCH(std::vector<Path>, arguments);
        QFETCH(Path, file);
        QFETCH(QString, problem);
        const StartArguments start = startArguments(arguments);
        QCOMPARE(start.file, file);
        // The problem is compared as UTF-8 text, so the quotes and umlauts must match exactly.
        QCOMPARE(QString::fromStdString(start.problem), problem);
    }
};

QTEST_MAIN(StartArgumentsTest)
#include "start_arguments_test.moc"
