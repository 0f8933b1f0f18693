// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programs find the files the game ships with: Data/ and the help page.
#pragma once

#include <string>

// The folder holding Data/ and help/. The build leaves them beside the executables; an installed
// game has them in its data folder, found from the executable's own place, so a moved prefix
// still plays. Beside the executable wins, so a build tree never picks up an older installed
// copy; with neither, the executable's folder, where the game then reports its data missing.
std::string ShippedFilesFolder(const std::string& executableDir);
