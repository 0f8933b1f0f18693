// SPDX-License-Identifier: GPL-3.0-or-later
// What the command-line tools that run the game without a screen share.
#pragma once

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace command_line {

// The whole of `s` as a number of type T; false for anything else (empty, trailing text, out of range).
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// The folder of the running executable, where the build puts Data/; "." when it cannot be told.
#ifdef __EMSCRIPTEN__
// Under node, /proc/self/exe names node itself: the program is the .js file node was given.
inline std::string ExecutableDir() {
    char* dir = reinterpret_cast<char*>(EM_ASM_INT({ return allocateUTF8(__dirname); }));
    std::string out = dir;
    std::free(dir);
    return out;
}
#else
inline std::string ExecutableDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : exe.parent_path().string();
}
#endif

}  // namespace command_line
