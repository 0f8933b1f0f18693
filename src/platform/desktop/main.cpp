// gorbin: the game on the desktop.
#include <QApplication>
#include <QDir>

#include "app/TForm1.h"
#include "platform/desktop/DesktopApp.h"

int main(int argc, char** argv) {
    StartSdl();
    int status = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(TForm1::ApplicationTitle);
        const QDir here(QCoreApplication::applicationDirPath());
        DesktopApp game(here.filePath("Data").toStdString(), here.filePath("help/index.html"));
        game.Window.show();
        status = app.exec();
    }
    StopSdl();
    return status;
}
