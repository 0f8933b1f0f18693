// SPDX-License-Identifier: GPL-3.0-or-later
// A small JSON value for state dumps.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class Json {
public:
    using Array = std::vector<Json>;
    // Object members keep the order they were added in.
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() = default;  // null
    Json(bool b) : value_(b) {}
    Json(int n) : value_(double(n)) {}
    Json(unsigned n) : value_(double(n)) {}
    Json(long n) : value_(double(n)) {}
    Json(long long n) : value_(double(n)) {}
    Json(double d) : value_(d) {}
    Json(const char* s) : value_(std::string(s)) {}
    Json(std::string s) : value_(std::move(s)) {}
    Json(Array a) : value_(std::move(a)) {}
    Json(Object o) : value_(std::move(o)) {}

    template <class T>
    static Json ArrayOf(const T& items) {
        Array a;
        for (const auto& item : items) a.emplace_back(item);
        return a;
    }

    // Adds `from`'s members after `to`'s, in their order.
    static void Append(Object& to, Object from) {
        for (auto& member : from) to.push_back(std::move(member));
    }

    // One line; texts are taken as 8-bit Western characters and written as UTF-8.
    std::string Dump() const;

private:
    void DumpTo(std::string& out) const;
    std::variant<std::nullptr_t, bool, double, std::string, Array, Object> value_ = nullptr;
};

// The fewest digits that read back as d, fixed or with an exponent, whichever is shorter (fixed
// on a tie): what std::to_chars prints, for a library that has no to_chars for doubles.
std::string ShortestDoubleText(double d);
