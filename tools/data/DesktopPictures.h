// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures for the desktop around the game, cut from the built sets: the launcher icons and
// the pictures of the help page. Both are made at build time, so nothing here is drawn by hand.
#pragma once

#include <string>

// The hero as a square icon in every hicolor size, written as
// OUT_DIR/NxN/apps/NAME.png with a see-through background.
bool WriteIcons(const std::string& dataDir, const std::string& outDir, const std::string& name,
                std::string& error);
// The level editor's icon: four stones of the first theme, two by two, in the same sizes.
bool WriteEditorIcons(const std::string& dataDir, const std::string& outDir, const std::string& name,
                      std::string& error);

// The hero, the stones, the special stones, each enemy, the enemy shots and each bonus item as
// PNG files in OUT_DIR, at twice their size, for the help page in assets/help.
bool WriteHelpPictures(const std::string& dataDir, const std::string& outDir, std::string& error);
