// SPDX-License-Identifier: GPL-3.0-or-later
// The SMTP component the mail window posts through, on the machine's mail client.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Services.h"

// Every network failure of the component: refused, timed out, cut off, an error reply.
class ESockError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TPostMessage {
    std::string FromAddress;
    std::vector<std::string> ToAddress;
    std::vector<std::string> Body;  // lines
    std::string Subject;
};

// The client opens, uses and closes its connection in one exchange, so Connect only opens
// the session here: a server out of reach shows up as SendMail's failure, inside the same
// guarded block of the caller.
class TNMSMTP {
public:
    explicit TNMSMTP(MailClient& client) : client_(client) {}

    std::string Host;
    int Port = 25;
    std::string UserID;  // the name the greeting gives
    TPostMessage PostMessage;

    // Connected: a send is under way.
    bool MailBusy() const { return connected_; }
    void Connect() { connected_ = true; }
    // Returns once the message is delivered; throws ESockError when it is not.
    void SendMail();
    void Disconnect() { connected_ = false; }
    // Whether a SendMail that returned means the mail was delivered.
    bool ConfirmsDelivery() const { return client_.ConfirmsDelivery(); }

private:
    MailClient& client_;
    bool connected_ = false;
};
