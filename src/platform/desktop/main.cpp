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
        // Until the title and level-code screens exist: `gorbin --start-level N` plays level N.
        const QStringList args = QCoreApplication::arguments();
        if (const qsizetype at = args.indexOf("--start-level"); at >= 0 && at + 1 < args.size()) {
            const int level = args[at + 1].toInt();
            if (level >= 1) game.Window.AfterStartUp = [&game, level] { game.Game().StartGameAt(std::uint32_t(2 * (level - 1))); };
        }
        game.Window.show();
        status = app.exec();
    }
    StopSdl();
    return status;
}
