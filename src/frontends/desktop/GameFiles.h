// SPDX-License-Identifier: GPL-3.0-or-later
// Where the desktop game finds the files it ships with, and where it keeps the player's.
#pragma once

#include <QString>

struct GameFiles {
    QString DataDir;   // the picture and sound sets, the level file and the code file
    QString HelpPage;  // what Help, Contents opens
};

// Data/ and the help page in the folder ShippedFilesFolder finds.
GameFiles FindGameFiles(const QString& executableDir);

// `gorbin --paths`: prints where the game reads and writes its files, one a line, and tells
// whether the data folder holds the game's data.
bool PrintGameFiles(const GameFiles& files, QString& text);
