// SPDX-License-Identifier: GPL-3.0-or-later
#include "Art.h"

#include <charconv>
#include <filesystem>
#include <sstream>

#include "platform/SetFile.h"

namespace {

// Strips spaces, tabs and CR from both ends, so CR LF files and indented lines parse alike; an
// all-blank line gives "". Example: "  ab \r" gives a=2 and b=3, so substr(2, 2) is "ab".
std::string Trim(const std::string& s) {
    const std::size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const std::size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

}  // namespace

// The palette must be parsed before any sprite, since ParseSprites checks every key against
// palette_. The first failing read or parse stops the load with `error` set; sprites from files
// read before it stay in sprites_.
bool ArtLibrary::Load(const std::string& dir, std::string& error) {
    namespace fs = std::filesystem;
    std::string text;
    const std::string palette = (fs::path(dir) / "palette.txt").string();
    if (!ReadFileBytes(palette, text, &error)) return false;
    if (!ParsePalette(palette, text, error)) return false;

    std::vector<std::string> files;
    if (!FilesEndingIn(dir, ".art", files, error)) return false;
    for (const std::string& file : files) {
        if (!ReadFileBytes(file, text, &error)) return false;
        if (!ParseSprites(file, text, error)) return false;
    }
    return true;
}

// Line numbers count blank and comment lines too, so messages match the file. Only characters 2 to
// 7 are read as the colour, and anything after them, such as a name, is ignored. Example: "R
// ff0000 red" stores key 'R' as 0xff0000.
bool ArtLibrary::ParsePalette(const std::string& where, const std::string& text, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        const std::string at = where + ":" + std::to_string(number) + ": ";
        if (t.size() < 8 || t[1] != ' ' || t[0] == '.') {
            error = at + "a palette line is KEY RRGGBB (KEY one character, not \".\")";
            return false;
        }
        unsigned v = 0;
        const std::string hex = t.substr(2, 6);
        const auto r = std::from_chars(hex.data(), hex.data() + 6, v, 16);
        // The end-pointer test rejects partial hex: "ff00zz" stops after four digits and fails.
        if (r.ec != std::errc() || r.ptr != hex.data() + 6) {
            error = at + "bad colour \"" + hex + "\"";
            return false;
        }
        // palette_ is never cleared here, so a key met in an earlier call is refused as a repeat
        // too.
        if (palette_.count(t[0])) {
            error = at + "key '" + std::string(1, t[0]) + "' is given twice";
            return false;
        }
        palette_[t[0]] = v;
    }
    if (palette_.empty()) {
        error = where + ": the palette is empty";
        return false;
    }
    return true;
}

// A two-state reader: outside a sprite it skips blank and "#" lines and wants a header; inside it
// takes rows until "end". A "#" line inside a sprite is read as a row, so it fails unless '#' is a
// palette key.
bool ArtLibrary::ParseSprites(const std::string& where, const std::string& text, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    ArtSprite sprite;
    bool inside = false;
    // Captures `number` by reference, so each message names the line being read when it fails.
    auto fail = [&](const std::string& why) {
        error = where + ":" + std::to_string(number) + ": " + why;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        const std::string t = Trim(line);
        if (!inside) {
            if (t.empty() || t[0] == '#') continue;
            if (t.rfind("sprite ", 0) != 0) return fail("expected \"sprite NAME\"");
            sprite = ArtSprite{};
            sprite.Name = Trim(t.substr(7));
            sprite.Where = where + ":" + std::to_string(number);
            if (sprite.Name.empty() || sprite.Name.find(' ') != std::string::npos)
                return fail("a sprite name is one word");
            // sprites_ also holds the sprites of earlier files, so names must differ across every
            // .art file.
            if (sprites_.count(sprite.Name)) return fail("sprite \"" + sprite.Name + "\" is drawn twice");
            inside = true;
            continue;
        }
        if (t == "end") {
            if (sprite.Rows.empty()) return fail("sprite \"" + sprite.Name + "\" has no rows");
            sprite.Height = int(sprite.Rows.size());
            sprites_[sprite.Name] = sprite;
            inside = false;
            continue;
        }
        if (t.empty()) return fail("blank row inside sprite \"" + sprite.Name + "\"");
        // The first row sets Width and each later row must match it. Example: rows "ab." then "ab"
        // fail with "row is 2 wide, the sprite 3".
        if (!sprite.Rows.empty() && int(t.size()) != sprite.Width)
            return fail("row is " + std::to_string(t.size()) + " wide, the sprite " + std::to_string(sprite.Width));
        for (char c : t)
            if (c != '.' && !palette_.count(c))
                return fail(std::string("key '") + c + "' is not in the palette");
        sprite.Width = int(t.size());
        sprite.Rows.push_back(t);
    }
    // Text that ends inside a sprite fails, and that sprite is never stored.
    if (inside) return fail("sprite \"" + sprite.Name + "\" lacks its \"end\"");
    return true;
}

const ArtSprite* ArtLibrary::Find(const std::string& name) const {
    const auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : &it->second;
}

std::optional<Colour> ArtLibrary::ColourOf(char key) const {
    const auto it = palette_.find(key);
    if (it == palette_.end()) return std::nullopt;
    return it->second;
}

void ArtLibrary::Draw(Canvas& canvas, const ArtSprite& sprite, int x, int y, const SpriteStyle& style) const {
    for (int row = 0; row < sprite.Height; ++row)
        for (int col = 0; col < sprite.Width; ++col) {
            // With Flip the source column runs right to left while the canvas column still runs
            // left to right: for width 4, col 0 reads character 3.
            char key = sprite.Rows[std::size_t(row)][std::size_t(style.Flip ? sprite.Width - 1 - col : col)];
            if (key == '.') continue;
            // Only one lookup is made, so recolour entries do not chain. '.' was skipped before
            // this, so Recolour cannot make a see-through pixel visible, and a key that is not in
            // the palette afterwards is skipped without error.
            if (const auto it = style.Recolour.find(key); it != style.Recolour.end()) key = it->second;
            const auto colour = ColourOf(key);
            if (!colour) continue;
            Colour c = *colour;
            if (style.Tint) c = Mix(c, *style.Tint, style.TintAmount);
            canvas.Put(x + col, y + row, c);
        }
}
