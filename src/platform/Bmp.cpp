// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Bmp.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {
void Put16(std::string& out, unsigned v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void Put32(std::string& out, unsigned v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
}  // namespace

bool SaveBmp(const std::string& path, const Bitmap& picture, std::string* error) {
    const unsigned w = unsigned(picture.Width()), h = unsigned(picture.Height());
    const unsigned rowBytes = (w * 3 + 3) & ~3u;  // rows are padded to four bytes
    const unsigned pixelBytes = rowBytes * h, headerBytes = 14 + 40;
    std::string out;
    out.reserve(headerBytes + pixelBytes);
    out += "BM";
    Put32(out, headerBytes + pixelBytes);
    Put32(out, 0);
    Put32(out, headerBytes);
    Put32(out, 40);  // BITMAPINFOHEADER
    Put32(out, w);
    Put32(out, h);  // positive: rows stored bottom-up
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);  // no compression
    Put32(out, pixelBytes);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (unsigned y = h; y-- > 0;) {
        const Colour* row = picture.Row(int(y));
        for (unsigned x = 0; x < w; ++x) {
            out += char(row[x] & 0xFF);
            out += char((row[x] >> 8) & 0xFF);
            out += char((row[x] >> 16) & 0xFF);
        }
        out.append(rowBytes - w * 3, '\0');
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    file.write(out.data(), std::streamsize(out.size()));
    file.close();  // the last bytes reach the disk here, or fail to
    if (!file) {
        // A full disk leaves a cut-off picture behind; no picture at all is better.
        if (error) *error = std::strerror(errno);
        std::remove(path.c_str());
        return false;
    }
    return true;
}
