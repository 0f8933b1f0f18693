// SPDX-License-Identifier: GPL-3.0-or-later
// Whole flows played by scripts against the built pictures and sounds and the levels kept
// beside the scripts; each script's dumps must match the output recorded beside it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "frontends/headless/Runner.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {
// The built data with the scripts' own levels in place of the game's.
fs::path ScriptData() {
    const fs::path dir = fs::temp_directory_path() / "gorbin-script-data";
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(GORBIN_DATA_DIR))
        fs::copy_file(entry.path(), dir / entry.path().filename());
    const fs::path levels = fs::path(GORBIN_TEST_DIR) / "scripts" / "levels";
    const std::string command = std::string(GORBIN_DATA_TOOL) + " levels " + levels.string() + " " +
                                (dir / "stm.cm").string();
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return dir;
}

using test_files::ReadAll;
}  // namespace

TEST(Scripts, PlayAsRecorded) {
    const fs::path data = ScriptData();
    int scripts = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(GORBIN_TEST_DIR) / "scripts")) {
        if (entry.path().extension() != ".script") continue;
        ++scripts;
        SCOPED_TRACE(entry.path().filename().string());
        RunnerOptions options;
        options.DataDir = data.string();
        std::ifstream script(entry.path());
        std::ostringstream out, err;
        EXPECT_EQ(RunHeadless(options, script, out, err), 0) << err.str();
        fs::path expected = entry.path();
        expected.replace_extension(".expected");
        EXPECT_EQ(out.str(), ReadAll(expected));
    }
    EXPECT_GE(scripts, 3);
    fs::remove_all(data);
}
