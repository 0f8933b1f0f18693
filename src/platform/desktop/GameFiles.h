// Where the desktop game finds the files it ships with, and where it keeps the player's.
#pragma once

#include <QString>

struct GameFiles {
    QString DataDir;   // the picture and sound sets, the level file and the code file
    QString HelpPage;  // what Help, Contents opens
};

// The build leaves Data/ and help/ beside the executable; an installed game has them in
// share/gorbin/ next to its bin/ folder. Beside the executable wins, so a build tree never
// picks up an older installed copy.
GameFiles FindGameFiles(const QString& executableDir);

// `gorbin --paths`: prints where the game reads and writes its files, one a line, and tells
// whether the data folder holds the game's data.
bool PrintGameFiles(const GameFiles& files, QString& text);
