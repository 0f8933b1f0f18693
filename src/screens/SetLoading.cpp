// Loading picture and sound sets from the data folder.
#include <filesystem>

#include "app/TForm1.h"
#include "platform/SetFile.h"

namespace {
std::string SetPath(const Platform& machine, const std::string& name, const char* extension) {
    return (std::filesystem::path(machine.DataDir) / (name + extension)).string();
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
    if (!ReadPictureSet(path, ImageList, &error)) {
        // A damaged set is as fatal as a missing one; the collection keeps what it held.
        ShowMessage("File damaged error...\r\nA required gfx ressource could not be read.\r\n(" +
                        path + ": " + error + ")" + "\r\n" + "Please reinstall this game.",
                    MsgKind::Error, {MsgButton::OK});
        Machine.Window.RequestClose();
        return false;
    }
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
    if (!ReadSoundSet(path, DXWaveList1)) {
        ShowMessage("File damaged error...\r\nA required ressource could not be read.\r\n"
                    "Please reinstall this game.",
                    MsgKind::Error, {MsgButton::OK});
        Machine.Window.RequestClose();
        return false;
    }
    return true;
}
