// SPDX-License-Identifier: GPL-3.0-or-later
// An ordered collection of named items, found by name without regard to case or by position.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// Items are held by shared pointer so that a user still holding one keeps it alive after the
// collection was reloaded.
template <class ItemType>
class NamedCollection {
public:
    using Ref = std::shared_ptr<ItemType>;

    // nullptr when the collection lacks the name.
    Ref Find(std::string_view name) const {
        for (const Ref& item : items_)
            if (SameNameIgnoringCase(item->Name, name)) return item;
        return nullptr;
    }
    // nullptr outside the collection.
    Ref Item(int position) const {
        if (position < 0 || position >= Count()) return nullptr;
        return items_[std::size_t(position)];
    }
    int Count() const { return int(items_.size()); }
    void Clear() { items_.clear(); }
    void Add(std::remove_const_t<ItemType> item) {
        items_.push_back(std::make_shared<ItemType>(std::move(item)));
    }
    void Add(Ref item) { items_.push_back(std::move(item)); }
    const std::vector<Ref>& Items() const { return items_; }

private:
    std::vector<Ref> items_;
};
