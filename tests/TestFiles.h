// SPDX-License-Identifier: GPL-3.0-or-later
// Files and folders the tests make and read.
#pragma once

#include <stdlib.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>

namespace test_files {

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteAll(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// An empty folder `name` under the tests' temporary folder, made afresh.
inline std::string FreshFolder(const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

#ifdef GORBIN_DATA_TOOL
// Runs gorbin-data with `args`: what it printed on either stream, and its exit status (-1 when
// it did not end normally).
inline std::string RunDataTool(const std::string& args, int& status) {
    const std::string command = std::string(GORBIN_DATA_TOOL) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    if (!pipe) {
        status = -1;
        return out;
    }
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    const int raw = pclose(pipe);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return out;
}
#endif

// A new folder of one's own, removed afterwards.
class Scratch {
public:
    explicit Scratch(const std::string& prefix = "gorbin-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    const std::filesystem::path& Dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

#ifdef GORBIN_DATA_DIR
// A copy of the built Data/ in which a test damages, cuts or removes files.
class DataFolder : public Scratch {
public:
    DataFolder() {
        for (const auto& entry : std::filesystem::directory_iterator(GORBIN_DATA_DIR))
            std::filesystem::copy_file(entry.path(), Dir() / entry.path().filename());
    }
    std::string Path() const { return Dir().string(); }
    std::string Bytes(const std::string& name) const { return ReadAll(Dir() / name); }
    void Put(const std::string& name, const std::string& bytes) const { WriteAll(Dir() / name, bytes); }
    void Remove(const std::string& name) const { std::filesystem::remove(Dir() / name); }
};
#endif

// Runs the rest of a test in a scratch working folder, where snapshots land.
class WorkingFolder : public Scratch {
public:
    explicit WorkingFolder(const std::string& prefix = "gorbin-cwd") : Scratch(prefix), previous_(std::filesystem::current_path()) {
        std::filesystem::current_path(Dir());
    }
    ~WorkingFolder() { std::filesystem::current_path(previous_); }

private:
    std::filesystem::path previous_;
};

#ifdef GORBIN_TEST_DIR
// A level pack of the first `count` shipped level sources, in the new folder `dir`: its whole
// path, as the game keeps it.
inline std::string ShippedLevelsPack(const std::filesystem::path& dir, int count) {
    std::filesystem::create_directories(dir);
    for (int i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%03d.lvl", i);
        std::filesystem::copy_file(std::filesystem::path(GORBIN_TEST_DIR) / ".." / "assets" / "levels" / name,
                                   dir / name);
    }
    return std::filesystem::canonical(dir).string();
}
#endif

}  // namespace test_files
