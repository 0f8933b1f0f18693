// SPDX-License-Identifier: GPL-3.0-or-later
// The SMTP client on libcurl. It blocks the calling thread for the whole exchange; a front
// end with windows runs it on a worker thread.
#pragma once

#include "platform/Services.h"

struct MailTimeouts {
    // A server that never answers must not hang the game.
    int ConnectMs = 15'000;
    int TotalMs = 60'000;
};

class CurlMail : public MailClient {
public:
    explicit CurlMail(MailTimeouts timeouts = {});
    bool Send(const MailMessage& message, std::string& error) override;

private:
    MailTimeouts timeouts_;
};

// What goes on the wire after DATA: the headers, an empty line and the body, every line
// ending in CR LF. `date` is the Date header's value.
std::string MailWireText(const MailMessage& message, const std::string& date);
