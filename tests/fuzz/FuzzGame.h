// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzz targets share: a scratch data folder that stands in for Data/, and a game on
// the headless platform reading from it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/TForm1.h"
#include "frontends/headless/HeadlessPlatform.h"

namespace fuzz {

namespace fs = std::filesystem;

// A folder of its own holding links to every built data file; a target puts the file it
// fuzzes in place of one link. Removed when the fuzzer ends normally.
class ScratchData {
public:
    ScratchData() {
        std::string pattern = (fs::temp_directory_path() / "gorbin-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        for (const auto& entry : fs::directory_iterator(GORBIN_DATA_DIR))
            fs::create_symlink(entry.path(), dir_ / entry.path().filename());
    }
    ~ScratchData() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    ScratchData(const ScratchData&) = delete;
    ScratchData& operator=(const ScratchData&) = delete;

    const fs::path& Dir() const { return dir_; }

    // Replaces the data file `name` with these bytes; the link is removed first, so the real
    // file is never written.
    void Put(const std::string& name, const std::uint8_t* data, std::size_t size) const {
        const fs::path path = dir_ / name;
        std::error_code ec;
        fs::remove(path, ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        if (!out.flush()) std::abort();
    }

private:
    fs::path dir_;
};

// A game on the headless platform, made but not shown: boxes take their first button, the
// store lives in memory, the random generator has a fixed seed.
struct HeadlessGame {
    explicit HeadlessGame(const fs::path& data) : platform(data.string()) {
        platform.Machine.RandomSeed = 1;
        game = std::make_unique<TForm1>(platform.Machine);
        game->Rng.Seed(1);
    }

    HeadlessPlatform platform;
    std::unique_ptr<TForm1> game;
};

}  // namespace fuzz
