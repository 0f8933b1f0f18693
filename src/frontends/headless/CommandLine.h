// SPDX-License-Identifier: GPL-3.0-or-later
// What the command-line tools that run the game without a screen share.
#pragma once

#include <charconv>
#include <filesystem>
#include <string>

namespace command_line {

// The whole of `s` as a number of type T; false for anything else (empty, trailing text, out of range).
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// The folder of the running executable, where the build puts Data/; "." when it cannot be told.
inline std::string ExecutableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}

}  // namespace command_line
