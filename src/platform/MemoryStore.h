// SPDX-License-Identifier: GPL-3.0-or-later
// A settings store held in memory, optionally kept in a text file between runs.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/Services.h"

class MemoryStore : public SettingsStore {
public:
    bool KeyExists(const std::string& key) const override;
    void CreateKey(const std::string& key) override;
    bool ValueExists(const std::string& key, const std::string& name) const override;
    std::optional<std::int32_t> ReadInteger(const std::string& key,
                                            const std::string& name) const override;
    std::optional<std::string> ReadString(const std::string& key,
                                          const std::string& name) const override;
    void WriteInteger(const std::string& key, const std::string& name,
                      std::int32_t value) override;
    void WriteString(const std::string& key, const std::string& name,
                     const std::string& value) override;

    // One line per key and per value; see the file's own header line.
    std::string Serialise() const;
    // False with a reason (and the store unchanged) on a line it cannot read.
    bool Deserialise(const std::string& text, std::string* error);
    bool SaveToFile(const std::string& path) const;
    // A missing file is an empty store; false only for a damaged one.
    bool LoadFromFile(const std::string& path, std::string* error);

private:
    using Value = std::variant<std::int32_t, std::string>;
    struct Entry {
        std::string Name;
        Value Data;
    };
    struct Key {
        std::string Path;
        std::vector<Entry> Values;
    };
    const Key* FindKey(const std::string& key) const;
    Key& TouchKey(const std::string& key);
    const Entry* FindValue(const std::string& key, const std::string& name) const;
    void Write(const std::string& key, const std::string& name, Value value);

    std::vector<Key> keys_;
};
