// SPDX-License-Identifier: GPL-3.0-or-later
// The score-mailing window: its controls' contents, the mail it builds from the hall of fame
// and the handlers of its buttons. The front end draws it through the platform's FormHost.
#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "mail/NMSMTP.h"
#include "platform/Services.h"

class TForm1;

// Where the mail goes. Store values, so a player or a test can point it at any server.
struct MailSettings {
    static constexpr const char* Key = "Software\\Zephsoft\\Gorbin\\Settings";
    static constexpr const char* HostValue = "MailHost";
    static constexpr const char* PortValue = "MailPort";
    static constexpr const char* FromValue = "MailFrom";
    static constexpr const char* ToValue = "MailTo";

    std::string Host = "localhost";
    int Port = 25;
    std::string From = "gorbin@zephsoft.example.org";
    std::string To = "highscores@zephsoft.example.org";

    // The stored values, with these defaults for any missing, empty or out of range.
    static MailSettings Read(const SettingsStore& store);
};

class TForm2 final : public MailForm {
public:
    explicit TForm2(TForm1& main);

    // The greeting name is twice this stored number followed by our tag: "65536gbz".
    static constexpr std::int32_t GreetingNumber = 32768;
    static constexpr const char* GreetingTag = "gbz";

    TForm1& Main;
    TNMSMTP NMSMTP1;
    // The clock the handlers read.
    std::function<std::tm()> Now;

    // "Send Scores".
    void Button1Click() override;
    // "Abort".
    void Button2Click() override;
    void Image3Click() override;

    // The mail body for the controls as they stand: every line ends in CR LF.
    std::string MailText(const std::tm& now) const;
    std::string Subject(const std::tm& now) const;
};
