// SPDX-License-Identifier: GPL-3.0-or-later
// Draws every picture of a set from its manifest entry: the look named on its "look" line,
// with the hand-drawn sprites and palette of assets/art/.
#pragma once

#include <string>

#include "Art.h"
#include "Manifest.h"
#include "platform/Bitmap.h"

// Draws the picture at its manifest size. Pixels that should be transparent get exactly
// the transparent colour and no other pixel does. False with a reason for an unknown look
// or bad look arguments.
bool DrawPicture(const PictureSource& source, const ArtLibrary& art, Bitmap& out, std::string& error);
