// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void DumpString(const std::string& s, std::string& out) {
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else if (c >= 0x80) {  // Latin-1 to UTF-8
                    // Two-byte UTF-8: for 0xE9, 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is
                    // 0x29, giving 0xA9.
                    out += char(0xC0 | (c >> 6));
                    out += char(0x80 | (c & 0x3F));
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

#if __cpp_lib_to_chars >= 201611L
void AppendShortest(double d, std::string& out) {
    char buf[32];
    // Without a precision argument to_chars writes the shortest text that reads back as d.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
    out.append(buf, end);
}
#else
// The web build's libc++ cannot print a double with to_chars.
void AppendShortest(double d, std::string& out) { out += ShortestDoubleText(d); }
#endif

void DumpNumber(double d, std::string& out) {
    // NaN and the infinities have no JSON form, so they are written as null.
    if (!std::isfinite(d)) {
        out += "null";
        return;
    }
    AppendShortest(d, out);
}

}  // namespace

std::string ShortestDoubleText(double d) {
    char scientific[32];
    // Tries 1 to 17 significant digits and stops at the first that strtod reads back as exactly d;
    // 17 is enough for any double.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, d);
        if (std::strtod(scientific, nullptr) == d) break;
    }
    // scientific: [-]D[.DDD]e±XX
    const std::string text = scientific;
    const std::size_t e = text.find('e');
    const bool negative = text[0] == '-';
    std::string mantissa;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i)
        if (text[i] != '.') mantissa += text[i];
    const int exponent = std::atoi(text.c_str() + e + 1);
    const int count = int(mantissa.size());
    std::string fixed = negative ? "-" : "";
    // For 0.001 the text is "1e-03": mantissa "1", exponent -3, fixed "0." plus two zeros plus "1"
    // is "0.001", five characters like the scientific one, so fixed wins the tie.
    if (exponent < 0) {
        fixed += "0." + std::string(std::size_t(-exponent - 1), '0') + mantissa;
    } else if (exponent + 1 >= count) {
        // A whole number is written out exactly, not as its shortest digits padded with zeros.
        char whole[400];
        // For 1234 the exponent 3 plus 1 reaches the four mantissa digits, and "%.0f" gives
        // "1234"; 400 bytes hold even the largest double's 309 digits.
        std::snprintf(whole, sizeof whole, "%.0f", d);
        fixed = whole;
    } else {
        // For 12.5 the text is "1.25e+01": mantissa "125", exponent 1, so the point goes after
        // "12".
        fixed += mantissa.substr(0, std::size_t(exponent + 1)) + "." + mantissa.substr(std::size_t(exponent + 1));
    }
    // Very large whole numbers lose here: 1e20 gives 21 digits fixed against "1e+20", so the
    // scientific text is returned.
    return fixed.size() <= text.size() ? fixed : text;
}

std::string Json::Dump() const {
    std::string out;
    DumpTo(out);
    return out;
}

// Writes with no whitespace; arrays and objects recurse into their elements, and object members
// come out in their stored order with their names escaped like any string.
void Json::DumpTo(std::string& out) const {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::nullptr_t>) {
                out += "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out += v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, double>) {
                DumpNumber(v, out);
            } else if constexpr (std::is_same_v<T, std::string>) {
                DumpString(v, out);
            } else if constexpr (std::is_same_v<T, Array>) {
                out += '[';
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i) out += ',';
                    v[i].DumpTo(out);
                }
                out += ']';
            } else {
                out += '{';
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i) out += ',';
                    DumpString(v[i].first, out);
                    out += ':';
                    v[i].second.DumpTo(out);
                }
                out += '}';
            }
        },
        value_);
}
