// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SetFile.h"

#include <cstdint>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/Png.h"

namespace {

// Each set file starts with one of these four-byte marks, which tells picture sets from sound
// sets.
constexpr char kPictureMagic[4] = {'G', 'B', 'Z', 'P'};
constexpr char kSoundMagic[4] = {'G', 'B', 'Z', 'W'};
// Readers refuse any other version rather than guess at its layout.
constexpr std::uint32_t kVersion = 1;
// The smallest possible item; a count that cannot fit in the bytes left is damage, and
// checking it first keeps a huge count from reserving memory.
constexpr std::size_t kMinPictureItem = 2 + 4 + 4 + 1 + 4 + 4;
// A sound item is at least its two-byte name length and its four-byte blob length, both with empty
// contents.
constexpr std::size_t kMinSoundItem = 2 + 4;
// Names longer than this are cut to fit the two-byte length field.
constexpr std::size_t kMaxName = 0xFFFF;

// All integers are little-endian; only the low 16 bits of v are written.
void PutU16(std::string& out, std::uint32_t v) {
    out.push_back(char(v & 0xFF));
    out.push_back(char((v >> 8) & 0xFF));
}

void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// A 70000-byte name is stored as its first 65535 bytes, so it reads back shorter.
void PutName(std::string& out, const std::string& name) {
    const std::size_t n = name.size() < kMaxName ? name.size() : kMaxName;
    PutU16(out, std::uint32_t(n));
    out.append(name, 0, n);
}

// The length comes before the bytes, so a reader can check it against what is left before copying
// anything.
void PutBlob(std::string& out, const std::string& blob) {
    PutU32(out, std::uint32_t(blob.size()));
    out += blob;
}

// Little-endian reader that never reads past the end; every length is checked against
// the bytes that are actually left before anything is allocated for it.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    // pos_ never passes the size of bytes_, so this subtraction cannot wrap.
    std::size_t Left() const { return bytes_.size() - pos_; }

    bool U8(std::uint32_t& v) { return Unsigned(1, v); }
    bool U16(std::uint32_t& v) { return Unsigned(2, v); }
    bool U32(std::uint32_t& v) { return Unsigned(4, v); }
    // On failure the position does not move and v is left as it was.
    bool Bytes(std::size_t n, std::string_view& v) {
        if (n > Left()) return false;
        v = bytes_.substr(pos_, n);
        pos_ += n;
        return true;
    }

private:
    // Little-endian assembly: for size 2, the bytes 0x34 0x12 give 0x1234.
    bool Unsigned(int size, std::uint32_t& v) {
        if (std::size_t(size) > Left()) return false;
        v = 0;
        for (int i = 0; i < size; ++i)
            v |= std::uint32_t(static_cast<unsigned char>(bytes_[pos_ + i])) << (8 * i);
        pos_ += std::size_t(size);
        return true;
    }

    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Returns false so callers can fail in one statement; a null error pointer drops the reason.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Magic, version and item count, shared by both kinds of set.
bool ReadHeader(ByteReader& in, const char (&magic)[4], const char* kind, std::size_t minItem,
                std::uint32_t& count, std::string* error) {
    std::string_view got;
    if (!in.Bytes(4, got) || std::memcmp(got.data(), magic, 4) != 0)
        return Fail(error, std::string("not a ") + kind + " file");
    std::uint32_t version = 0;
    if (!in.U32(version)) return Fail(error, std::string(kind) + " file ends in its header");
    if (version != kVersion)
        return Fail(error, std::string(kind) + " file has unknown version " + std::to_string(version));
    if (!in.U32(count)) return Fail(error, std::string(kind) + " file ends in its header");
    // Dividing rather than multiplying count by minItem avoids overflow. With 100 bytes left and
    // picture items of at least 19 bytes, at most 5 items are allowed.
    if (count > in.Left() / minItem)
        return Fail(error, std::string(kind) + " file claims more items than it holds");
    return true;
}

// Reads a two-byte length, then that many bytes; running out at either step leaves name unchanged
// and returns false.
bool ReadName(ByteReader& in, std::string& name) {
    std::uint32_t length = 0;
    std::string_view text;
    if (!in.U16(length) || !in.Bytes(length, text)) return false;
    name.assign(text);
    return true;
}

// Same as ReadName with a four-byte length. The length is checked against the bytes left, so a
// damaged length cannot cause a large allocation.
bool ReadBlob(ByteReader& in, std::string& blob) {
    std::uint32_t length = 0;
    std::string_view bytes;
    if (!in.U32(length) || !in.Bytes(length, bytes)) return false;
    blob.assign(bytes);
    return true;
}

// Item 3 named Tree gives `item 3 "Tree": `, and an empty name gives `item 3: `.
std::string ItemPrefix(std::uint32_t i, const std::string& name) {
    return "item " + std::to_string(i) + (name.empty() ? "" : " \"" + name + "\"") + ": ";
}

// Nothing is bounds-checked here, so the caller must make sure at + 1 (at + 3 for GetU32) lies
// inside b.
std::uint16_t GetU16(std::string_view b, std::size_t at) {
    return std::uint16_t(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

std::uint32_t GetU32(std::string_view b, std::size_t at) {
    return std::uint32_t(GetU16(b, at)) | (std::uint32_t(GetU16(b, at + 2)) << 16);
}

}  // namespace

// Each item is stored as its name, pattern width and height, a transparent flag byte, the colour
// (0 when there is none), then the PNG blob, in Items() order.
std::string WritePictureSetBytes(const PictureCollection& items) {
    std::string out(kPictureMagic, 4);
    PutU32(out, kVersion);
    PutU32(out, std::uint32_t(items.Count()));
    for (const PictureRef& item : items.Items()) {
        PutName(out, item->Name);
        PutU32(out, std::uint32_t(item->PatternWidth));
        PutU32(out, std::uint32_t(item->PatternHeight));
        out.push_back(item->Transparent ? 1 : 0);
        // Only the low 24 bits of the colour are stored, which matches the reader's rule that the
        // colour is at most 0xFFFFFF.
        PutU32(out, item->Transparent ? (*item->Transparent & 0xFFFFFF) : 0);
        // An empty picture has no PNG form; it is stored as an empty blob.
        PutBlob(out, EncodePng(item->Picture));
    }
    return out;
}

bool ReadPictureSetBytes(const std::string& bytes, PictureCollection& into, std::string* error) {
    ByteReader in(bytes);
    std::uint32_t count = 0;
    if (!ReadHeader(in, kPictureMagic, "picture set", kMinPictureItem, count, error)) return false;

    // Items go into a separate collection, and `into` is assigned only once the whole file has
    // checked out, so a damaged file leaves `into` as it was.
    PictureCollection read;
    for (std::uint32_t i = 0; i < count; ++i) {
        PictureItem item;
        std::uint32_t pw = 0, ph = 0, flag = 0, colour = 0;
        std::string png;
        if (!ReadName(in, item.Name) || !in.U32(pw) || !in.U32(ph) || !in.U8(flag) ||
            !in.U32(colour) || !ReadBlob(in, png))
            return Fail(error, ItemPrefix(i, item.Name) + "picture set file is cut short");
        // The sizes are stored unsigned; a value of 0x80000000 or above would be negative as an
        // int, so it is refused.
        if (std::int32_t(pw) < 0 || std::int32_t(ph) < 0)
            return Fail(error, ItemPrefix(i, item.Name) + "negative pattern size");
        // A flag other than 0 or 1, or a colour wider than 24 bits, cannot come from the writer.
        if (flag > 1 || colour > 0xFFFFFF)
            return Fail(error, ItemPrefix(i, item.Name) + "bad transparent colour");
        item.PatternWidth = int(pw);
        item.PatternHeight = int(ph);
        // Transparent stays empty when the flag is 0, whatever colour is stored.
        if (flag) item.Transparent = colour;
        std::string why;
        // An empty blob leaves item.Picture at its default, which is how the writer stores an
        // empty picture.
        if (!png.empty() && !DecodePng(png, item.Picture, &why))
            return Fail(error, ItemPrefix(i, item.Name) + why);
        item.PrepareDrawing();  // now, rather than in the first frame that draws it
        read.Add(std::move(item));
    }
    // Trailing bytes count as damage, so a file must end exactly after its last item.
    if (in.Left() != 0) return Fail(error, "picture set file has bytes after its last item");
    into = std::move(read);
    return true;
}

// Uses the same header as picture sets; each item is its name followed by the whole sound as a WAV
// file.
std::string WriteSoundSetBytes(const WaveCollection& items) {
    std::string out(kSoundMagic, 4);
    PutU32(out, kVersion);
    PutU32(out, std::uint32_t(items.Count()));
    for (const WaveRef& item : items.Items()) {
        PutName(out, item->Name);
        PutBlob(out, EncodeWav(*item));
    }
    return out;
}

bool ReadSoundSetBytes(const std::string& bytes, WaveCollection& into, std::string* error) {
    ByteReader in(bytes);
    std::uint32_t count = 0;
    if (!ReadHeader(in, kSoundMagic, "sound set", kMinSoundItem, count, error)) return false;

    // Held as shared pointers so a variant can be linked into its base item's Variants and still
    // stay in the collection as an item of its own.
    std::vector<std::shared_ptr<WaveItem>> items;
    for (std::uint32_t i = 0; i < count; ++i) {
        auto item = std::make_shared<WaveItem>();
        std::string wav;
        if (!ReadName(in, item->Name) || !ReadBlob(in, wav))
            return Fail(error, ItemPrefix(i, item->Name) + "sound set file is cut short");
        std::string why;
        if (!DecodeWav(wav, *item, &why)) return Fail(error, ItemPrefix(i, item->Name) + why);
        items.push_back(std::move(item));
    }
    if (in.Left() != 0) return Fail(error, "sound set file has bytes after its last item");
    // Linking waits until every item has been read, so a variant may come before or after its base
    // in the file. Each item with a non-empty VariantOf name is added to the first other item
    // whose name matches it ignoring case. With no such item it is linked nowhere.
    for (const auto& take : items) {
        const std::string_view of = VariantOf(take->Name);
        if (of.empty()) continue;
        for (const auto& item : items)
            if (item != take && SameNameIgnoringCase(item->Name, of)) {
                item->Variants.push_back(take);
                break;
            }
    }
    WaveCollection read;
    for (auto& item : items) read.Add(std::move(item));
    into = std::move(read);
    return true;
}

// Reads the whole file in binary mode; bytes is replaced only on success.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return Fail(error, "cannot open " + path);
    std::string read((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // bad() reports a read failure; reaching the end of the file is not an error.
    if (file.bad()) return Fail(error, "cannot read " + path);
    bytes = std::move(read);
    return true;
}

bool FilesEndingIn(const std::string& dir, const std::string& extension, std::vector<std::string>& files,
                   std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> found;
    // The error_code forms do not throw: an error while opening or stepping ends the loop and is
    // reported below. extension() is the last dot and what follows, so ".lvl" matches a.lvl but
    // not a.lvl.bak.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == extension) found.push_back(it->path().string());
    if (ec) {
        error = "cannot list " + dir + ": " + ec.message();
        return false;
    }
    // Sorting the full paths gives name order because all of them share the folder prefix. The
    // order is by byte, so B comes before a.
    std::sort(found.begin(), found.end());
    files = std::move(found);
    return true;
}

// Truncates any existing file. The flush result reports a failed write, and a file that cannot be
// opened returns false with nothing written.
bool WriteFileBytes(const std::string& path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    file.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(file.flush());
}

bool ReadPictureSet(const std::string& path, PictureCollection& into, std::string* error) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes, error)) return false;
    std::string why;
    // The path is added to damage reasons here; open and read failures from ReadFileBytes already
    // name it.
    if (!ReadPictureSetBytes(bytes, into, &why)) return Fail(error, path + ": " + why);
    return true;
}

bool ReadSoundSet(const std::string& path, WaveCollection& into, std::string* error) {
    std::string bytes;
    if (!ReadFileBytes(path, bytes, error)) return false;
    std::string why;
    if (!ReadSoundSetBytes(bytes, into, &why)) return Fail(error, path + ": " + why);
    return true;
}

// ---- WAV ---------------------------------------------------------------------------------------

std::string EncodeWav(const WaveItem& wave) {
    // Bytes per frame: 2 channels of 16 bits give 4.
    const std::uint32_t blockAlign = std::uint32_t(wave.Channels) * std::uint32_t(wave.BitsPerSample / 8);
    // Only whole frames are written, so the file always reads back.
    std::size_t dataSize = wave.Samples.size();
    // For example, 10 bytes of 16-bit stereo keep 8.
    if (blockAlign > 0) dataSize -= dataSize % blockAlign;
    // RIFF chunks have even sizes, so an odd data size gets one zero byte that the data size field
    // does not count.
    const std::size_t pad = dataSize & 1;

    std::string out = "RIFF";
    // The RIFF size counts everything after its own field: "WAVE" (4), the fmt chunk header and
    // body (8 + 16), the data header (8), the data and the pad.
    PutU32(out, std::uint32_t(4 + 8 + 16 + 8 + dataSize + pad));
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, std::uint32_t(wave.Channels));
    PutU32(out, std::uint32_t(wave.SampleRate));
    // Byte rate: 22050 Hz with 4-byte frames gives 88200.
    PutU32(out, std::uint32_t(wave.SampleRate) * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, std::uint32_t(wave.BitsPerSample));
    out += "data";
    PutU32(out, std::uint32_t(dataSize));
    out.append(reinterpret_cast<const char*>(wave.Samples.data()), dataSize);
    if (pad) out.push_back(0);
    return out;
}

bool DecodeWav(const std::string& bytes, WaveItem& out, std::string* error) {
    const std::string_view b(bytes);
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return Fail(error, "not a WAV sound");
    // The RIFF size does not include its own 8-byte header, hence the + 8; any bytes past riffEnd
    // are ignored.
    const std::size_t riffEnd = std::size_t(GetU32(b, 4)) + 8;
    if (riffEnd > b.size()) return Fail(error, "WAV sound is cut short");

    bool haveFormat = false, haveData = false;
    std::uint32_t format = 0, channels = 0, rate = 0, blockAlign = 0, bits = 0;
    std::string_view data;
    std::size_t pos = 12;
    // The condition makes sure a whole chunk header can be read; a shorter leftover ends the walk.
    while (pos + 8 <= riffEnd) {
        const std::string_view id = b.substr(pos, 4);
        const std::size_t size = GetU32(b, pos + 4);
        pos += 8;
        // Compares against what is left rather than computing pos + size, which could overflow
        // with a huge size.
        if (size > riffEnd - pos) return Fail(error, "WAV chunk runs past the end");
        if (id == "fmt ") {
            if (size < 16) return Fail(error, "WAV format chunk too short");
            // Channels sit at offset 2, rate at 4, block size at 12 and bits at 14; the byte rate
            // at 8 is not read. A later fmt or data chunk replaces an earlier one.
            format = GetU16(b, pos);
            channels = GetU16(b, pos + 2);
            rate = GetU32(b, pos + 4);
            blockAlign = GetU16(b, pos + 12);
            bits = GetU16(b, pos + 14);
            haveFormat = true;
        } else if (id == "data") {
            data = b.substr(pos, size);
            haveData = true;
        }
        // A pad byte that would pass riffEnd simply ends the loop.
        pos += size + (size & 1);  // chunks are padded to even sizes
    }
    if (!haveFormat || !haveData) return Fail(error, "WAV sound lacks its format or data");
    if (format != 1) return Fail(error, "WAV sound is not plain PCM");
    if (bits != 8 && bits != 16) return Fail(error, "WAV sound has " + std::to_string(bits) + " bits per sample");
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
        return Fail(error, "WAV sound has an unusable channel count or rate");
    // Since channels is at least 1 and bits is 8 or 16, a block size that passes is never 0, so
    // the modulo below cannot divide by zero. Stereo 16-bit must give 4.
    if (blockAlign != channels * bits / 8) return Fail(error, "WAV sound has a bad block size");
    if (data.size() % blockAlign != 0) return Fail(error, "WAV data ends inside a frame");

    // out is written only after every check has passed, so a failed decode leaves it whole, and
    // Name is never touched.
    out.Channels = int(channels);
    out.SampleRate = int(rate);
    out.BitsPerSample = int(bits);
    out.Samples.assign(data.begin(), data.end());
    return true;
}
