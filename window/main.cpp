#include "dialogs.h"
#include "form1.h"
#include "start_arguments.h"
#include "window_texts.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

namespace {
// Qt's German texts: in Qt's own place, in an installation's share/qt6 beside bin/, or
// beside the program where windeployqt puts them.
void loadGermanQtTexts(QTranslator& texts)
{
    const QString name = QStringLiteral("qtbase_de");
    const QString programFolder = QApplication::applicationDirPath();
    for (const QString& folder : { QLibraryInfo::path(QLibraryInfo::TranslationsPath),
             programFolder + QStringLiteral("/../share/qt6/translations"),
             programFolder + QStringLiteral("/translations") }) {
        if (texts.load(name, folder)) {
            QApplication::installTranslator(&texts);
            return;
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(text::applicationTitle.toString());
    QApplication::setApplicationVersion(QStringLiteral(ZEILWERK_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(ZEILWERK_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/zeilwerk.svg")));

    // The dialogs speak German whatever the system's language.
    QTranslator qtTexts;
    loadGermanQtTexts(qtTexts);

    QtDialogs dialogs;
    Form1 form(dialogs);
    form.show();
    // Without a window manager nobody else gives the window the keyboard.
    form.activateWindow();

    // A file named on the command line ("Öffnen mit") is converted as if chosen in the
    // dialog; a wrong call is said in a message box, since there may be no terminal.
    const StartArguments start = startArguments(systemArguments(argc, argv));
    if (!start.problem.empty()) {
        QTimer::singleShot(0, &form, [&] {
            dialogs.showError(
                &form, text::applicationTitle.toString(), QString::fromStdString(start.problem));
        });
    } else if (!start.file.empty()) {
        form.openLater(start.file);
    }
    return app.exec();
}
