// SPDX-License-Identifier: GPL-3.0-or-later
// Picture and sound set files, the PNG codec and the data builder's output.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <vector>

#include "app/BuiltinFeatures.h"
#include "platform/Pictures.h"
#include "platform/Png.h"
#include "platform/SetFile.h"
#include "platform/Waves.h"
#include "TestFiles.h"

namespace {

const std::string kDataDir = GORBIN_DATA_DIR;

// Fills the bitmap row by row and steps a linear congruential generator once per pixel. Each pixel
// gets the state shifted right by 8, its top 24 bits. For seed 1 the first state is 1015568748, so
// the first pixel is 3967065. The same size and seed always give the same pixels, which the
// round-trip and same-bytes tests rely on.
Bitmap Noisy(int w, int h, std::uint32_t seed) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            b.SetPixel(x, y, seed >> 8);
        }
    return b;
}

// Copies each field as given and moves the pixels in. A pattern size of 0 x 0 and an empty key
// pass through unchanged, so the writer and reader see them exactly as written here.
PictureItem Picture(const std::string& name, Bitmap pixels, int pw, int ph, std::optional<Colour> key) {
    PictureItem item;
    item.Name = name;
    item.Picture = std::move(pixels);
    item.PatternWidth = pw;
    item.PatternHeight = ph;
    item.Transparent = key;
    return item;
}

// Fills the given number of sample bytes with i * 37 plus the name's length, cut to 8 bits. Waves
// of equal size but different name lengths therefore differ. For "plough", byte 7 is 7 * 37 + 6 =
// 265, which wraps to 9.
WaveItem Wave(const std::string& name, int channels, int rate, int bits, std::size_t bytes) {
    WaveItem w;
    w.Name = name;
    w.Channels = channels;
    w.SampleRate = rate;
    w.BitsPerSample = bits;
    for (std::size_t i = 0; i < bytes; ++i) w.Samples.push_back(std::uint8_t(i * 37 + name.size()));
    return w;
}

// Covers a 5-pattern strip with a key, 1 x 1 patterns with no key, unpatterned pictures with a red
// key and with a key of colour 0, and an empty bitmap. The round trip compares Transparent, so a
// zero key must come back as a key, not as none.
PictureCollection SamplePictures() {
    PictureCollection c;
    c.Add(Picture("Fx1", Noisy(160, 32, 1), 32, 32, RGB(0x68, 0x68, 0x68)));
    c.Add(Picture("Particle1", Noisy(16, 1, 2), 1, 1, std::nullopt));
    c.Add(Picture("fortext", Noisy(7, 5, 3), 0, 0, RGB(255, 0, 0)));
    c.Add(Picture("black key", Noisy(3, 3, 4), 0, 0, Colour(0)));
    c.Add(Picture("empty", Bitmap(), 0, 0, std::nullopt));
    return c;
}

// "stereo8" holds 101 two-channel 8-bit frames, "odd8" needs a pad byte, and "silent" has no
// sample bytes at all.
WaveCollection SampleWaves() {
    WaveCollection c;
    c.Add(Wave("plough", 1, 22050, 16, 882));
    c.Add(Wave("stereo8", 2, 11025, 8, 101 * 2));
    c.Add(Wave("odd8", 1, 8000, 8, 7));  // odd data size needs the pad byte
    c.Add(Wave("silent", 1, 22050, 16, 0));
    return c;
}

// A collection with one sentinel item, to see that failed reads leave it alone.
template <class Collection, class Item>
Collection WithSentinel(Item item) {
    // Reads must either replace the whole collection or leave it untouched. Starting from one
    // known item lets the tests see which one happened.
    Collection c;
    c.Add(std::move(item));
    return c;
}

// Overwrites four bytes little-endian and never grows the string, so b must already hold at + 4
// bytes. For example, 99 becomes 63 00 00 00.
void PutU32At(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Writes most significant byte first, the order PNG uses for its sizes and checksums. For example,
// 60000 becomes 00 00 EA 60.
void PutBigU32At(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * (3 - i))) & 0xFF);
}


}  // namespace

// ---- round trips -------------------------------------------------------------------------------

TEST(SetFiles, PictureSetKeepsNamesOrderPatternsTransparencyAndPixels) {
    const PictureCollection original = SamplePictures();
    // The read starts from a sentinel, so the matching counts and the missing "old" prove that a
    // good read replaces the contents rather than appending to them.
    PictureCollection read = WithSentinel<PictureCollection>(Picture("old", Noisy(2, 2, 9), 0, 0, {}));
    std::string error;
    ASSERT_TRUE(ReadPictureSetBytes(WritePictureSetBytes(original), read, &error)) << error;

    ASSERT_EQ(read.Count(), original.Count());
    EXPECT_EQ(read.Find("old"), nullptr);
    // Items are compared by index, so a reader that reorders them fails even when every item is
    // present.
    for (int i = 0; i < original.Count(); ++i) {
        const PictureItem& want = *original.Item(i);
        const PictureItem& got = *read.Item(i);
        SCOPED_TRACE(want.Name);
        EXPECT_EQ(got.Name, want.Name);
        EXPECT_EQ(got.PatternWidth, want.PatternWidth);
        EXPECT_EQ(got.PatternHeight, want.PatternHeight);
        EXPECT_EQ(got.Transparent, want.Transparent);
        EXPECT_EQ(got.Picture, want.Picture);
    }
}

TEST(SetFiles, SoundSetKeepsNamesOrderFormatAndSamples) {
    const WaveCollection original = SampleWaves();
    // The sentinel must again be gone; equal counts alone show that it was not kept.
    WaveCollection read = WithSentinel<WaveCollection>(Wave("old", 1, 22050, 16, 4));
    std::string error;
    ASSERT_TRUE(ReadSoundSetBytes(WriteSoundSetBytes(original), read, &error)) << error;

    ASSERT_EQ(read.Count(), original.Count());
    for (int i = 0; i < original.Count(); ++i) {
        const WaveItem& want = *original.Item(i);
        const WaveItem& got = *read.Item(i);
        SCOPED_TRACE(want.Name);
        EXPECT_EQ(got.Name, want.Name);
        EXPECT_EQ(got.Channels, want.Channels);
        EXPECT_EQ(got.SampleRate, want.SampleRate);
        EXPECT_EQ(got.BitsPerSample, want.BitsPerSample);
        EXPECT_EQ(got.Samples, want.Samples);
    }
}

// Two separately built but equal collections must give byte-identical files, so the output depends
// only on the items.
TEST(SetFiles, SameCollectionGivesSameBytes) {
    EXPECT_EQ(WritePictureSetBytes(SamplePictures()), WritePictureSetBytes(SamplePictures()));
    EXPECT_EQ(WriteSoundSetBytes(SampleWaves()), WriteSoundSetBytes(SampleWaves()));
}

// A file that cannot be opened must fail, leave both sentinels in place and, for pictures, name
// the file in the error text.
TEST(SetFiles, MissingFileIsReportedAndLeavesCollectionAlone) {
    PictureCollection pictures = WithSentinel<PictureCollection>(Picture("old", Noisy(2, 2, 9), 0, 0, {}));
    WaveCollection waves = WithSentinel<WaveCollection>(Wave("old", 1, 22050, 16, 4));
    std::string error;
    EXPECT_FALSE(ReadPictureSet(kDataDir + "/no such set.cn", pictures, &error));
    EXPECT_NE(error.find("no such set.cn"), std::string::npos) << error;
    EXPECT_FALSE(ReadSoundSet(kDataDir + "/no such set.cm", waves, &error));
    EXPECT_NE(pictures.Find("old"), nullptr);
    EXPECT_NE(waves.Find("old"), nullptr);
}

// ---- damaged files -----------------------------------------------------------------------------

namespace {

// A label for SCOPED_TRACE plus an in-place change applied to a fresh copy of the good bytes.
struct Damage {
    const char* what;
    std::function<void(std::string&)> apply;
};

// Layout of the first item: 12 header bytes, then name length and name, pattern width and
// height, transparent flag and colour, blob length, blob.
constexpr std::size_t kFirstName = 14;
// The name's length is 2 bytes at offsets 12 and 13 (the "huge name length" case writes those), so
// the name starts at 14. The check before the loop asserts that "Fx1" sits there.
constexpr std::size_t kFirstNameLength = 3;  // "Fx1" / "plough" below
// With the 3-byte name, the pattern width sits at offset 17.
constexpr std::size_t kPatternWidthAt = kFirstName + kFirstNameLength;
// Pattern width and height take 4 bytes each, so the transparent flag sits at 17 + 8 = 25.
constexpr std::size_t kFlagAt = kPatternWidthAt + 8;
// One flag byte and a 4-byte colour follow, so the PNG length sits at 30.
constexpr std::size_t kPngLengthAt = kFlagAt + 5;
// The PNG bytes start at 34, right after their 4-byte length.
constexpr std::size_t kPngAt = kPngLengthAt + 4;

// Rebuilds the little-endian length at offset 30 by taking the highest byte first and shifting
// each lower one in. For example, bytes 10 02 00 00 give 0x0210 = 528.
std::size_t PngLengthOfFirst(const std::string& b) {
    std::size_t n = 0;
    for (int i = 3; i >= 0; --i) n = (n << 8) | static_cast<unsigned char>(b[kPngLengthAt + i]);
    return n;
}

}  // namespace

TEST(SetFiles, DamagedPictureSetIsRejectedAndCollectionKept) {
    // Every case damages a copy of this valid set of the five sample pictures.
    const std::string good = WritePictureSetBytes(SamplePictures());
    const Damage cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }},
        {"wrong magic", [](std::string& b) { b[0] = 'X'; }},
        {"sound set instead", [](std::string& b) { b = WriteSoundSetBytes(SampleWaves()); }},
        {"unknown version", [](std::string& b) { PutU32At(b, 4, 99); }},
        {"cut in the header", [](std::string& b) { b.resize(9); }},
        {"cut in the first name", [](std::string& b) { b.resize(kFirstName + 1); }},
        {"cut in the first PNG", [](std::string& b) {
             // With the count set to 1, the file should end after the first item. Cutting 40 bytes
             // into its PNG makes the blob itself short.
             PutU32At(b, 8, 1);
             b.resize(kPngAt + 40);
         }},
        {"cut before the last item ends", [](std::string& b) { b.resize(b.size() - 1); }},
        {"huge item count", [](std::string& b) { PutU32At(b, 8, 0xFFFFFFFFu); }},
        {"one item too many", [](std::string& b) { PutU32At(b, 8, std::uint32_t(SamplePictures().Count() + 1)); }},
        {"huge name length", [](std::string& b) { b[12] = char(0xFF); b[13] = char(0xFF); }},
        {"huge PNG length", [](std::string& b) { PutU32At(b, kPngLengthAt, 0xFFFFFFF0u); }},
        {"negative pattern width", [](std::string& b) { PutU32At(b, kPatternWidthAt, 0xFFFFFFFFu); }},
        {"bad transparent flag", [](std::string& b) { b[kFlagAt] = 2; }},
        {"bad transparent colour", [](std::string& b) { PutU32At(b, kFlagAt + 1, 0xFF000000u); }},
        {"PNG signature broken", [](std::string& b) { b[kPngAt + 1] = 'X'; }},
        {"PNG header checksum wrong", [](std::string& b) { b[kPngAt + 8 + 8 + 3] ^= 0x40; }},
        {"PNG image data garbled", [](std::string& b) {
             // Overwrites the first 20 bytes after the "IDAT" type tag with 0xA5. The chunk keeps
             // its length and position, and only its content changes.
             const std::size_t idat = b.find("IDAT", kPngAt);
             for (std::size_t i = idat + 4; i < idat + 24; ++i) b[i] = char(0xA5);
         }},
        {"PNG claims a huge picture", [](std::string& b) {
             // A valid header checksum, so only the size limits can stop it.
             const std::size_t ihdr = kPngAt + 12;
             // ihdr points at the "IHDR" type tag, after the 8-byte signature and the 4-byte chunk
             // length. Width is at +4, height at +8, and the checksum over the type and its 13
             // data bytes (17 bytes) is at +17. 60000 x 60000 claims 3.6 billion pixels.
             PutBigU32At(b, ihdr + 4, 60000);
             PutBigU32At(b, ihdr + 8, 60000);
             const auto crc = crc32(0, reinterpret_cast<const Bytef*>(b.data() + ihdr), 17);
             PutBigU32At(b, ihdr + 17, std::uint32_t(crc));
         }},
        {"PNG claims more pixels than its data holds", [](std::string& b) {
             // Within the size limits, but far more than the compressed data can give.
             const std::size_t ihdr = kPngAt + 12;
             // 4000 x 4000 is 16 million pixels, far more than the sample's small compressed
             // stream can fill.
             PutBigU32At(b, ihdr + 4, 4000);
             PutBigU32At(b, ihdr + 8, 4000);
             const auto crc = crc32(0, reinterpret_cast<const Bytef*>(b.data() + ihdr), 17);
             PutBigU32At(b, ihdr + 17, std::uint32_t(crc));
         }},
        {"PNG itself cut short", [](std::string& b) {
             // A consistent container around half a PNG.
             const std::uint32_t half = std::uint32_t(PngLengthOfFirst(b) / 2);
             PutU32At(b, 8, 1);
             PutU32At(b, kPngLengthAt, half);
             b.resize(kPngAt + half);
         }},
        {"bytes after the last item", [](std::string& b) { b += "xyz"; }},
    };
    // These guards make sure the layout constants still match what the writer produces, before any
    // case relies on them.
    ASSERT_EQ(good.substr(kFirstName, kFirstNameLength), "Fx1");
    // Offsets 35 to 37 must hold "PNG", the readable part of the PNG signature that starts at 34.
    ASSERT_EQ(good.substr(kPngAt + 1, 3), "PNG");
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        std::string bytes = good;
        d.apply(bytes);
        // A fresh sentinel is made for each case, so an earlier case's read cannot affect a later
        // one.
        PictureCollection c = WithSentinel<PictureCollection>(Picture("old", Noisy(2, 2, 9), 0, 0, {}));
        const PictureRef before = c.Item(0);
        std::string error;
        EXPECT_FALSE(ReadPictureSetBytes(bytes, c, &error));
        EXPECT_FALSE(error.empty());
        ASSERT_EQ(c.Count(), 1);
        // The item after the failed read must be the very reference taken before it, not just an
        // equal one.
        EXPECT_EQ(c.Item(0), before);
    }
}

TEST(SetFiles, DamagedSoundSetIsRejectedAndCollectionKept) {
    WaveCollection one;
    one.Add(Wave("hit", 1, 22050, 16, 100));
    // One 100-byte mono 16-bit wave keeps every offset in the cases below fixed.
    const std::string good = WriteSoundSetBytes(one);
    // Header (12), name length and "hit" (5), WAV length (4), then the WAV file.
    constexpr std::size_t wav = 21;
    const Damage cases[] = {
        {"wrong magic", [](std::string& b) { b[3] = 'P'; }},
        {"cut in the header", [](std::string& b) { b.resize(11); }},
        {"cut in the WAV", [](std::string& b) { b.resize(b.size() - 3); }},
        {"huge item count", [](std::string& b) { PutU32At(b, 8, 0x7FFFFFFFu); }},
        {"huge WAV length", [](std::string& b) { PutU32At(b, wav - 4, 0xFFFFFFFFu); }},
        {"not RIFF", [](std::string& b) { b[wav] = 'X'; }},
        {"RIFF size past the end", [](std::string& b) { PutU32At(b, wav + 4, 0x7FFFFFFFu); }},
        {"format chunk size past the end", [](std::string& b) { PutU32At(b, wav + 16, 0xFFFFFFF0u); }},
        {"not PCM", [](std::string& b) { b[wav + 20] = 3; }},
        {"24 bits per sample", [](std::string& b) { b[wav + 34] = 24; }},
        {"block size wrong", [](std::string& b) { b[wav + 32] = 3; }},
        {"no data chunk", [](std::string& b) { b[wav + 36] = 'x'; }},
        {"data ends inside a frame", [](std::string& b) {
             // 99 data bytes are odd, but a 16-bit mono frame is 2 bytes. Trimming one byte and
             // setting the RIFF size to 36 + 99 and the container's WAV length to 44 + 99 keeps
             // everything else consistent, so only the frame rule can reject the file.
             PutU32At(b, wav + 40, 99);  // and shrink the files around it to match
             b.resize(b.size() - 1);
             PutU32At(b, wav + 4, 36 + 99);
             PutU32At(b, wav - 4, 44 + 99);
         }},
        {"bytes after the last item", [](std::string& b) { b.push_back(0); }},
    };
    // The WAV's standard 44-byte header layout is assumed by the offsets above: RIFF at 0, the
    // format tag at 20, block size at 32, bits at 34, "data" at 36 and its size at 40.
    ASSERT_EQ(good.substr(wav, 4), "RIFF");
    ASSERT_EQ(good.substr(wav + 36, 4), "data");
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        std::string bytes = good;
        d.apply(bytes);
        WaveCollection c = WithSentinel<WaveCollection>(Wave("old", 1, 22050, 16, 4));
        const WaveRef before = c.Item(0);
        std::string error;
        EXPECT_FALSE(ReadSoundSetBytes(bytes, c, &error));
        EXPECT_FALSE(error.empty());
        ASSERT_EQ(c.Count(), 1);
        EXPECT_EQ(c.Item(0), before);
    }
}

// ---- PNG layouts other tools write -------------------------------------------------------------

namespace {

// Describes one PNG variant: colour type, bit depth, whether it is interlaced, and whether a
// one-entry tRNS chunk is added.
struct PngLayout {
    const char* what;
    int colourType, bitDepth;
    bool interlaced, withTrns;
};

// libpng reports a write error by longjmp to png_jmpbuf. A nonzero setjmp return here means
// writing failed, so the error becomes a false result instead of escaping further.
bool WriteRowsTo(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

// The io pointer is the std::string given to png_set_write_fn, and each block libpng produces is
// appended to it.
void AppendTo(png_structp png, png_bytep data, png_size_t n) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}

// A 6 x 3 picture: grey level or palette index k = (x + 2y) mod 4 picks one of four colours.
const Colour kFour[4] = {RGB(0, 0, 0), RGB(0xFF, 0x20, 0x10), RGB(0x10, 0xC0, 0x40), RGB(0xFF, 0xFF, 0xFF)};
// Four evenly spaced 8-bit grey levels, 0x55 apart.
const int kGreyLevels[4] = {0, 0x55, 0xAA, 0xFF};

// Builds raw rows at the layout's own depth, writes them through libpng, and fills expected with
// the RGB pixels the decoder should return. Returns an empty string if writing fails.
std::string EncodeLayout(const PngLayout& l, Bitmap& expected) {
    const int w = 6, h = 3;
    expected = Bitmap(w, h);
    const bool palette = l.colourType == PNG_COLOR_TYPE_PALETTE;
    const bool grey = (l.colourType & PNG_COLOR_MASK_COLOR) == 0;
    // A palette or plain grey layout has 1 sample per pixel and a colour layout has 3. An alpha
    // channel adds one more.
    const int channels = palette ? 1 : (grey ? 1 : 3) + ((l.colourType & PNG_COLOR_MASK_ALPHA) ? 1 : 0);
    const int sampleBytes = l.bitDepth == 16 ? 2 : 1;

    // Rows are sized for 8 bits or more per sample, plus 8 spare bytes. Packed depths use less of
    // each row. They start at zero because packed samples are ORed in.
    std::vector<std::vector<png_byte>> rows(h, std::vector<png_byte>(std::size_t(w) * channels * sampleBytes + 8, 0));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // For example, x = 3 and y = 2 give k = 7 mod 4 = 3.
            const int k = (x + 2 * y) % 4;
            std::vector<int> samples;  // at the layout's depth
            if (palette) {
                samples = {k};
                expected.SetPixel(x, y, kFour[k]);
            } else if (grey) {
                // At 1 bit only k's low bit survives, so k = 2 is black and k = 3 is white.
                const int level = l.bitDepth == 1 ? (k & 1) * 0xFF : kGreyLevels[k];
                // Multiplying by 257 repeats the byte, so 0xAA becomes 0xAAAA and its top byte is
                // the expected level.
                samples = {l.bitDepth == 1 ? (k & 1) : l.bitDepth == 16 ? level * 257 : level};
                expected.SetPixel(x, y, RGB(level, level, level));
            } else {
                const Colour c = kFour[k];
                const int scale = l.bitDepth == 16 ? 257 : 1;
                // Splits the colour into its red, green and blue bytes, widened the same way at 16
                // bits.
                samples = {int((c >> 16) & 0xFF) * scale, int((c >> 8) & 0xFF) * scale, int(c & 0xFF) * scale};
                expected.SetPixel(x, y, c);
            }
            // k = 0 pixels get alpha 0 and the rest are opaque. The expected colour ignores alpha,
            // which is the rule this test checks.
            if (l.colourType & PNG_COLOR_MASK_ALPHA) samples.push_back(k == 0 ? 0 : (l.bitDepth == 16 ? 65535 : 255));
            for (std::size_t s = 0; s < samples.size(); ++s) {
                // at is the sample's index within the row, counted in samples rather than bytes.
                const std::size_t at = std::size_t(x) * samples.size() + s;
                if (l.bitDepth == 16) {
                    rows[y][at * 2] = png_byte(samples[s] >> 8);
                    rows[y][at * 2 + 1] = png_byte(samples[s]);
                } else if (l.bitDepth == 8) {
                    rows[y][at] = png_byte(samples[s]);
                } else {  // packed, leftmost pixel in the high bits
                    const int perByte = 8 / l.bitDepth;
                    // For example, at 2 bits there are 4 samples per byte. Index 5 lands in byte
                    // 1, shifted left by 8 - 2 * (1 + 1) = 4.
                    rows[y][at / perByte] |= png_byte(samples[s] << (8 - l.bitDepth * (int(at % perByte) + 1)));
                }
            }
        }

    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // No flush function is given; output goes straight into out through AppendTo.
    png_set_write_fn(png, &out, AppendTo, nullptr);
    png_set_IHDR(png, info, w, h, l.bitDepth, l.colourType,
                 l.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colours[4];
    // The palette is always the four kFour colours, but it is only attached for palette layouts.
    for (int i = 0; i < 4; ++i)
        colours[i] = {png_byte(kFour[i] >> 16), png_byte(kFour[i] >> 8), png_byte(kFour[i])};
    if (palette) png_set_PLTE(png, info, colours, 4);
    png_byte alpha[1] = {0};
    // One tRNS entry makes palette index 0 fully transparent.
    if (l.withTrns) png_set_tRNS(png, info, alpha, 1, nullptr);
    std::vector<png_bytep> pointers;
    for (auto& row : rows) pointers.push_back(row.data());
    const bool ok = WriteRowsTo(png, info, pointers.data());
    png_destroy_write_struct(&png, &info);
    // An empty result means the write failed, which the caller's ASSERT_FALSE on empty catches.
    return ok ? out : std::string();
}

}  // namespace

TEST(Png, DecodesCommonLayoutsToRgb) {
    // Alpha and tRNS are dropped: the picture keeps the colour under a see-through pixel.
    const PngLayout layouts[] = {
        {"palette 8-bit", PNG_COLOR_TYPE_PALETTE, 8, false, false},
        {"palette 2-bit", PNG_COLOR_TYPE_PALETTE, 2, false, false},
        {"palette with tRNS", PNG_COLOR_TYPE_PALETTE, 4, false, true},
        {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1, false, false},
        {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8, false, false},
        {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16, false, false},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false},
        {"RGB 8-bit", PNG_COLOR_TYPE_RGB, 8, false, false},
        {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16, false, false},
        {"RGBA 8-bit", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false},
        {"RGB interlaced", PNG_COLOR_TYPE_RGB, 8, true, false},
        {"palette interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, false},
    };
    for (const PngLayout& l : layouts) {
        SCOPED_TRACE(l.what);
        // got starts as a 1 x 1 bitmap, so a decode that leaves it untouched cannot equal the 6 x
        // 3 expected one.
        Bitmap expected, got(1, 1, 0x123456);
        const std::string bytes = EncodeLayout(l, expected);
        ASSERT_FALSE(bytes.empty());
        std::string error;
        ASSERT_TRUE(DecodePng(bytes, got, &error)) << error;
        EXPECT_EQ(got, expected);
    }
}

TEST(Png, EncodedPictureDecodesToTheSamePixels) {
    // The odd width and height, 37 x 11, check that the encoder handles sizes that are not round
    // numbers.
    const Bitmap original = Noisy(37, 11, 5);
    Bitmap back;
    ASSERT_TRUE(DecodePng(EncodePng(original), back));
    EXPECT_EQ(back, original);
}

// ---- the built Data/ folder --------------------------------------------------------------------

TEST(DataFiles, ListShowsEveryBuiltinPicture) {
    int status = 0;
    // The tool's whole listing must match the text below. The count is the number of patterns: for
    // example, 160 x 32 in 32 x 32 patterns gives 5, and 105 x 256 in 105 x 32 gives 8. A 0 x 0
    // pattern counts as 1.
    const std::string out = test_files::RunDataTool("list '" + kDataDir + "/Features.cn'", status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out,
              "0 \"Fx1\" 160x32 pattern 32x32 count 5 transparent 686868\n"
              "1 \"Fx2\" 64x16 pattern 16x16 count 4 transparent 04FE04\n"
              "2 \"Fx3\" 64x16 pattern 16x16 count 4 transparent FCFEFC\n"
              "3 \"Fx4\" 64x16 pattern 16x16 count 4 transparent 04FE04\n"
              "4 \"Fx5\" 44x9 pattern 11x9 count 4 transparent FCFEFC\n"
              "5 \"Fx6\" 64x16 pattern 16x16 count 4 transparent FCFEFC\n"
              "6 \"Fx7\" 64x16 pattern 16x16 count 4 transparent 04FE04\n"
              "7 \"Particle1\" 16x1 pattern 1x1 count 16 transparent none\n"
              "8 \"Particle2\" 16x1 pattern 1x1 count 16 transparent none\n"
              "9 \"BigNums\" 240x24 pattern 24x24 count 10 transparent 04FE04\n"
              "10 \"Explosion1\" 768x128 pattern 128x128 count 6 transparent 00F200\n"
              "11 \"Explosion2\" 48x24 pattern 24x24 count 2 transparent FC0204\n"
              "12 \"Extrastones\" 48x24 pattern 24x24 count 2 transparent FCFEFC\n"
              "13 \"Player1\" 480x48 pattern 48x48 count 10 transparent 04FE04\n"
              "14 \"Bonus\" 512x32 pattern 32x32 count 16 transparent 04FE04\n"
              "15 \"Bonusmap\" 105x256 pattern 105x32 count 8 transparent FC0204\n"
              "16 \"Tamashot\" 128x16 pattern 16x16 count 8 transparent 00FE00\n"
              "17 \"Smallscores\" 576x8 pattern 32x8 count 18 transparent 040204\n"
              "18 \"Sweat\" 32x8 pattern 0x0 count 1 transparent 000000\n"
              "19 \"Angle\" 70x30 pattern 0x0 count 1 transparent FFFFFF\n"
              "20 \"fortext\" 320x320 pattern 0x0 count 1 transparent FF0000\n"
              "21 \"gamefont\" 736x16 pattern 16x16 count 46 transparent 04FE04\n"
              "22 \"messages\" 192x288 pattern 192x32 count 9 transparent FC0204\n");
}

TEST(DataFiles, ListShowsWaveLengths) {
    int status = 0;
    const std::string out = test_files::RunDataTool("list '" + kDataDir + "/Ts.cm'", status);
    EXPECT_EQ(status, 0);
    // Only the first line, up to and including its newline, and the line for item 3 are checked.
    EXPECT_EQ(out.substr(0, out.find('\n') + 1), "0 \"ZephFX\" 2000 ms\n");
    EXPECT_NE(out.find("\n3 \"click\" 80 ms\n"), std::string::npos) << out;
}

TEST(DataFiles, ListRefusesFilesItCannotRead) {
    // The damaged copy is the first half of the feature set, written to gtest's temporary folder.
    const std::string damaged = testing::TempDir() + "gorbin_damaged.cn";
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(kDataDir + "/Features.cn", bytes));
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(WriteFileBytes(damaged, bytes));
    for (const std::string& file : {damaged, kDataDir + "/missing.cn"}) {
        SCOPED_TRACE(file);
        int status = 0;
        const std::string out = test_files::RunDataTool("list '" + file + "'", status);
        // Both an unreadable file and a missing one must make the tool exit with status 1.
        EXPECT_EQ(status, 1);
        // The output must mention the file's base name, everything after its last '/'.
        EXPECT_NE(out.find(file.substr(file.rfind('/') + 1)), std::string::npos) << out;
    }
    std::remove(damaged.c_str());
}

TEST(DataFiles, BuiltinPicturesAreTheFeatureSet) {
    PictureCollection builtin;
    std::string error;
    // The set built into the program must parse to 23 pictures and match Features.cn byte for
    // byte.
    ASSERT_TRUE(ReadPictureSetBytes(std::string(BuiltinFeatureSetBytes()), builtin, &error)) << error;
    EXPECT_EQ(builtin.Count(), 23);
    std::string file;
    ASSERT_TRUE(ReadFileBytes(kDataDir + "/Features.cn", file));
    EXPECT_EQ(std::string(BuiltinFeatureSetBytes()), file);
}

namespace {

struct NamedPicture {
    std::string set;
    const char* name;
    int width, height;                          // the picture
    // PatternCount must equal patterns exactly, not just be at least that many.
    int patternWidth, patternHeight, patterns;  // patterns: exactly this many
    std::optional<Colour> transparent;
};

// The items of every level theme, in order. Their sizes follow from where the game puts them:
// the frame fills the 256 x 323 surface's edges, the floor its bottom, enemies draw centred on
// their 24 x 23 box and the builder on its 72 x 72 one.
const std::vector<NamedPicture> kThemeItems = {
    {"", "playfield", 32, 32, 32, 32, 1, std::nullopt},   {"", "stones", 480, 24, 24, 24, 20, 0xFF00FF},
    {"", "boden1", 256, 32, 0, 0, 1, 0xFF00FF},           {"", "borderl", 20, 300, 0, 0, 1, 0xFF00FF},
    {"", "borderr", 20, 300, 0, 0, 1, 0xFF00FF},          {"", "bordero", 256, 20, 0, 0, 1, 0xFF00FF},
    {"", "enemy1", 96, 24, 24, 24, 4, 0xFF00FF},          {"", "enemy2", 96, 24, 24, 24, 4, 0xFF00FF},
    {"", "enemy3", 96, 24, 24, 24, 4, 0xFF00FF},          {"", "enemy4", 96, 24, 24, 24, 4, 0xFF00FF},
    {"", "Tamabuild", 144, 72, 72, 72, 2, 0xFF00FF},
};

}  // namespace

TEST(DataFiles, EveryPictureTheGameAsksForIsInItsSet) {
    std::vector<NamedPicture> wanted = {
        // the logo zooms on its pixel (61, 14): its centre
        {"Tessel", "zephlogo", 122, 28, 0, 0, 1, std::nullopt},
        {"Tessel", "titlefx", 1344, 648, 168, 162, 32, std::nullopt},
        {"Tessel", "TitleLogo", 288, 112, 0, 0, 1, 0xFF00FF},
        {"Tessel", "copyright", 240, 16, 0, 0, 1, 0xFF00FF},
        {"Tessel", "highmess", 256, 64, 0, 0, 1, 0xFF00FF},
        // the game fills 320 x 310 of it with pure red and writes the table into it
        {"Tessel", "Highsback", 320, 310, 0, 0, 1, 0xFF0000},
        {"Vorlund", "titlefx", 1344, 648, 168, 162, 32, std::nullopt},
        {"Vorlund", "crd", 256, 64, 0, 0, 1, 0xFF00FF},
        {"Vorlund", "Zephlogo", 200, 60, 0, 0, 1, 0xFF00FF},
        {"bck", "ep", 256, 323, 0, 0, 1, std::nullopt},
        {"bck", "theend", 288, 48, 48, 48, 6, 0xFF00FF},
    };
    // Each of kr0 to kr9 must hold every theme item. The loop takes a copy of each item, so the
    // shared table stays unchanged.
    for (int theme = 0; theme < 10; ++theme)
        for (NamedPicture p : kThemeItems) {
            p.set = "kr" + std::to_string(theme);
            wanted.push_back(p);
        }
    for (const NamedPicture& p : wanted) {
        SCOPED_TRACE(p.set + " " + p.name);
        PictureCollection set;
        std::string error;
        ASSERT_TRUE(ReadPictureSet(kDataDir + "/" + p.set + ".cn", set, &error)) << error;
        const PictureRef item = set.Find(p.name);
        ASSERT_NE(item, nullptr);
        // The stored name must match exactly as written here, whatever rules Find uses to match
        // it.
        EXPECT_EQ(item->Name, p.name);
        EXPECT_EQ(item->Picture.Width(), p.width);
        EXPECT_EQ(item->Picture.Height(), p.height);
        EXPECT_EQ(item->PatternWidth, p.patternWidth);
        EXPECT_EQ(item->PatternHeight, p.patternHeight);
        EXPECT_EQ(item->PatternCount(), p.patterns);
        EXPECT_EQ(item->Transparent, p.transparent);
    }
}

// Beyond holding the items, every theme must list them in exactly the table's order and with
// nothing extra.
TEST(DataFiles, EveryLevelThemeHoldsTheSameItemsInTheSameOrder) {
    for (int theme = 0; theme < 10; ++theme) {
        const std::string file = kDataDir + "/kr" + std::to_string(theme) + ".cn";
        SCOPED_TRACE(file);
        PictureCollection set;
        ASSERT_TRUE(ReadPictureSet(file, set));
        ASSERT_EQ(set.Count(), int(kThemeItems.size()));
        for (int i = 0; i < set.Count(); ++i) EXPECT_EQ(set.Item(i)->Name, kThemeItems[std::size_t(i)].name);
    }
}

TEST(DataFiles, EveryWaveTheGameAsksForIsInItsSet) {
    const std::vector<std::string> ts = {"ZephFX", "introFX", "start", "click", "sacone"};
    // Positions matter here: the shot plays 0, the dust bursts 21 and 22.
    const std::vector<std::string> em = {
        "plough",     "shot1",      "Click",     "Good",      "Boom",     "Lazer",
        "Timer",      "explosion1", "explosion2", "explosion3", "explosion4", "deadtama1",
        "hittama1",   "Tamafire",   "newlevel",  "hurry",     "stageclear", "collect",
        "gameover1",  "pause",      "click2",    "dust1",     "dust2"};
    // Ts.cm is only checked for presence. em.cm must also hold each wave at the index given in the
    // list.
    for (const auto& [file, names, inOrder] :
         {std::tuple{"Ts.cm", ts, false}, std::tuple{"em.cm", em, true}}) {
        SCOPED_TRACE(file);
        WaveCollection set;
        std::string error;
        ASSERT_TRUE(ReadSoundSet(kDataDir + "/" + file, set, &error)) << error;
        for (std::size_t i = 0; i < names.size(); ++i) {
            const WaveRef wave = set.Find(names[i]);
            ASSERT_NE(wave, nullptr) << names[i];
            EXPECT_EQ(wave->Name, names[i]);
            if (inOrder) {
                // The wave at index i must be the one Find returned for that name.
                EXPECT_EQ(set.Item(int(i)), wave) << names[i];
            }
        }
    }
}

TEST(DataFiles, WavesAreDistinctAndStartAndEndQuietly) {
    for (const char* file : {"Ts.cm", "em.cm"}) {
        WaveCollection set;
        ASSERT_TRUE(ReadSoundSet(kDataDir + "/" + file, set));
        std::set<std::vector<std::uint8_t>> seen;
        for (const WaveRef& w : set.Items()) {
            SCOPED_TRACE(w->Name);
            EXPECT_EQ(w->SampleRate, 22050);
            EXPECT_EQ(w->Channels, 1);
            ASSERT_EQ(w->BitsPerSample, 16);
            // At least 4 bytes means at least 2 frames, so the first and last samples read below
            // both exist.
            ASSERT_GE(w->Samples.size(), 4u);
            // Two waves with identical sample bytes fail here, whatever their names.
            EXPECT_TRUE(seen.insert(w->Samples).second) << "same samples as another wave";
            // Joins the low and high byte of frame i into a signed 16-bit sample. For example,
            // bytes 10 FE give 0xFE10 = -496.
            auto sample = [&](std::size_t i) { return std::int16_t(w->Samples[i * 2] | (w->Samples[i * 2 + 1] << 8)); };
            const std::size_t frames = w->Samples.size() / 2;
            // Both ends must stay under 600 in magnitude, so a wave does not start or stop with a
            // loud jump.
            EXPECT_LT(std::abs(sample(0)), 600);
            EXPECT_LT(std::abs(sample(frames - 1)), 600);
        }
    }
}

TEST(DataFiles, GameFontHasAGlyphInEveryCellButTheBlankOne) {
    PictureCollection builtin;
    ASSERT_TRUE(ReadPictureSetBytes(std::string(BuiltinFeatureSetBytes()), builtin));
    const PictureRef font = builtin.Find("gamefont");
    ASSERT_NE(font, nullptr);
    std::set<std::vector<Colour>> cells;
    for (int glyph = 0; glyph < font->PatternCount(); ++glyph) {
        // The rectangle is half-open: Top and Left are inside it, Bottom and Right are not.
        const Rect r = font->PatternRect(glyph);
        std::vector<Colour> cell;
        bool drawn = false;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                cell.push_back(font->Picture.Pixel(x, y));
                // A cell counts as drawn if any pixel differs from the key colour. This reads the
                // key directly, so the font must have one.
                drawn |= font->Picture.Pixel(x, y) != *font->Transparent;
            }
        // Cell 0 must be all key colour, and every other cell must have at least one drawn pixel.
        EXPECT_EQ(drawn, glyph != 0) << "glyph " << glyph;
        // No two cells may hold the same pixels, so no glyph repeats another.
        EXPECT_TRUE(cells.insert(cell).second) << "glyph " << glyph << " repeats another";
    }
}
