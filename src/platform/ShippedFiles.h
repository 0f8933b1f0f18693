// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programs find the files the game ships with (Data/ and the help page), and the
// level packs a player installs.
#pragma once

#include <string>

// The folder holding Data/ and help/. The build leaves them beside the executables; an installed
// game has them in its data folder, found from the executable's own place, so a moved prefix
// still plays. Beside the executable wins, so a build tree never picks up an older installed
// copy; with neither, the executable's folder, where the game then reports its data missing.
std::string ShippedFilesFolder(const std::string& executableDir);

// The folder of the level packs installed for the player, one folder a pack:
// $XDG_DATA_HOME/gorbin/packs, or ~/.local/share/gorbin/packs when XDG_DATA_HOME is unset or
// not a whole path; empty without a home folder either.
std::string UserPacksFolder();
std::string UserPacksFolder(const char* xdgDataHome, const char* home);
