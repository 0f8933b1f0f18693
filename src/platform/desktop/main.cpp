// gorbin: the game on the desktop.
#include <QApplication>
#include <QFile>
#include <cstdio>
#include <cstring>

#include "app/TForm1.h"
#include "platform/desktop/DesktopApp.h"
#include "platform/desktop/GameFiles.h"

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--paths") == 0) {
        QCoreApplication app(argc, argv);  // no window: this works from a plain terminal
        QString text;
        const bool found = PrintGameFiles(FindGameFiles(QCoreApplication::applicationDirPath()), text);
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return found ? 0 : 1;
    }
    StartSdl();
    int status = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(TForm1::ApplicationTitle);
        QGuiApplication::setDesktopFileName(QStringLiteral(GORBIN_APP_ID));  // the launcher's entry
        const GameFiles files = FindGameFiles(QCoreApplication::applicationDirPath());
        DesktopApp game(files.DataDir.toStdString(), files.HelpPage);
        // gorbin --record FILE: the run goes into FILE as a script that gorbin-headless replays.
        const QStringList args = QCoreApplication::arguments();
        std::string error;
        if (const qsizetype at = args.indexOf(QStringLiteral("--record")); at >= 0) {
            if (at + 1 >= args.size()) error = "--record needs a file";
            else game.Record(QFile::encodeName(args[at + 1]).toStdString(), error);
        }
        if (!error.empty()) {
            std::fprintf(stderr, "gorbin: %s\n", error.c_str());
            status = 2;
        } else {
            game.Window.show();
            status = app.exec();
        }
    }
    StopSdl();
    return status;
}
