// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in picture set, compiled into the game by the data builder from
// assets/sets/Features.set; read it with ReadPictureSetBytes.
#pragma once

#include <string_view>

std::string_view BuiltinFeatureSetBytes();
