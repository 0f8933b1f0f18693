// The text manifests under assets/sets/ that describe every picture and sound set.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"

struct PictureSource {
    std::string Name;
    int Width = 0, Height = 0;
    int PatternWidth = 0, PatternHeight = 0;
    std::optional<Colour> Transparent;
    std::string Look = "numbered";     // how the picture is drawn (see Looks.h)
    std::vector<std::string> LookArgs;
    std::vector<Colour> Colours;       // empty: the look's own palette
    int Line = 0;                      // where the item starts, for messages
};

struct WaveSource {
    std::string Name;
    int LengthMs = 0;
    std::string Shape;                 // sine, square, triangle, saw or noise
    // Each step lasts an equal share of the sound and glides from its first to its last
    // frequency (one number: a steady note).
    struct Step { double From = 0, To = 0; };
    std::vector<Step> Steps;
    int Line = 0;
};

struct SetSource {
    enum class Kind { Pictures, Sounds };
    Kind What = Kind::Pictures;
    std::string Name;                  // written as Name + ".cn" or ".cm"
    std::string Path;                  // the manifest
    std::vector<PictureSource> Pictures;
    std::vector<WaveSource> Waves;

    std::string FileName() const { return Name + (What == Kind::Pictures ? ".cn" : ".cm"); }
};

// Parses one manifest; false with "path:line: reason" on any mistake.
bool ParseManifest(const std::string& path, const std::string& text, SetSource& out,
                   std::string& error);
// Every *.set file in `dir`, in name order.
bool LoadManifests(const std::string& dir, std::vector<SetSource>& out, std::string& error);
