// SPDX-License-Identifier: GPL-3.0-or-later
#include "Looks.h"

#include <utility>

#include "LookKit.h"

namespace {

bool LookBlank(LookContext& look, std::string& why) {
    // Takes no words and no options; it only clears the whole picture rectangle.
    if (!look.Args.Words.empty() || !look.Args.Options.empty()) {
        why = "look blank takes nothing";
        return false;
    }
    look.Paint.Clear({0, 0, look.Source.Width, look.Source.Height});
    return true;
}

// Look names as written on a manifest's look line; DrawPicture compares them exactly, case
// included, and uses the first match.
const std::pair<const char*, LookFn> kLooks[] = {
    {"blank", LookBlank},
    {"font", LookFont},
    {"bigdigits", LookBigDigits},
    {"banners", LookBanners},
    {"scorelabels", LookScoreLabels},
    {"smallscores", LookSmallScores},
    {"swingletters", LookSwingLetters},
    {"plate", LookPlate},
    {"logo", LookLogo},
    {"title", LookTitle},
    {"sprites", LookSprites},
    {"sparkle", LookSparkle},
    {"stars", LookStars},
    {"ramp", LookRamp},
    {"fireball", LookFireball},
    {"beam", LookBeam},
    {"orbs", LookOrbs},
    {"gauge", LookGauge},
    {"stones", LookStones},
    {"powerstone", LookPowerStone},
    {"backdrop", LookBackdrop},
    {"ending", LookEnding},
    {"tile", LookTile},
    {"floor", LookFloor},
    {"frame", LookFrame},
    {"builder", LookBuilder},
};

}  // namespace

bool DrawPicture(const PictureSource& source, const ArtLibrary& art, Bitmap& out, std::string& error) {
    // The picture starts as the transparent colour when the manifest gives one, else as 0x101018.
    Bitmap picture(source.Width, source.Height, source.Transparent ? *source.Transparent : 0x101018);
    Canvas canvas(picture, source.Transparent);
    for (const auto& [name, draw] : kLooks) {
        if (source.Look != name) continue;
        // Each picture gets a fresh context holding the look line's arguments as parsed by
        // LookArgs and the pattern grid from PatternsOf.
        LookContext look{source, LookArgs(source.LookArgs), art, canvas, PatternsOf(source)};
        std::string why;
        if (!draw(look, why)) {
            error = "picture \"" + source.Name + "\": " + why;
            return false;
        }
        // out is replaced only when the look succeeds; on any failure it keeps what it held.
        out = std::move(picture);
        return true;
    }
    // Reached when no name matches, including a picture whose manifest had no look line and so has
    // an empty Look.
    error = "picture \"" + source.Name + "\": unknown look \"" + source.Look + "\"";
    return false;
}
