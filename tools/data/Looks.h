// Stand-in drawings for the pictures of a set, chosen per picture by its "look" line.
#pragma once

#include <string>

#include "Manifest.h"
#include "platform/Bitmap.h"

// Draws the picture at its manifest size. Pixels that should be transparent get exactly
// the transparent colour and no other pixel does. False with a reason for an unknown look
// or bad look arguments.
bool DrawPicture(const PictureSource& source, Bitmap& out, std::string& error);
