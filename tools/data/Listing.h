// SPDX-License-Identifier: GPL-3.0-or-later
// "gorbin-data list": one line per item of a data file.
#pragma once

#include <ostream>
#include <string>

// Picks the reader by what the file is; false with a reason when no reader takes it or
// the file is damaged.
bool ListFile(const std::string& path, std::ostream& out, std::string& error);

#include <vector>

// "gorbin-data measure": a line of figures per wave of each sound set (docs/sound.md).
bool MeasureSoundSets(const std::vector<std::string>& paths, std::ostream& out, std::string& error);
