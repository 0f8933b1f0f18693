// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mail/NoMail.h"

// The message is never read; the caller sees only false and this error.
bool NoMail::Send(const MailMessage&, std::string& error) {
    error = "this build of the game cannot send mail";
    return false;
}
