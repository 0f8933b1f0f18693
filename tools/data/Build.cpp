// SPDX-License-Identifier: GPL-3.0-or-later
#include "Build.h"

#include <filesystem>

#include "Codes.h"
#include "Levels.h"
#include "Looks.h"
#include "Music.h"
#include "Tones.h"
#include "platform/Pictures.h"
#include "platform/SetFile.h"
#include "platform/Waves.h"

namespace {

// Source locations under the assets folder: ASSETS/sets, ASSETS/levels and ASSETS/codes.txt.
std::string SetsDir(const std::string& assetsDir) {
    return (std::filesystem::path(assetsDir) / "sets").string();
}

std::string LevelsDir(const std::string& assetsDir) {
    return (std::filesystem::path(assetsDir) / "levels").string();
}

std::string CodeList(const std::string& assetsDir) {
    return (std::filesystem::path(assetsDir) / "codes.txt").string();
}

// Writes only when the contents differ, so an unchanged file keeps its time stamp.
bool WriteIfChanged(const std::string& path, const std::string& bytes, std::string& error) {
    // A missing or unreadable old file counts as changed and falls through to the write.
    std::string old;
    if (ReadFileBytes(path, old) && old == bytes) return true;
    if (!WriteFileBytes(path, bytes)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace

bool LoadArt(const std::string& assetsDir, ArtLibrary& art, std::string& error) {
    return art.Load((std::filesystem::path(assetsDir) / "art").string(), error);
}

// Sound sets need no art; every other kind is drawn as pictures. A drawing error gets "PATH:LINE:
// " from the manifest and the picture's line put before DrawPicture's own message.
bool BuildSetBytes(const SetSource& set, const ArtLibrary& art, std::string& bytes, std::string& error) {
    if (set.What == SetSource::Kind::Sounds) {
        WaveCollection waves;
        for (const WaveSource& w : set.Waves) waves.Add(SynthesizeWave(w));
        bytes = WriteSoundSetBytes(waves);
        return true;
    }
    PictureCollection pictures;
    for (const PictureSource& p : set.Pictures) {
        PictureItem item;
        item.Name = p.Name;
        item.PatternWidth = p.PatternWidth;
        item.PatternHeight = p.PatternHeight;
        item.Transparent = p.Transparent;
        if (!DrawPicture(p, art, item.Picture, error)) {
            error = set.Path + ":" + std::to_string(p.Line) + ": " + error;
            return false;
        }
        pictures.Add(std::move(item));
    }
    bytes = WritePictureSetBytes(pictures);
    return true;
}

bool BuildLevelFile(const std::string& sourceDir, const std::string& outFile, std::string& error) {
    std::string bytes;
    if (!PackLevelFolder(sourceDir, bytes, error)) return false;
    const auto parent = std::filesystem::path(outFile).parent_path();
    std::error_code ec;
    // The result of create_directories is not checked; a folder that could not be made shows up as
    // the write error below.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return WriteIfChanged(outFile, bytes, error);
}

bool BuildCodeFile(const std::string& sourceFile, const std::string& outFile, std::string& error) {
    std::string text;
    if (!ReadFileBytes(sourceFile, text, &error)) return false;
    std::vector<std::string> codes;
    if (!ParseCodeList(sourceFile, text, codes, error)) return false;
    const auto parent = std::filesystem::path(outFile).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return WriteIfChanged(outFile, PackCodeFile(codes), error);
}

// Every set file goes into outDir beside the level and code files, so a set whose file name equals
// either of theirs, ignoring case, is refused before anything is written.
bool BuildAll(const std::string& assetsDir, const std::string& outDir, std::string& error) {
    std::vector<SetSource> sets;
    if (!LoadManifests(SetsDir(assetsDir), sets, error)) return false;
    struct Taken { const char* Name; const char* What; };
    for (const SetSource& set : sets)
        for (const Taken& taken : {Taken{kLevelFileName, "level"}, Taken{kCodeFileName, "code"}})
            if (SameNameIgnoringCase(set.FileName(), taken.Name)) {
                error = set.Path + ": " + set.FileName() + " is the " + taken.What + " file's name";
                return false;
            }
    ArtLibrary art;
    if (!LoadArt(assetsDir, art, error)) return false;
    std::error_code ec;
    // Unlike the parent folders made elsewhere here, a failure to create outDir is reported.
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        error = "cannot create " + outDir + ": " + ec.message();
        return false;
    }
    // Sets are built one at a time; a failure stops the loop, and set files already written stay
    // in place.
    for (const SetSource& set : sets) {
        std::string bytes;
        if (!BuildSetBytes(set, art, bytes, error)) return false;
        if (!WriteIfChanged((std::filesystem::path(outDir) / set.FileName()).string(), bytes, error))
            return false;
    }
    // Music, the level file and the code file follow in that order, and && stops at the first
    // failure.
    return BuildMusic(assetsDir, outDir, error) &&
           BuildLevelFile(LevelsDir(assetsDir), (std::filesystem::path(outDir) / kLevelFileName).string(),
                          error) &&
           BuildCodeFile(CodeList(assetsDir), (std::filesystem::path(outDir) / kCodeFileName).string(), error);
}

// Uses the same manifests and art as BuildAll but builds only the built-in picture set and emits
// it as C++ source.
bool WriteBuiltinSource(const std::string& assetsDir, const std::string& outFile, std::string& error) {
    std::vector<SetSource> sets;
    if (!LoadManifests(SetsDir(assetsDir), sets, error)) return false;
    const SetSource* builtin = nullptr;
    for (const SetSource& set : sets)
        if (set.What == SetSource::Kind::Pictures && set.Name == kBuiltinSetName) builtin = &set;
    if (!builtin) {
        error = std::string("no picture set \"") + kBuiltinSetName + "\" in " + SetsDir(assetsDir);
        return false;
    }
    ArtLibrary art;
    if (!LoadArt(assetsDir, art, error)) return false;
    std::string bytes;
    if (!BuildSetBytes(*builtin, art, bytes, error)) return false;

    // The generated file opens with a notice naming the manifest, then defines the bytes as an
    // array inside an anonymous namespace.
    std::string out =
        "// Made by gorbin-data from assets/sets/" + std::filesystem::path(builtin->Path).filename().string() +
        "; edit that manifest, not this file.\n"
        "#include \"app/BuiltinFeatures.h\"\n\n"
        "namespace {\n\n"
        "const unsigned char kFeatureSet[] = {\n";
    static const char digits[] = "0123456789abcdef";
    // Each byte becomes two lowercase hex digits, 20 bytes to a line, with a line break after the
    // last one. Example: 0xA7 takes digits[10] and digits[7], giving "0xa7,", and byte index 19
    // ends the first line.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += "0x";
        out += digits[b >> 4];
        out += digits[b & 15];
        out += (i % 20 == 19 || i + 1 == bytes.size()) ? ",\n" : ",";
    }
    // sizeof kFeatureSet gives the byte count, since each element is one unsigned char.
    out +=
        "};\n\n"
        "}  // namespace\n\n"
        "std::string_view BuiltinFeatureSetBytes() {\n"
        "    return {reinterpret_cast<const char*>(kFeatureSet), sizeof kFeatureSet};\n"
        "}\n";
    const auto parent = std::filesystem::path(outFile).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return WriteIfChanged(outFile, out, error);
}

bool BuildOneSet(const std::string& assetsDir, const std::string& manifestFile, const std::string& outFile,
                 std::string& error) {
    std::string text;
    if (!ReadFileBytes(manifestFile, text, &error)) return false;
    SetSource set;
    if (!ParseManifest(manifestFile, text, set, error)) return false;
    ArtLibrary art;
    // Art is loaded only for picture sets, so a sound set builds even without ASSETS/art;
    // BuildSetBytes never reads the empty library for sounds.
    if (set.What == SetSource::Kind::Pictures && !LoadArt(assetsDir, art, error)) return false;
    std::string bytes;
    if (!BuildSetBytes(set, art, bytes, error)) return false;
    const auto parent = std::filesystem::path(outFile).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    return WriteIfChanged(outFile, bytes, error);
}
