// Whole flows played by scripts against the built data; each script's dumps must match the
// output kept beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/headless/Runner.h"

namespace fs = std::filesystem;

namespace {
std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
}  // namespace

TEST(Scripts, PlayAsRecorded) {
    int scripts = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(GORBIN_TEST_DIR) / "scripts")) {
        if (entry.path().extension() != ".script") continue;
        ++scripts;
        SCOPED_TRACE(entry.path().filename().string());
        RunnerOptions options;
        options.DataDir = GORBIN_DATA_DIR;
        std::ifstream script(entry.path());
        std::ostringstream out, err;
        EXPECT_EQ(RunHeadless(options, script, out, err), 0) << err.str();
        fs::path expected = entry.path();
        expected.replace_extension(".expected");
        EXPECT_EQ(out.str(), ReadAll(expected));
    }
    EXPECT_GE(scripts, 2);
}
