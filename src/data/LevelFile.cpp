// SPDX-License-Identifier: GPL-3.0-or-later
#include "data/LevelFile.h"

#include <algorithm>
#include <fstream>

using namespace LevelFile;

namespace {

// Reads up to `n` bytes; the count actually read.
std::size_t ReadUpTo(std::ifstream& in, char* into, std::size_t n) {
    // At end of file the read stops short and sets the stream's fail state, but gcount still
    // counts the bytes taken, so a record cut short by the file's end keeps what it had.
    in.read(into, std::streamsize(n));
    return std::size_t(in.gcount());
}

}  // namespace

bool ReadLevelRecord(const std::string& path, int index, LevelRecord& out) {
    out = LevelRecord{};
    if (index < 0) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // Record k starts at k x 8193 bytes; an index past the end leaves too few bytes, and the
    // decode's size check then returns false.
    in.seekg(std::streamoff(RecordSize) * index);
    if (!in) return false;
    std::string stored(RecordSize, '\0');
    stored.resize(ReadUpTo(in, stored.data(), stored.size()));
    return DecodeLevelRecord(stored, out);
}

bool ReadLevelRecordFrom(const std::string& bytes, int index, LevelRecord& out) {
    out = LevelRecord{};
    // An index whose first byte lies at or past the end is refused: with two records (16386
    // bytes), index 2 fails, while a short last record is cut by substr rather than refused.
    if (index < 0 || std::size_t(index) * RecordSize >= bytes.size()) return false;
    return DecodeLevelRecord(std::string_view(bytes).substr(std::size_t(index) * RecordSize, RecordSize), out);
}

bool DecodeLevelRecord(std::string_view stored, LevelRecord& out) {
    out = LevelRecord{};
    // The layout, the 13 ignored bytes and the level bytes must all be there.
    if (stored.size() < std::size_t(PlacementOffset)) return false;
    // The cells (row r, column c at r x 16 + c, at most byte 153) and the three level bytes at 172
    // to 174 all lie in these first 175 bytes.
    const std::string_view head = stored.substr(0, PlacementOffset);
    // substr keeps at most 8000 bytes, fewer when the record was cut short; exactly 175 bytes
    // gives empty enemy text and still succeeds.
    std::string placement(stored.substr(PlacementOffset, PlacementSize));

    LevelRecord record;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            record.Cells[r][c] = std::uint8_t(head[r * LayoutRowStride + c]) ^ LevelFileKey;
    record.TimeLimit = std::uint8_t(head[LevelBytesOffset]) ^ LevelFileKey;
    record.PowerSetting = std::uint8_t(head[LevelBytesOffset + 1]) ^ LevelFileKey;
    record.PictureSetNo = std::uint8_t(head[LevelBytesOffset + 2]) ^ LevelFileKey;

    // The terminator and the two bytes after it, but never more than the file gave.
    std::size_t end = placement.size();
    for (std::size_t i = 0; i < placement.size(); ++i) {
        placement[i] = char(std::uint8_t(placement[i]) ^ LevelFileKey);
        // Only the first terminator sets the end: a 'z' at 40 keeps bytes 0 to 42, and one at 7999
        // keeps all 8000.
        if (end == placement.size() && (placement[i] == 'z' || placement[i] == 'Z'))
            end = std::min(placement.size(), i + 3);
    }
    placement.resize(end);
    record.PlacementText = std::move(placement);
    out = std::move(record);
    return true;
}

std::string PackLevelRecord(const LevelRecord& record) {
    // Bytes the record does not fill, such as the unused layout columns and the 13 gap bytes, stay
    // zero without the key.
    std::string bytes(RecordSize, '\0');
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            bytes[r * LayoutRowStride + c] = char(record.Cells[r][c] ^ LevelFileKey);
    bytes[LevelBytesOffset] = char(record.TimeLimit ^ LevelFileKey);
    bytes[LevelBytesOffset + 1] = char(record.PowerSetting ^ LevelFileKey);
    bytes[LevelBytesOffset + 2] = char(record.PictureSetNo ^ LevelFileKey);
    const std::size_t n = std::min<std::size_t>(record.PlacementText.size(), PlacementSize);
    for (std::size_t i = 0; i < n; ++i)
        bytes[PlacementOffset + i] = char(std::uint8_t(record.PlacementText[i]) ^ LevelFileKey);
    return bytes;
}

// CR is dropped only right before an LF; a trailing LF adds no empty line, and empty text gives
// none. The text a, CR LF, LF, b gives "a", "" and "b".
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::size_t end = lf;
        if (end > start && text[end - 1] == '\r') --end;
        lines.push_back(text.substr(start, end - start));
        start = lf + 1;
    }
    return lines;
}
