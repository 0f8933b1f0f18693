// SPDX-License-Identifier: GPL-3.0-or-later
// What every look gets to draw with, and the looks themselves (one group per source file).
#pragma once

#include <string>

#include "Art.h"
#include "Lettering.h"
#include "Paint.h"

struct LookContext {
    const PictureSource& Source;
    LookArgs Args;
    const ArtLibrary& Art;
    Canvas& Paint;
    Patterns Grid;

    // The manifest's colours, or `fallback` when it gives none.
    std::vector<Colour> Colours(const std::vector<Colour>& fallback) const {
        return Source.Colours.empty() ? fallback : Source.Colours;
    }
    // Colour i of the manifest's list, or `fallback`.
    Colour ColourAt(std::size_t i, Colour fallback) const {
        return i < Source.Colours.size() ? Source.Colours[i] : fallback;
    }
};

using LookFn = bool (*)(LookContext&, std::string& why);

// Lettering.cpp looks (LetterLooks.cpp)
bool LookFont(LookContext&, std::string&);
bool LookBigDigits(LookContext&, std::string&);
bool LookBanners(LookContext&, std::string&);
bool LookScoreLabels(LookContext&, std::string&);
bool LookSmallScores(LookContext&, std::string&);
bool LookSwingLetters(LookContext&, std::string&);
bool LookPlate(LookContext&, std::string&);
bool LookLogo(LookContext&, std::string&);
bool LookTitle(LookContext&, std::string&);
// Sprites.cpp
bool LookSprites(LookContext&, std::string&);
// Effects.cpp
bool LookSparkle(LookContext&, std::string&);
bool LookStars(LookContext&, std::string&);
bool LookRamp(LookContext&, std::string&);
bool LookFireball(LookContext&, std::string&);
bool LookBeam(LookContext&, std::string&);
bool LookOrbs(LookContext&, std::string&);
bool LookGauge(LookContext&, std::string&);
// Stones.cpp
bool LookStones(LookContext&, std::string&);
bool LookPowerStone(LookContext&, std::string&);
// Scenes.cpp
bool LookBackdrop(LookContext&, std::string&);
bool LookEnding(LookContext&, std::string&);
bool LookTile(LookContext&, std::string&);
bool LookFloor(LookContext&, std::string&);
bool LookFrame(LookContext&, std::string&);
bool LookBuilder(LookContext&, std::string&);
