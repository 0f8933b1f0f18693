// SPDX-License-Identifier: GPL-3.0-or-later
// PNG encoding and decoding of whole pictures (libpng).
#pragma once

#include <string>

#include "platform/Bitmap.h"

std::string EncodePng(const Bitmap& picture);
bool DecodePng(const std::string& bytes, Bitmap& out, std::string* error = nullptr);
bool SavePng(const std::string& path, const Bitmap& picture);
