// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/CurlMail.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

namespace {

// libcurl's global set-up is not safe to race with transfers on other threads; do it once,
// from the thread that makes the client.
void InitCurlOnce() {
    // The call_once makes global set-up run on the first client only, however many clients are
    // made.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsAscii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// Body lines longer than this, or with 8-bit bytes, switch the whole body to quoted-printable.
constexpr std::size_t kMaxPlainLine = 998;  // the SMTP limit, without CR LF
const char kHex[] = "0123456789ABCDEF";

// RFC 2047 encoded words, folded so no header line runs too long.
std::string EncodedWords(const std::string& text, const char* charset) {
    // Each encoded word is open + content + "?=", kept within 75 characters, and the + 2 counts
    // the closing "?=". With "=?windows-1252?Q?" (17 characters) a word holds at most 56
    // characters of content. Further words go on continuation lines that start with CR LF and a
    // space.
    const std::string open = std::string("=?") + charset + "?Q?";
    std::string out, word;
    auto flush = [&] {
        if (word.empty()) return;
        if (!out.empty()) out += "\r\n ";
        out += open + word + "?=";
        word.clear();
    };
    for (unsigned char c : text) {
        std::string piece;
        // A space is written as "_", so a literal "_", along with "=", "?" and control and 8-bit
        // bytes, must be escaped as =XX.
        if (c == ' ') piece = "_";
        else if (c >= 0x80 || c < 0x20 || c == '=' || c == '?' || c == '_' || c == 0x7F)
            piece = {'=', kHex[c >> 4], kHex[c & 15]};
        else piece = char(c);
        if (open.size() + word.size() + piece.size() + 2 > 75) flush();
        word += piece;
    }
    flush();
    return out;
}

// An ASCII line under 900 characters goes out as it is. Otherwise it is encoded, labelled us-ascii
// when only its length forced that.
std::string HeaderText(const std::string& value) {
    const std::string line = OneLine(value);
    if (IsAscii(line) && line.size() < 900) return line;
    return EncodedWords(line, IsAscii(line) ? "us-ascii" : "windows-1252");
}

// Quoted-printable, for bodies with 8-bit characters or lines too long to send as they are.
std::string QuotedPrintable(const std::vector<std::string>& lines) {
    // A space or tab is kept inside a line but escaped at its end. A soft break "=\r\n" comes
    // before any piece that would take the line past 75 characters, so with the "=" no line tops
    // 76.
    std::string out;
    for (const std::string& line : lines) {
        std::string encoded;
        std::size_t width = 0;
        for (std::size_t i = 0; i < line.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            const bool last = i + 1 == line.size();
            std::string piece;
            if ((c == ' ' || c == '\t') && !last) piece = char(c);
            else if (c >= 33 && c <= 126 && c != '=') piece = char(c);
            else piece = {'=', kHex[c >> 4], kHex[c & 15]};
            if (width + piece.size() > 75) {
                encoded += "=\r\n";
                width = 0;
            }
            encoded += piece;
            width += piece.size();
        }
        out += encoded + "\r\n";
    }
    return out;
}

// The brackets are stripped and then added, so "a@b" and "<a@b>" both become "<a@b>".
std::string Angled(const std::string& address) {
    std::string bare;
    for (char c : OneLine(address))
        if (c != '<' && c != '>') bare += c;
    return "<" + bare + ">";
}

// The day and month names come from fixed tables, so the locale does not change them. tm_gmtoff is
// in seconds: an offset of -19800 s is -330 minutes, printed as "-0530" (330 / 60 = 5, 330 % 60 =
// 30).
std::string DateHeader() {
    static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                              "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long offset = local.tm_gmtoff / 60;
    char text[64];
    std::snprintf(text, sizeof text, "%s, %d %s %d %02d:%02d:%02d %c%02ld%02ld", kDays[local.tm_wday],
                  local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900, local.tm_hour,
                  local.tm_min, local.tm_sec, offset < 0 ? '-' : '+', std::labs(offset) / 60,
                  std::labs(offset) % 60);
    return text;
}

// Text is a reference, so the string must outlive the transfer. Sent is how far ReadUpload has
// got.
struct Upload {
    const std::string& Text;
    std::size_t Sent = 0;
};

// Copies at most what libcurl's buffer takes. Returning 0 once everything is sent ends the upload.
size_t ReadUpload(char* buffer, size_t size, size_t count, void* user) {
    auto* upload = static_cast<Upload*>(user);
    const std::size_t n = std::min(size * count, upload->Text.size() - upload->Sent);
    std::memcpy(buffer, upload->Text.data() + upload->Sent, n);
    upload->Sent += n;
    return n;
}

}  // namespace

// plain needs every line to be ASCII and no longer than 998 characters. ascii, worked out apart
// from it, picks the charset. A long all-ASCII body is therefore quoted-printable with charset
// us-ascii.
std::string MailWireText(const MailMessage& message, const std::string& date) {
    std::vector<std::string> body;
    bool plain = true;
    for (const std::string& line : message.Body) {
        body.push_back(OneLine(line));
        plain = plain && IsAscii(body.back()) && body.back().size() <= kMaxPlainLine;
    }
    bool ascii = true;
    for (const std::string& line : body) ascii = ascii && IsAscii(line);

    std::string to;
    for (const std::string& address : message.To) to += (to.empty() ? "" : ", ") + Angled(address);
    std::string text = "Date: " + date + "\r\n" +
                       "From: " + Angled(message.From) + "\r\n" +
                       "To: " + to + "\r\n" +
                       "Subject: " + HeaderText(message.Subject) + "\r\n" +
                       "MIME-Version: 1.0\r\n" +
                       "Content-Type: text/plain; charset=" + (ascii ? "us-ascii" : "windows-1252") + "\r\n" +
                       "Content-Transfer-Encoding: " + (plain ? "7bit" : "quoted-printable") + "\r\n" +
                       "\r\n";
    if (plain)
        for (const std::string& line : body) text += line + "\r\n";
    else
        text += QuotedPrintable(body);
    return text;
}

// Global libcurl set-up happens here, on the thread that makes the client, before any Send.
CurlMail::CurlMail(MailTimeouts timeouts) : timeouts_(timeouts) { InitCurlOnce(); }

bool CurlMail::Send(const MailMessage& message, std::string& error) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
    if (!curl || !url) {
        error = "cannot start the mail client";
        return false;
    }
    // The URL's path is the name the client greets with.
    std::string host = message.Host;
    // An IPv6 literal such as "::1" is put in brackets, "[::1]", so its colons are not read as a
    // port.
    if (host.find(':') != std::string::npos && !host.starts_with('[')) host = "[" + host + "]";
    const std::string port = std::to_string(message.Port);
    const std::string path = "/" + message.ClientName;
    if (curl_url_set(url.get(), CURLUPART_SCHEME, "smtp", 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_HOST, host.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PORT, port.c_str(), 0) != CURLUE_OK ||
        curl_url_set(url.get(), CURLUPART_PATH, path.c_str(), CURLU_URLENCODE) != CURLUE_OK) {
        error = "bad mail server " + message.Host + ":" + port;
        return false;
    }

    const std::string from = Angled(message.From);
    curl_slist* recipients = nullptr;
    for (const std::string& address : message.To)
        recipients = curl_slist_append(recipients, Angled(address).c_str());
    // From here on the recipient list is freed on every return.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipientList(recipients, curl_slist_free_all);

    const std::string text = MailWireText(message, DateHeader());
    Upload upload{text};
    char reason[CURL_ERROR_SIZE] = {};

    CURL* c = curl.get();
    curl_easy_setopt(c, CURLOPT_CURLU, url.get());
    // Limits the transfer to SMTP, whatever the URL says.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, ReadUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    // Gives the exact size ReadUpload will supply.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(text.size()));
    // Without these a silent server holds the call for minutes; no signals, so it can run
    // on a worker thread.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(timeouts_.ConnectMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(timeouts_.TotalMs));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // The overall limit does not cover the QUIT sent when the connection closes, which would
    // otherwise wait two minutes for a server that took the message and fell silent.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, long(timeouts_.TotalMs + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, reason);

    const CURLcode result = curl_easy_perform(c);
    if (result == CURLE_OK) return true;
    // After a failure the server gets no polite QUIT: closing now ends the call within the limits.
    curl_socket_t socket = CURL_SOCKET_BAD;
    // Only a socket libcurl reports as still open is shut down. Errors from that step are not
    // checked.
    if (curl_easy_getinfo(c, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD)
        shutdown(socket, SHUT_RDWR);
    // The error buffer holds the more precise reason when libcurl filled it, and the generic text
    // for the result code is used otherwise.
    error = reason[0] ? reason : curl_easy_strerror(result);
    return false;
}
