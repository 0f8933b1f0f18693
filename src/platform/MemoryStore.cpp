// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/MemoryStore.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Pictures.h"
#include "platform/Quoting.h"

namespace {
// Serialise writes this first; Deserialise skips it again because its first word starts with "#".
constexpr const char* kHeader = "# gorbin store: key \"PATH\" / int \"NAME\" N / str \"NAME\" \"TEXT\"";

bool ParseInt32(const std::string& s, std::int32_t& out) {
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be the number: from_chars rejects a leading "+" or space and reports
    // values outside 32 bits, and an empty text is refused too.
    return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}
}  // namespace

const MemoryStore::Key* MemoryStore::FindKey(const std::string& key) const {
    for (const Key& k : keys_)
        if (SameNameIgnoringCase(k.Path, key)) return &k;
    return nullptr;
}

MemoryStore::Key& MemoryStore::TouchKey(const std::string& key) {
    for (Key& k : keys_)
        if (SameNameIgnoringCase(k.Path, key)) return k;
    // A new key keeps the spelling given; an existing one keeps its first spelling. The returned
    // reference stays good only until the next key is added.
    keys_.push_back({key, {}});
    return keys_.back();
}

const MemoryStore::Entry* MemoryStore::FindValue(const std::string& key,
                                                 const std::string& name) const {
    const Key* k = FindKey(key);
    if (!k) return nullptr;
    for (const Entry& e : k->Values)
        if (SameNameIgnoringCase(e.Name, name)) return &e;
    return nullptr;
}

void MemoryStore::Write(const std::string& key, const std::string& name, Value value) {
    Key& k = TouchKey(key);
    for (Entry& e : k.Values)
        if (SameNameIgnoringCase(e.Name, name)) {
            // An existing value is replaced in place, keeping its position and name spelling, and
            // may change between integer and text.
            e.Data = std::move(value);
            return;
        }
    k.Values.push_back({name, std::move(value)});
}

bool MemoryStore::KeyExists(const std::string& key) const { return FindKey(key) != nullptr; }
void MemoryStore::CreateKey(const std::string& key) { TouchKey(key); }

bool MemoryStore::ValueExists(const std::string& key, const std::string& name) const {
    return FindValue(key, name) != nullptr;
}

std::optional<std::int32_t> MemoryStore::ReadInteger(const std::string& key,
                                                     const std::string& name) const {
    const Entry* e = FindValue(key, name);
    // No conversion: a value stored as text reads as empty here, and ReadString likewise refuses
    // an integer.
    if (!e || !std::holds_alternative<std::int32_t>(e->Data)) return std::nullopt;
    return std::get<std::int32_t>(e->Data);
}

std::optional<std::string> MemoryStore::ReadString(const std::string& key,
                                                   const std::string& name) const {
    const Entry* e = FindValue(key, name);
    if (!e || !std::holds_alternative<std::string>(e->Data)) return std::nullopt;
    return std::get<std::string>(e->Data);
}

void MemoryStore::WriteInteger(const std::string& key, const std::string& name,
                               std::int32_t value) {
    Write(key, name, value);
}

void MemoryStore::WriteString(const std::string& key, const std::string& name,
                              const std::string& value) {
    Write(key, name, value);
}

std::string MemoryStore::Serialise() const {
    std::string out = std::string(kHeader) + "\n";
    for (const Key& k : keys_) {
        // A key with no values is still written as a bare key line, so a key made by CreateKey
        // survives a save and load.
        out += "key " + QuoteWord(k.Path) + "\n";
        for (const Entry& e : k.Values) {
            if (const auto* n = std::get_if<std::int32_t>(&e.Data))
                out += "int " + QuoteWord(e.Name) + " " + std::to_string(*n) + "\n";
            else
                out += "str " + QuoteWord(e.Name) + " " +
                       QuoteWord(std::get<std::string>(e.Data)) + "\n";
        }
    }
    return out;
}

bool MemoryStore::Deserialise(const std::string& text, std::string* error) {
    // Parses into a separate store and replaces keys_ only once every line has been read, so a
    // failed parse leaves the current contents as they were.
    MemoryStore loaded;
    std::istringstream in(text);
    std::string line;
    std::string currentKey;
    bool haveKey = false;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    std::vector<Word> words;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string why;
        if (!SplitWords(line, words, &why)) return fail(why);
        // Blank lines and lines whose first word begins with "#" are skipped.
        if (words.empty() || words[0].Text.starts_with("#")) continue;
        const std::string& kind = words[0].Text;
        // A line needs exactly the right number of words, and int and str lines are refused before
        // the first key line.
        if (kind == "key" && words.size() == 2) {
            currentKey = words[1].Text;
            haveKey = true;
            // A key line naming an earlier key again continues that key, and a repeated value name
            // overwrites the earlier one through Write.
            loaded.CreateKey(currentKey);
        } else if (kind == "int" && words.size() == 3 && haveKey) {
            std::int32_t v;
            if (!ParseInt32(words[2].Text, v)) return fail("not a 32-bit integer");
            loaded.WriteInteger(currentKey, words[1].Text, v);
        } else if (kind == "str" && words.size() == 3 && haveKey) {
            loaded.WriteString(currentKey, words[1].Text, words[2].Text);
        } else {
            return fail("unreadable line");
        }
    }
    keys_ = std::move(loaded.keys_);
    return true;
}

// Written beside the file and renamed over it, so a failed write leaves the old store whole.
bool MemoryStore::SaveToFile(const std::string& path) const {
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << Serialise();
        out.close();
        // Closing flushes the text, so a full disk shows up here; the half-written temporary is
        // removed and the old file is left alone.
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    // The rename's result is the result of the save.
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

bool MemoryStore::LoadFromFile(const std::string& path, std::string* error) {
    std::error_code ec;
    // Only a file known to be absent counts as an empty store; if exists itself fails, ec is set
    // and the load goes on to fail below.
    if (!std::filesystem::exists(path, ec) && !ec) {
        keys_.clear();
        return true;
    }
    // A store that is there but cannot be read is not an empty one: taking it for one would
    // write the defaults over everything it holds.
    std::string text;
    std::FILE* file = ec ? nullptr : std::fopen(path.c_str(), "rb");
    bool read = file != nullptr;
    if (file) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
        // The loop ends on end of file or on an error alike; ferror tells them apart.
        read = !std::ferror(file);
        std::fclose(file);
    }
    if (!read) {
        if (error) *error = "cannot read the file";
        return false;
    }
    // Text that was read but cannot be parsed also fails, leaving the store unchanged.
    return Deserialise(text, error);
}
