// SPDX-License-Identifier: GPL-3.0-or-later
#include "Listing.h"

#include <cmath>
#include <cstdio>

#include "Codes.h"
#include "Levels.h"
#include "platform/Pictures.h"
#include "platform/SetFile.h"
#include "platform/SoundMeasure.h"
#include "platform/Waves.h"

namespace {

// rfind starting at position 0 can only match at the start, so this is a prefix test that never
// scans the rest of the bytes.
bool StartsWith(const std::string& bytes, const char* magic) { return bytes.rfind(magic, 0) == 0; }

bool ListPictures(const std::string&, const std::string& bytes, std::ostream& out, std::string& error) {
    PictureCollection pictures;
    if (!ReadPictureSetBytes(bytes, pictures, &error)) return false;
    for (int i = 0; i < pictures.Count(); ++i) {
        const PictureItem& p = *pictures.Item(i);
        // Eight bytes hold six hex digits and the terminator; the mask keeps the value to 24 bits
        // so it never prints more than six digits.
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

// Claims decides from the path and bytes whether the file is of this kind; List writes its lines
// and returns false with a reason in error.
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
         // ListLevelFile reads the records from the path itself, so the bytes read by ListFile
         // only serve to claim the file.
         return ListLevelFile(path, out, error);
     }},
    {LooksLikeCodeFile,
     [](const std::string&, const std::string& bytes, std::ostream& out, std::string&) {
         // Listing a code file cannot fail, so this lister always reports success.
         ListCodeFile(bytes, out);
         return true;
     }},
};

}  // namespace

bool ListFile(const std::string& path, std::ostream& out, std::string& error) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes, &error)) return false;
    // Only the first lister that claims the file is tried; if it fails, later listers are not
    // consulted and its reason gets the path in front.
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

bool MeasureSoundSets(const std::vector<std::string>& paths, std::ostream& out, std::string& error) {
    out << "| set | pos | wave | peak dBFS | loudness LUFS | DC % | off-harmonic dB |\n"
           "|---|---:|---|---:|---:|---:|---:|\n";
    // Sentinels far outside any loudness, so the first wave sets both extremes; ties keep the
    // earlier wave because the comparisons are strict.
    double quietest = 1e9, loudest = -1e9;
    std::string quietName, loudName;
    for (const std::string& path : paths) {
        WaveCollection waves;
        if (!ReadSoundSet(path, waves, &error)) return false;
        // The file name after the last '/'; with no '/', find_last_of gives npos and npos + 1
        // wraps to 0, keeping the whole path.
        const std::string set = path.substr(path.find_last_of('/') + 1);
        for (int i = 0; i < waves.Count(); ++i) {
            const WaveItem& w = *waves.Item(i);
            const SoundFigures f = MeasureSound(WaveSamples(w), w.SampleRate);
            char line[200], offHarmonic[16] = "n/a";
            // A NaN off-harmonic figure prints as n/a instead of a number.
            if (!std::isnan(f.OffHarmonicDb)) std::snprintf(offHarmonic, sizeof offHarmonic, "%.1f", f.OffHarmonicDb);
            std::snprintf(line, sizeof line, "| %s | %d | %s | %.1f | %.1f | %.2f | %s |\n", set.c_str(), i,
                          w.Name.c_str(), f.PeakDb, f.LoudnessLufs, f.DcPercent, offHarmonic);
            out << line;
            if (f.LoudnessLufs < quietest) quietest = f.LoudnessLufs, quietName = w.Name;
            if (f.LoudnessLufs > loudest) loudest = f.LoudnessLufs, loudName = w.Name;
        }
    }
    char line[200];
    // The spread is loudest minus quietest: -14.0 and -23.5 LUFS give 9.5 dB.
    std::snprintf(line, sizeof line, "\nLoudness spread %.1f dB: %s quietest, %s loudest.\n", loudest - quietest,
                  quietName.c_str(), loudName.c_str());
    out << line;
    return true;
}
