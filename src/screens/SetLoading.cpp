// Loading picture and sound sets from the data folder.
#include <filesystem>
#include <span>

#include "app/TForm1.h"
#include "platform/SetFile.h"

namespace {

std::string SetPath(const Platform& machine, const std::string& name, const char* extension) {
    return (std::filesystem::path(machine.DataDir) / (name + extension)).string();
}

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

}  // namespace

bool TForm1::LoadPictureSet(const std::string& name) {
    const std::string path = SetPath(Machine, name, ".cn");
    if (!std::filesystem::exists(path)) {
        ShowMessage("File not found error...\r\nA required gfx ressource could not be loaded.\r\n(" +
                        path + ")" + "\r\n" + "Please reinstall this game.",
                    MsgKind::Error, {MsgButton::OK});
        Machine.Window.RequestClose();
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
        ShowMessage("File damaged error...\r\nA required gfx ressource could not be read.\r\n(" + error +
                        ")" + "\r\n" + "Please reinstall this game.",
                    MsgKind::Error, {MsgButton::OK});
        Machine.Window.RequestClose();
        return false;
    }
    ImageList = std::move(read);
    return true;
}

bool TForm1::LoadSoundSet(const std::string& name) {
    const std::string path = SetPath(Machine, name, ".cm");
    if (!std::filesystem::exists(path)) {
        ShowMessage("File not found error...\r\nA required ressource could not be loaded.\r\n"
                    "Please reinstall this game.",
                    MsgKind::Error, {MsgButton::OK});
        Machine.Window.RequestClose();
        return false;
    }
    WaveCollection read;
    bool whole = ReadSoundSet(path, read);
    if (whole && name == "Ts") whole = Lacking(read, kTitleWaves, "wave").empty();
    if (whole && name == "em")
        whole = Lacking(read, kLevelWaves, "wave").empty() && read.Count() >= kLevelWavePositions;
    if (!whole) {
        ShowMessage("File damaged error...\r\nA required ressource could not be read.\r\n"
                    "Please reinstall this game.",
                    MsgKind::Error, {MsgButton::OK});
        Machine.Window.RequestClose();
        return false;
    }
    DXWaveList1 = std::move(read);
    return true;
}
