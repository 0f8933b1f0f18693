// SPDX-License-Identifier: GPL-3.0-or-later
// Windows bitmap files, for snapshots of the surface.
#pragma once

#include <string>

#include "platform/Bitmap.h"

// Writes a 24-bit BMP; false with a reason when the file cannot be written.
bool SaveBmp(const std::string& path, const Bitmap& picture, std::string* error = nullptr);
