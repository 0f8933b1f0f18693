// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/MailtoMail.h"

// Letters, digits, the marks "-_.!~*'()" and any byte in keep go through as they are, and every
// other ASCII byte becomes %XX. A byte of 0x80 or above is read as Latin-1 and written as two-byte
// UTF-8: 0xE9 becomes 0xC3 0xA9, or "%C3%A9".
std::string PercentEncoded(std::string_view text, std::string_view keep) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    auto escape = [&](unsigned char byte) {
        out += '%';
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    };
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {  // Latin-1 to UTF-8
            escape(static_cast<unsigned char>(0xC0 | (byte >> 6)));
            escape(static_cast<unsigned char>(0x80 | (byte & 0x3F)));
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   std::string_view("-_.!~*'()").find(c) != std::string_view::npos ||
                   keep.find(c) != std::string_view::npos) {
            out += c;
        } else {
            escape(byte);
        }
    }
    return out;
}

// Addresses keep their "@" and are joined by commas. Body lines are joined with CR LF, which is
// encoded as %0D%0A.
std::string MailtoLink(const MailMessage& message) {
    std::string link = "mailto:";
    for (std::size_t i = 0; i < message.To.size(); ++i)
        link += (i ? "," : "") + PercentEncoded(OneLine(message.To[i]), "@");
    std::string body;
    for (const std::string& line : message.Body) body += line + "\r\n";
    return link + "?subject=" + PercentEncoded(OneLine(message.Subject)) + "&body=" + PercentEncoded(body);
}

// Always reports success once the link is handed to open_; whether a message is then sent is not
// known here.
bool MailtoMail::Send(const MailMessage& message, std::string&) {
    open_(MailtoLink(message));
    return true;
}
