// SPDX-License-Identifier: GPL-3.0-or-later
// Handing the score mail to the player's own mail program: the mailto: link a browser opens.
#include <gtest/gtest.h>

#include <map>

#include "platform/mail/MailtoMail.h"

namespace {

// What a mail program reads back from the link: its recipients and its decoded fields, each
// from UTF-8 back to 8-bit Western characters.
struct Opened {
    std::string To;
    std::map<std::string, std::string> Fields;
};

// Undoes the link in two passes: each '%' plus its two hex digits becomes one byte, and then each
// two-byte UTF-8 sequence becomes one 8-bit byte. For example, %C3%B6 gives 0xC3 0xB6, and ((0xC3
// & 0x1F) << 6) | (0xB6 & 0x3F) = 0xC0 | 0x36 = 0xF6.
std::string Decoded(const std::string& encoded) {
    std::string utf8;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            utf8 += encoded[i];
            continue;
        }
        // After the byte is taken, i moves past both hex digits, so the loop's own ++i lands on
        // the first character after the escape.
        utf8 += char(std::stoi(encoded.substr(i + 1, 2), nullptr, 16));
        i += 2;
    }
    std::string latin1;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            latin1 += char(byte);
        } else {
            // Only lead bytes 0xC2 and 0xC3 encode 0x80 to 0xFF, so any other high byte fails the
            // test, though decoding still carries on.
            EXPECT_TRUE((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size()) << "not Latin-1 in UTF-8";
            latin1 += char(((byte & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        }
    }
    return latin1;
}

// Reads a link as a mail program would: the recipients run from after "mailto:" up to '?', then
// come '&'-separated name=value pairs with decoded values. A pair without '=' or a name given
// twice fails the test.
Opened Open(const std::string& link) {
    Opened o;
    EXPECT_EQ(link.rfind("mailto:", 0), 0u) << link;
    // Only the separators of the link itself may stand bare.
    for (const char c : std::string("#+ \r\n")) EXPECT_EQ(link.find(c), std::string::npos) << "'" << c << "' in " << link;
    const std::size_t query = link.find('?');
    // Without a '?', query is npos, so substr takes the whole tail as the recipient list.
    o.To = Decoded(link.substr(7, query - 7));
    std::size_t at = query + 1;
    // The npos check skips the loop for a link without a query. Using at <= size lets a trailing
    // '&' yield an empty pair, which the '=' check then flags.
    while (query != std::string::npos && at <= link.size()) {
        std::size_t end = link.find('&', at);
        if (end == std::string::npos) end = link.size();
        const std::string pair = link.substr(at, end - at);
        const std::size_t eq = pair.find('=');
        EXPECT_NE(eq, std::string::npos) << pair;
        EXPECT_FALSE(o.Fields.count(pair.substr(0, eq))) << "twice: " << pair;
        o.Fields[pair.substr(0, eq)] = Decoded(pair.substr(eq + 1));
        at = end + 1;
    }
    return o;
}

// Host, sender and the single recipient are fixed, so only subject and body vary between cases and
// each case can compare the decoded link with its own inputs.
MailMessage Message(std::string subject, std::vector<std::string> body) {
    MailMessage m;
    m.Host = "smtp.example.net";
    m.From = "gorbin@zephsoft.example.org";
    m.To = {"highscores@zephsoft.example.org"};
    m.Subject = std::move(subject);
    m.Body = std::move(body);
    return m;
}

}  // namespace

TEST(PercentEncoded, AsEncodeURIComponentWouldWriteIt) {
    const std::pair<std::string, std::string> cases[] = {
        {"a b", "a%20b"},
        {"&?#%+=", "%26%3F%23%25%2B%3D"},
        {"-_.!~*'()", "-_.!~*'()"},
        {"AZaz09", "AZaz09"},
        {"\r\n", "%0D%0A"},
        {"Tab\there", "Tab%09here"},
        {"/:;,@$[]", "%2F%3A%3B%2C%40%24%5B%5D"},
        {"\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
        {"J\xF6rg", "J%C3%B6rg"},                   // Latin-1 goes out as UTF-8
        {"\xFF\x80\xA0", "%C3%BF%C2%80%C2%A0"},
    };
    for (const auto& [text, encoded] : cases) EXPECT_EQ(PercentEncoded(text), encoded) << text;
    // The second argument names characters to leave bare: '@' passes through while the space is
    // still escaped.
    EXPECT_EQ(PercentEncoded("a@b c", "@"), "a@b%20c");
}

TEST(MailtoLink, AMailProgramReadsBackTheSubjectAndBodyTheServerWouldGet) {
    // Bytes 1 to 255 in order; byte 0 is never in the string.
    const std::string allBytes = [] {
        std::string s;
        for (int c = 1; c < 256; ++c) s += char(c);
        return s;
    }();
    struct Case {
        const char* What;
        std::string Subject;
        std::vector<std::string> Body;
    };
    // The every-byte body leaves out index 9 and index 12 of allBytes, which are bytes 10 and 13,
    // the two that make up the CR LF line end; every other byte goes through the encoder and must
    // come back unchanged.
    const Case cases[] = {
        {"the game's own", "Scorelist from Gorbin on 03/14/25",
         {"From:Gorbin(me@example.net)", "Date:03/14/25 at 13:05:09. x 7", "1.150---*kalvex*"}},
        {"a name from the hall of fame", "Scorelist from J\xF6rg \xC6\xF8 on 03/14/25", {"1.900---J\xF6rg   ", "2.800---\xDF\xFF"}},
        {"separators of the link", "a&subject=b?c#d", {"&body=x", "100% + 1 = ?", "#hash"}},
        {"spaces and plus signs", " + + ", {" ", "+", ""}},
        {"every byte in the body", "all", {allBytes.substr(0, 9) + allBytes.substr(10, 2) + allBytes.substr(13)}},
        {"empty lines and note", "x", {"", "Additional Info:", "line one", "", "line three"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        const Opened o = Open(MailtoLink(Message(c.Subject, c.Body)));
        EXPECT_EQ(o.To, "highscores@zephsoft.example.org");
        // Open has already failed on any repeated name, so a size of two means subject and body
        // and nothing else.
        ASSERT_EQ(o.Fields.size(), 2u);
        EXPECT_EQ(o.Fields.at("subject"), c.Subject);
        std::string body;
        for (const std::string& line : c.Body) body += line + "\r\n";  // CR LF after every line
        EXPECT_EQ(o.Fields.at("body"), body);
    }
}

// The whole link is checked byte for byte: spaces become %20, '&' and '/' are escaped, '*' and '-'
// stay bare as in the PercentEncoded cases, and each body line ends in %0D%0A.
TEST(MailtoLink, ExactlyAsTheBrowserWouldEncodeIt) {
    const std::string link = MailtoLink(Message("Scorelist from Anne & Bo on 03/14/25", {"1.150---*kalvex*", "x"}));
    EXPECT_EQ(link,
              "mailto:highscores@zephsoft.example.org?subject=Scorelist%20from%20Anne%20%26%20Bo%20on%2003%2F14%2F25"
              "&body=1.150---*kalvex*%0D%0Ax%0D%0A");
}

TEST(MailtoLink, RecipientsAreEncodedAndHeaderFieldsStayOneLine) {
    MailMessage m = Message("Score\r\nBcc: x@example.org", {});
    m.To = {"a?b@example.org", "c d@example.org"};
    const std::string link = MailtoLink(m);
    // Each recipient is encoded on its own with '@' kept bare, and the recipients are joined by a
    // bare comma.
    EXPECT_EQ(link.substr(0, link.find("?subject=")), "mailto:a%3Fb@example.org,c%20d@example.org");
    const Opened o = Open(link);
    // The CR LF inside the subject is dropped rather than encoded, so the two halves read back
    // joined and the link carries no second header line.
    EXPECT_EQ(o.Fields.at("subject"), "ScoreBcc: x@example.org");
    // An empty body vector gives an empty body field, not a lone CR LF.
    EXPECT_EQ(o.Fields.at("body"), "");
}

TEST(MailtoMail, OpensTheLinkAndNeverClaimsDelivery) {
    std::vector<std::string> opened;
    // The opener is passed in, so the test records the link instead of starting a program.
    MailtoMail mail([&](const std::string& link) { opened.push_back(link); });
    const MailMessage m = Message("s", {"b"});
    std::string error;
    // Send succeeds once the link is handed to the opener. ConfirmsDelivery being false marks that
    // this success only means the link was opened.
    EXPECT_TRUE(mail.Send(m, error));
    EXPECT_EQ(opened, std::vector<std::string>{MailtoLink(m)});
    EXPECT_FALSE(mail.ConfirmsDelivery());
}
