// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

// libpng reports errors by longjmp. Every function that calls setjmp below keeps only
// trivially destructible locals, and all C++ objects live in the caller's frame, so a
// jump never skips a destructor.

namespace {

// The game's largest picture is well under 1024 pixels a side; these limits only stop a
// damaged header from asking for gigabytes.
constexpr png_uint_32 kMaxSide = 8192;
// This limit is stricter than the side limit for large squares: 8192x8192 is 67,108,864 pixels.
constexpr unsigned long long kMaxPixels = 16ull * 1024 * 1024;
// Deflate cannot expand data by more than about 1032 to 1, so image data larger than
// this multiple of the whole file cannot be there.
constexpr unsigned long long kMaxInflation = 1040;

// One PngIo serves as both the error pointer and the I/O pointer. OnError fills message, and
// DecodePng reads it after a failure. Its zero start makes the text empty when no message came.
struct PngIo {
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::size_t pos = 0;
    std::string* out = nullptr;  // encoding only
    char message[200] = {};
};

// The text is copied, cut to 199 characters. png_longjmp then jumps back to the setjmp of
// whichever of ReadHeader, ReadRows or WriteRows is running, so this function never returns.
[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
    if (io && message) std::snprintf(io->message, sizeof io->message, "%s", message);
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}  // warnings are not failures; keep stderr quiet

void ReadBytes(png_structp png, png_bytep to, png_size_t count) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    // The check is written as size - pos so it cannot overflow while pos <= size. A short read
    // raises an error instead of copying part of the data.
    if (count > io->size - io->pos) png_error(png, "PNG data ends early");
    std::memcpy(to, io->data + io->pos, count);
    io->pos += count;
}

void WriteBytes(png_structp png, png_bytep from, png_size_t count) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    bool ok = true;
    try {
        io->out->append(reinterpret_cast<const char*>(from), count);
    } catch (...) {
        ok = false;  // an exception must not unwind through libpng's C frames
    }
    if (!ok) png_error(png, "out of memory");
}

void FlushBytes(png_structp) {}

struct Header {
    png_uint_32 width = 0, height = 0;
    std::size_t rowBytes = 0;
};

// Reads the header and sets up conversion to 8-bit RGB.
bool ReadHeader(png_structp png, png_infop info, PngIo* io, Header* header) {
    // The setjmp has to be in this function because longjmp lands here. Any png_error below makes
    // the function return false.
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_user_limits(png, kMaxSide, kMaxSide);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // The product is taken in 64 bits, so 8192*8192 cannot wrap and is rejected.
    if ((unsigned long long)width * height > kMaxPixels) png_error(png, "picture too large");
    // The +1 is each row's filter byte. Example: a 1000x1000 RGB picture needs (3000+1)*1000 =
    // 3,001,000 bytes, so the file must be at least 2886 bytes long.
    const unsigned long long storedBytes =
        ((unsigned long long)png_get_rowbytes(png, info) + 1) * height;
    if (storedBytes > kMaxInflation * io->size) png_error(png, "picture larger than its data");

    png_set_expand(png);  // palette and low-depth grey to 8 bits, tRNS to alpha
    png_set_strip_16(png);
    // Alpha is dropped, not blended against a background.
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    // With interlace handling on, png_read_image runs all seven passes and the rows come out
    // whole.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_channels(png, info) != 3 || png_get_bit_depth(png, info) != 8)
        png_error(png, "unsupported PNG layout");

    header->width = width;
    header->height = height;
    // After the transforms this is width * 3.
    header->rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool ReadRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    // This reads the remaining chunks through the end, so a broken tail fails too.
    png_read_end(png, nullptr);
    return true;
}

bool WriteRows(png_structp png, png_infop info, png_uint_32 width, png_uint_32 height,
               png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    // The output is always 8-bit RGB without interlacing. A Colour's top byte and any alpha are
    // not written.
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Fixed settings and no time chunk: the same picture always gives the same bytes.
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::string EncodePng(const Bitmap& picture) {
    // An empty picture gives an empty string, the same result as a failure, so SavePng returns
    // false for it.
    if (picture.Width() <= 0 || picture.Height() <= 0) return {};
    const auto width = png_uint_32(picture.Width()), height = png_uint_32(picture.Height());

    std::vector<png_byte> pixels(std::size_t(width) * height * 3);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) {
        png_bytep row = pixels.data() + std::size_t(y) * width * 3;
        rows[y] = row;
        const Colour* from = picture.Row(int(y));
        for (png_uint_32 x = 0; x < width; ++x) {
            // The bits are split high to low as R, G, B. Example: 0x00FF8040 becomes FF 80 40.
            row[x * 3 + 0] = png_byte(from[x] >> 16);
            row[x * 3 + 1] = png_byte(from[x] >> 8);
            row[x * 3 + 2] = png_byte(from[x]);
        }
    }

    std::string out;
    PngIo io;
    io.out = &out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io, OnError, OnWarning);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return {};
    }
    png_set_write_fn(png, &io, WriteBytes, FlushBytes);
    // pixels, rows and out live in this frame, so a longjmp inside WriteRows skips none of their
    // destructors.
    const bool ok = WriteRows(png, info, width, height, rows.data());
    png_destroy_write_struct(&png, &info);
    // Bytes written before a failure are thrown away.
    if (!ok) out.clear();
    return out;
}

bool DecodePng(const std::string& bytes, Bitmap& out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    // The signature is checked before any libpng setup, so other data fails cheaply with its own
    // message.
    if (bytes.size() < 8 ||
        png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) != 0)
        return fail("not a PNG picture");

    PngIo io;
    io.data = reinterpret_cast<const unsigned char*>(bytes.data());
    io.size = bytes.size();
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io, OnError, OnWarning);
    if (!png) return fail("out of memory");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return fail("out of memory");
    }
    png_set_read_fn(png, &io, ReadBytes);

    Header header;
    std::vector<png_byte> pixels;
    std::vector<png_bytep> rows;
    // The vectors are declared here, not inside the functions that call setjmp, so a jump never
    // skips their destructors.
    bool ok = ReadHeader(png, info, &io, &header);
    if (ok) {
        pixels.resize(header.rowBytes * header.height);
        rows.resize(header.height);
        for (png_uint_32 y = 0; y < header.height; ++y)
            rows[y] = pixels.data() + std::size_t(y) * header.rowBytes;
        ok = ReadRows(png, rows.data());
    }
    // This runs on both paths. rows still point into pixels, which stays alive for the conversion
    // below.
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        if (error) *error = std::string("bad PNG picture: ") + io.message;
        return false;
    }

    Bitmap picture(int(header.width), int(header.height));
    for (png_uint_32 y = 0; y < header.height; ++y) {
        const png_byte* from = rows[y];
        Colour* to = picture.Row(int(y));
        for (png_uint_32 x = 0; x < header.width; ++x)
            to[x] = RGB(from[x * 3], from[x * 3 + 1], from[x * 3 + 2]);
    }
    // out is replaced only on success, and left as it was on any failure.
    out = std::move(picture);
    return true;
}

bool SavePng(const std::string& path, const Bitmap& picture) {
    const std::string bytes = EncodePng(picture);
    if (bytes.empty()) return false;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    // The result is true only if the stream is still good after the write and the flush. A file
    // that failed to open leaves the stream failed, so it returns false here.
    return bool(file.flush());
}
