#include "dialogs.h"
#include "form1.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeilwerk"));

    // The dialogs speak German whatever the system's language. Qt's texts are in Qt's own
    // place, or beside the program where windeployqt puts them.
    QTranslator qtTexts;
    const QString texts = QStringLiteral("qtbase_de");
    if (qtTexts.load(texts, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || qtTexts.load(
            texts, QApplication::applicationDirPath() + QStringLiteral("/translations")))
        QApplication::installTranslator(&qtTexts);

    QtDialogs dialogs;
    Form1 form(dialogs);
    form.show();
    // Without a window manager nobody else gives the window the keyboard.
    form.activateWindow();
    return app.exec();
}
