// SPDX-License-Identifier: GPL-3.0-or-later
// Contact sheets: one PNG per set file, showing every pattern of every picture with its name
// and index, or the shape of every wave of a sound set.
#pragma once

#include <string>

// Draws the set file `setFile` (.cn or .cm) into the PNG `outFile`.
bool WriteContactSheet(const std::string& setFile, const std::string& outFile, std::string& error);
// One sheet per set file in `dataDir`, written as OUT_DIR/NAME.png.
bool WriteContactSheets(const std::string& dataDir, const std::string& outDir, std::string& error);
