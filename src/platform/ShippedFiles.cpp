// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ShippedFiles.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

std::string ShippedFilesFolder(const std::string& executableDir) {
    const fs::path here(executableDir);
    std::error_code ec;
    // Passing ec makes a missing or unreadable path count as not a folder rather than throwing.
    if (fs::is_directory(here / "Data", ec)) return here.string();
    // The install's data folder as seen from its program folder (relative unless set absolute).
    const fs::path installed = (here / GORBIN_INSTALLED_FILES).lexically_normal();
    // If GORBIN_INSTALLED_FILES is absolute, operator/ replaces `here` with it. lexically_normal
    // collapses ".." parts without touching the disk.
    if (fs::is_directory(installed / "Data", ec)) return installed.string();
    return here.string();
}

std::string UserPacksFolder(const char* xdgDataHome, const char* home) {
    fs::path data;
    // A relative XDG_DATA_HOME is ignored as if it were unset, and an empty HOME gives the empty
    // result.
    if (xdgDataHome && fs::path(xdgDataHome).is_absolute()) data = xdgDataHome;
    else if (home && *home) data = fs::path(home) / ".local/share";
    else return {};
    return (data / "gorbin/packs").lexically_normal().string();
}

std::string UserPacksFolder() { return UserPacksFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME")); }
