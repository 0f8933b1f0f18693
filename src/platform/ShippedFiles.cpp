// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ShippedFiles.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string ShippedFilesFolder(const std::string& executableDir) {
    const fs::path here(executableDir);
    std::error_code ec;
    if (fs::is_directory(here / "Data", ec)) return here.string();
    // The install's data folder as seen from its program folder (relative unless set absolute).
    const fs::path installed = (here / GORBIN_INSTALLED_FILES).lexically_normal();
    if (fs::is_directory(installed / "Data", ec)) return installed.string();
    return here.string();
}
