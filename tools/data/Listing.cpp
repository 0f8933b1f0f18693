// SPDX-License-Identifier: GPL-3.0-or-later
#include "Listing.h"

#include <cstdio>

#include "Codes.h"
#include "Levels.h"
#include "platform/Pictures.h"
#include "platform/SetFile.h"
#include "platform/Waves.h"

namespace {

bool StartsWith(const std::string& bytes, const char* magic) { return bytes.rfind(magic, 0) == 0; }

bool ListPictures(const std::string&, const std::string& bytes, std::ostream& out, std::string& error) {
    PictureCollection pictures;
    if (!ReadPictureSetBytes(bytes, pictures, &error)) return false;
    for (int i = 0; i < pictures.Count(); ++i) {
        const PictureItem& p = *pictures.Item(i);
        char colour[8] = "none";
        if (p.Transparent) std::snprintf(colour, sizeof colour, "%06X", unsigned(*p.Transparent & 0xFFFFFF));
        out << i << " \"" << p.Name << "\" " << p.Picture.Width() << 'x' << p.Picture.Height()
            << " pattern " << p.PatternWidth << 'x' << p.PatternHeight << " count " << p.PatternCount()
            << " transparent " << colour << '\n';
    }
    return true;
}

bool ListWaves(const std::string&, const std::string& bytes, std::ostream& out, std::string& error) {
    WaveCollection waves;
    if (!ReadSoundSetBytes(bytes, waves, &error)) return false;
    for (int i = 0; i < waves.Count(); ++i)
        out << i << " \"" << waves.Item(i)->Name << "\" " << waves.Item(i)->LengthMs() << " ms\n";
    return true;
}

struct Lister {
    bool (*Claims)(const std::string& path, const std::string& bytes);
    bool (*List)(const std::string& path, const std::string& bytes, std::ostream& out, std::string& error);
};

// Sets are told apart by their first bytes, since sound sets share ".cm" with the level and code
// files; those have no magic, so they come last.
const Lister kListers[] = {
    {[](const std::string&, const std::string& b) { return StartsWith(b, "GBZP"); }, ListPictures},
    {[](const std::string&, const std::string& b) { return StartsWith(b, "GBZW"); }, ListWaves},
    {LooksLikeLevelFile,
     [](const std::string& path, const std::string&, std::ostream& out, std::string& error) {
         return ListLevelFile(path, out, error);
     }},
    {LooksLikeCodeFile,
     [](const std::string&, const std::string& bytes, std::ostream& out, std::string&) {
         ListCodeFile(bytes, out);
         return true;
     }},
};

}  // namespace

bool ListFile(const std::string& path, std::ostream& out, std::string& error) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes, &error)) return false;
    for (const Lister& lister : kListers) {
        if (!lister.Claims(path, bytes)) continue;
        if (!lister.List(path, bytes, out, error)) {
            error = path + ": " + error;
            return false;
        }
        return true;
    }
    error = path + ": not a picture set, sound set, level file or code file";
    return false;
}
