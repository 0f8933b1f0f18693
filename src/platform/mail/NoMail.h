// SPDX-License-Identifier: GPL-3.0-or-later
// The mail client of a machine that cannot speak SMTP, such as a browser or node: every send
// fails at once, as a server that cannot be reached would, and the mail window says so.
#pragma once

#include "platform/Services.h"

class NoMail : public MailClient {
public:
    bool Send(const MailMessage& message, std::string& error) override;
};
