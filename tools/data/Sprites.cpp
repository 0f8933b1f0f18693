// SPDX-License-Identifier: GPL-3.0-or-later
// look sprites: every pattern shows one hand-drawn sprite of assets/art/.
//
//   look sprites NAME... [outline=KEY] [recolour=ab,cd] [tint=RRGGBB:AMOUNT] [anchor=bottom base=ROW]
//
// NAME is a sprite, "NAME:flip" its mirror image, "-" an empty pattern; "@DX,DY" after a
// name shifts it. Sprites are centred in their patterns, or with anchor=bottom stand with
// their last row on pattern row `base`. outline rings every sprite in the key's colour,
// recolour draws key a with key b's colour, tint mixes every pixel towards a colour.
#include <charconv>

#include "LookKit.h"

namespace {

bool ParseInt(const std::string& s, int& v) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

bool LookSprites(LookContext& look, std::string& why) {
    const auto& names = look.Args.Words;
    if (names.empty() || int(names.size()) > look.Grid.Count) {
        why = "look sprites takes one sprite name per pattern (at most " + std::to_string(look.Grid.Count) + ")";
        return false;
    }
    SpriteStyle base;
    const std::string recolour = look.Args.Get("recolour");
    for (std::size_t i = 0; i < recolour.size(); i += 3) {
        if (i + 1 >= recolour.size() || (i + 2 < recolour.size() && recolour[i + 2] != ',')) {
            why = "recolour takes pairs of keys like ab,cd";
            return false;
        }
        base.Recolour[recolour[i]] = recolour[i + 1];
    }
    if (const std::string tint = look.Args.Get("tint"); !tint.empty()) {
        unsigned v = 0;
        const std::size_t colon = tint.find(':');
        double amount = 0.3;
        if (colon != 6 || std::from_chars(tint.data(), tint.data() + 6, v, 16).ptr != tint.data() + 6 ||
            std::from_chars(tint.data() + 7, tint.data() + tint.size(), amount).ec != std::errc()) {
            why = "tint takes RRGGBB:AMOUNT";
            return false;
        }
        base.Tint = v;
        base.TintAmount = amount;
    }
    std::optional<Colour> outline;
    if (const std::string key = look.Args.Get("outline"); !key.empty()) {
        outline = key.size() == 1 ? look.Art.ColourOf(key[0]) : std::nullopt;
        if (!outline) {
            why = "outline takes one palette key";
            return false;
        }
    }
    const bool bottom = look.Args.Get("anchor", "centre") == "bottom";
    int baseRow = look.Grid.Height;
    if (bottom && look.Args.Has("base") && !ParseInt(look.Args.Get("base"), baseRow)) {
        why = "base takes a row";
        return false;
    }

    for (int i = 0; i < look.Grid.Count; ++i) {
        const Rect r = look.Grid.At(i);
        look.Paint.Clear(r);
        if (std::size_t(i) >= names.size() || names[std::size_t(i)] == "-") continue;
        std::string name = names[std::size_t(i)];
        int dx = 0, dy = 0;
        if (const std::size_t at = name.find('@'); at != std::string::npos) {
            const std::string shift = name.substr(at + 1);
            const std::size_t comma = shift.find(',');
            if (comma == std::string::npos || !ParseInt(shift.substr(0, comma), dx) ||
                !ParseInt(shift.substr(comma + 1), dy)) {
                why = "\"" + name + "\": a shift is @DX,DY";
                return false;
            }
            name.resize(at);
        }
        SpriteStyle style = base;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ":flip") == 0) {
            style.Flip = true;
            name.resize(name.size() - 5);
        }
        const ArtSprite* sprite = look.Art.Find(name);
        if (!sprite) {
            why = "no sprite \"" + name + "\" in assets/art";
            return false;
        }
        const int x = r.Left + (r.Width() - sprite->Width) / 2 + dx;
        const int y = bottom ? r.Top + baseRow - sprite->Height + dy : r.Top + (r.Height() - sprite->Height) / 2 + dy;
        look.Art.Draw(look.Paint, *sprite, x, y, style);
        if (outline) look.Paint.Outline(r, *outline, false);
    }
    return true;
}
