// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/NMSMTP.h"

void TNMSMTP::SendMail() {
    const MailMessage message{Host, Port, UserID, PostMessage.FromAddress, PostMessage.ToAddress,
                              PostMessage.Subject, PostMessage.Body};
    std::string error;
    if (client_.Send(message, error)) return;
    connected_ = false;  // a failed exchange leaves no connection behind
    throw ESockError(error);
}
