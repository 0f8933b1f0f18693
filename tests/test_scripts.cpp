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
// The built data with the scripts' own levels in place of the game's, in a folder of this run's
// own (another build's tests may run at the same time).
struct ScriptData : test_files::DataFolder {
    ScriptData() {
        const fs::path levels = fs::path(GORBIN_TEST_DIR) / "scripts" / "levels";
        const std::string command = std::string(GORBIN_DATA_TOOL) + " levels " + levels.string() + " " +
                                    (Dir() / "stm.cm").string();
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }
};

using test_files::ReadAll;
}  // namespace

TEST(Scripts, PlayAsRecorded) {
    const ScriptData scriptData;
    const fs::path data = scriptData.Dir();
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
}
