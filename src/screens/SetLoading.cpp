// SPDX-License-Identifier: GPL-3.0-or-later
// Loading picture and sound sets from the data folder.
#include <filesystem>
#include <span>

#include "app/TForm1.h"
#include "platform/SetFile.h"

namespace {

// What the game asks of each set by name, and a level set ("kr" and its number) of every
// level set. A set that lacks one of them is damaged: the game cannot be played with it.
constexpr const char* kTesselPictures[] = {"zephlogo", "titlefx", "TitleLogo", "copyright", "highmess", "Highsback"};
constexpr const char* kVorlundPictures[] = {"titlefx", "crd", "Zephlogo"};
constexpr const char* kEndingPictures[] = {"ep", "theend"};
constexpr const char* kLevelPictures[] = {"playfield", "stones", "boden1", "borderl", "borderr", "bordero",
                                          "enemy1", "enemy2", "enemy3", "enemy4", "Tamabuild"};
constexpr const char* kTitleWaves[] = {"ZephFX", "introFX", "start", "click", "sacone"};
constexpr const char* kLevelWaves[] = {"newlevel", "hurry", "stageclear", "collect", "gameover1", "pause",
                                       "shot1", "Boom", "Click", "Good", "Lazer", "Timer", "explosion1",
                                       "explosion2", "explosion3", "explosion4", "deadtama1", "hittama1",
                                       "Tamafire"};
// The level sounds are also played by position, up to this one.
constexpr int kLevelWavePositions = 23;

bool IsLevelSet(const std::string& name) {
    return name.size() > 2 && name.starts_with("kr") &&
           name.find_first_not_of("0123456789", 2) == std::string::npos;
}

std::span<const char* const> PicturesNeeded(const std::string& set) {
    if (set == "Tessel") return kTesselPictures;
    if (set == "Vorlund") return kVorlundPictures;
    if (set == "bck") return kEndingPictures;
    if (IsLevelSet(set)) return kLevelPictures;
    return {};
}

// Why the set cannot serve the game, or nothing when it can.
template <class Collection>
std::string Lacking(const Collection& items, std::span<const char* const> names, const char* what) {
    for (const char* name : names)
        if (!items.Find(name)) return std::string("it holds no ") + what + " \"" + name + "\"";
    return {};
}

enum class FileProblem { NotFound, Damaged };

// The box for a data file the game cannot do without; `detail` (its path, or what is wrong
// with it) goes in brackets when there is one.
std::string FileProblemText(FileProblem problem, const std::string& resource, const std::string& detail) {
    const bool missing = problem == FileProblem::NotFound;
    return std::string(missing ? "File not found error..." : "File damaged error...") + "\r\nA required " +
           resource + (missing ? " could not be loaded." : " could not be read.") + "\r\n" +
           (detail.empty() ? "" : "(" + detail + ")\r\n") + "Please reinstall this game.";
}

}  // namespace

std::string TForm1::DataFilePath(const std::string& fileName) const {
    return (std::filesystem::path(Machine.DataDir) / fileName).string();
}

void TForm1::DataFileFailed(const std::string& text) {
    ShowMessage(text, MsgKind::Error, {MsgButton::OK});
    Machine.Window.RequestClose();
}

void TForm1::DataFileNotFound(const std::string& resource, const std::string& path) {
    DataFileFailed(FileProblemText(FileProblem::NotFound, resource, path));
}

bool TForm1::LoadPictureSet(const std::string& name) {
    const std::string path = DataFilePath(name + ".cn");
    if (!std::filesystem::exists(path)) {
        DataFileNotFound("gfx ressource", path);
        return false;
    }
    std::string error;
    PictureCollection read;
    if (ReadPictureSet(path, read, &error)) {
        error = Lacking(read, PicturesNeeded(name), "picture");
        if (!error.empty()) error = path + ": " + error;
    }
    if (!error.empty()) {
        // A damaged set is as fatal as a missing one; the collection keeps what it held.
        DataFileFailed(FileProblemText(FileProblem::Damaged, "gfx ressource", error));
        return false;
    }
    ImageList = std::move(read);
    return true;
}

bool TForm1::LoadSoundSet(const std::string& name) {
    const std::string path = DataFilePath(name + ".cm");
    if (!std::filesystem::exists(path)) {
        DataFileFailed(FileProblemText(FileProblem::NotFound, "ressource", {}));
        return false;
    }
    WaveCollection read;
    bool whole = ReadSoundSet(path, read);
    if (whole && name == "Ts") whole = Lacking(read, kTitleWaves, "wave").empty();
    if (whole && name == "em")
        whole = Lacking(read, kLevelWaves, "wave").empty() && read.Count() >= kLevelWavePositions;
    if (!whole) {
        DataFileFailed(FileProblemText(FileProblem::Damaged, "ressource", {}));
        return false;
    }
    DXWaveList1 = std::move(read);
    return true;
}
