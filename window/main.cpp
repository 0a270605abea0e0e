#include "dialogs.h"
#include "form1.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zeilwerk"));

    // The dialogs speak German whatever the system's language.
    QTranslator qtTexts;
    if (qtTexts.load(
            QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);

    QtDialogs dialogs;
    Form1 form(dialogs);
    form.show();
    // Without a window manager nobody else gives the window the keyboard.
    form.activateWindow();
    return app.exec();
}
