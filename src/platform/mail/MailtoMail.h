// SPDX-License-Identifier: GPL-3.0-or-later
// The mail client of a machine that cannot speak SMTP but can open links, such as a browser:
// it hands the mail to the player's own mail program as a mailto: link. Whether the player
// then sends it is not known, so the game does not say it was sent.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/Services.h"

// `text` (8-bit Western characters) as UTF-8 with every byte percent-encoded except the
// letters, the digits, the characters - _ . ! ~ * ' ( ) and those in `keep`: what a browser's
// encodeURIComponent makes of the same text.
std::string PercentEncoded(std::string_view text, std::string_view keep = {});

// mailto:TO?subject=SUBJECT&body=BODY: the recipients, the subject and the body with a CR LF
// after every line, as the SMTP client would send them.
std::string MailtoLink(const MailMessage& message);

class MailtoMail : public MailClient {
public:
    // `open` opens a link the way the machine does (the browser's mail program).
    explicit MailtoMail(std::function<void(const std::string& link)> open) : open_(std::move(open)) {}
    bool Send(const MailMessage& message, std::string& error) override;
    bool ConfirmsDelivery() const override { return false; }

private:
    std::function<void(const std::string&)> open_;
};
