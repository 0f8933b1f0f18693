// SPDX-License-Identifier: GPL-3.0-or-later
// gorbin: the game on the desktop.
#include <QApplication>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/TForm1.h"
#include "frontends/desktop/DesktopApp.h"
#include "frontends/desktop/GameFiles.h"

namespace {

constexpr const char* Usage =
    "usage: gorbin [--levels DIR] [--start N] [--record FILE] [--paths] [--version] [--help]\n"
    "\n"
    "Plays Gorbins Bad Zezi in a window.\n"
    "\n"
    "  --levels DIR   play the level sources (*.lvl) in DIR in place of the\n"
    "                 built-in levels, for this run\n"
    "  --start N      start a game at once, at level N of the levels played\n"
    "  --record FILE  write the game you play into FILE as a script that\n"
    "                 gorbin-headless plays again, frame for frame\n"
    "  --paths        print where the game finds its data and help page and where it\n"
    "                 keeps settings, snapshots and level packs, then exit\n"
    "  --version      print the version and exit\n"
    "  -h, --help     print this help and exit\n"
    "\n"
    "gorbin-headless runs the game without a screen; see its --help.\n";

struct CommandLine {
    bool Help = false, Version = false, Paths = false;
    std::optional<std::string> Record;
    std::string LevelsDir;  // empty: the built-in levels
    std::optional<int> StartLevel;
    std::string Error;  // what was wrong with the command line; empty when nothing
};

// Read before Qt starts, so --help, --version and mistakes need no display.
CommandLine ParseCommandLine(int argc, char** argv) {
    CommandLine line;
    // Parsing stops at the first mistake, so any arguments after it are never looked at. A
    // repeated --record or --levels keeps the last value given.
    for (int i = 1; i < argc && line.Error.empty(); ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") line.Help = true;
        else if (arg == "--version") line.Version = true;
        else if (arg == "--paths") line.Paths = true;
        else if (arg == "--record") {
            // The next argument is taken as the file even if it begins with "-".
            if (i + 1 < argc) line.Record = argv[++i];
            else line.Error = "--record needs a file";
        } else if (arg == "--levels") {
            if (i + 1 < argc) line.LevelsDir = argv[++i];
            else line.Error = "--levels needs a folder";
        } else if (arg == "--start") {
            int level = 0;
            // With no value left, v is "", so from_chars fails. "3x" leaves end on 'x', and "0" is
            // below 1; both give the error.
            const char* v = i + 1 < argc ? argv[++i] : "";
            const auto [end, ec] = std::from_chars(v, v + std::strlen(v), level);
            if (ec != std::errc() || *end || level < 1) line.Error = "--start needs a level number from 1";
            else line.StartLevel = level;
        } else if (arg.starts_with("-")) line.Error = "unknown option " + arg;
        else line.Error = "unexpected argument " + arg;
    }
    return line;
}

// Qt aborts without a display to connect to; a player gets one line instead.
bool HasDisplay() {
    // Any one of these set to a non-empty value counts as a display. That includes a Qt platform
    // chosen outright.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // Checks run in a fixed order: a parse error exits with 2 before anything else, then --help
    // wins over --version, and --version wins over --paths.
    const CommandLine line = ParseCommandLine(argc, argv);
    if (!line.Error.empty()) {
        std::fprintf(stderr, "gorbin: %s\n%s", line.Error.c_str(), Usage);
        return 2;
    }
    if (line.Help) {
        std::fputs(Usage, stdout);
        return 0;
    }
    if (line.Version) {
        std::puts("gorbin " GORBIN_VERSION);
        return 0;
    }
    if (line.Paths) {
        // A QCoreApplication is needed for applicationDirPath. Exit status 1 means PrintGameFiles
        // reported the files not found.
        QCoreApplication app(argc, argv);  // no window: this works from a plain terminal
        QString text;
        const bool found = PrintGameFiles(FindGameFiles(QCoreApplication::applicationDirPath()), text);
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return found ? 0 : 1;
    }
    // A pack that does not pack never starts the game.
    LevelPack pack;
    // The pack is checked before the display, so a bad pack is always reported on stderr. With a
    // display, it is also shown in a box before exiting with 1.
    if (std::string error; !line.LevelsDir.empty() && !LoadLevelPack(line.LevelsDir, pack, error)) {
        std::fprintf(stderr, "gorbin: %s\n", error.c_str());
        if (HasDisplay()) {
            QApplication app(argc, argv);
            QApplication::setApplicationName(TForm1::ApplicationTitle);
            ShowLevelPackRefused(error);
        }
        return 1;
    }
    if (!HasDisplay()) {
        std::fputs("gorbin: no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set); "
                   "gorbin-headless runs the game without one\n",
                   stderr);
        return 1;
    }
    // SDL is started before the QApplication and stopped after the block below. The block's scope
    // ensures the application and the game are destroyed before StopSdl.
    StartSdl();
    int status = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(TForm1::ApplicationTitle);
        QGuiApplication::setDesktopFileName(QStringLiteral(GORBIN_APP_ID));  // the launcher's entry
        const GameFiles files = FindGameFiles(QCoreApplication::applicationDirPath());
        DesktopApp game(files.DataDir.toStdString(), files.HelpPage);
        game.Game().Pack = pack;
        // gorbin --record FILE: the run goes into FILE as a script that gorbin-headless replays.
        std::string error;
        // A failed Record fills error; StartAtLevel still runs, but the window is never shown and
        // the exit status is 2.
        if (line.Record) game.Record(*line.Record, error);
        if (line.StartLevel) game.StartAtLevel(*line.StartLevel);
        if (!error.empty()) {
            std::fprintf(stderr, "gorbin: %s\n", error.c_str());
            status = 2;
        } else {
            game.Window.show();
            status = app.exec();
            // A refused start overrides the event loop's status with 1.
            if (!game.StartRefused.empty()) status = 1;
        }
    }
    StopSdl();
    return status;
}
