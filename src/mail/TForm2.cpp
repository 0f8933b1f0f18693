// SPDX-License-Identifier: GPL-3.0-or-later
#include "mail/TForm2.h"

#include "app/TForm1.h"

namespace {

// Reads the wall clock into local calendar time through POSIX localtime_r; this is what Now starts
// as.
std::tm LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// The user's short date and long time formats, as the locale in force gives them.
std::string Formatted(const char* format, const std::tm& when) {
    // strftime returns 0 when the result would not fit the 128 bytes, so an overlong result comes
    // back as an empty string.
    char text[128];
    const std::size_t n = std::strftime(text, sizeof text, format, &when);
    return std::string(text, n);
}

// Splits at each CR LF; a trailing CR LF adds no empty last line, while an inner blank line is
// kept: "a\r\n\r\nb\r\n" gives {"a", "", "b"}, and empty text gives no lines.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    if (from < text.size()) lines.push_back(text.substr(from));
    return lines;
}

}  // namespace

MailSettings MailSettings::Read(const SettingsStore& store) {
    MailSettings s;
    auto text = [&](const char* name, std::string& into) {
        const auto v = store.ReadString(Key, name);
        // A value that is empty once OneLine has cleaned it keeps the default, so a blank store
        // entry never empties the host or an address.
        if (v && !OneLine(*v).empty()) into = OneLine(*v);
    };
    text(HostValue, s.Host);
    text(FromValue, s.From);
    text(ToValue, s.To);
    // A port outside 1 to 65535, or none stored, leaves the default 25.
    if (const auto port = store.ReadInteger(Key, PortValue); port && *port >= 1 && *port <= 65535)
        s.Port = *port;
    return s;
}

// Now is a public std::function, so a caller can swap the real clock for a fixed time before the
// handlers run.
TForm2::TForm2(TForm1& main) : Main(main), NMSMTP1(main.Machine.Mail), Now(LocalTime) {
    Caption = main.Caption;
}

std::string TForm2::MailText(const std::tm& now) const {
    std::string text = "From:" + OneLine(Edit2) + "(" + OneLine(Edit1) + ")\r\n";
    text += "Date:" + Formatted("%x", now) + " at " + Formatted("%X", now) + ". x " +
            std::to_string(Main.RunCount) + "\r\n";
    // Always ten ranks, so the hall of fame must hold at least ten scores and names; rank 3 with
    // 1200 points gives "3.1200---" followed by that name.
    for (int i = 0; i < 10; ++i)
        text += std::to_string(i + 1) + "." + std::to_string(Main.Scores.HallScores[i]) + "---" +
                Main.Scores.HallNames[i] + "\r\n";
    if (CheckBox1) text += "\r\nWant to recieve the Newsletter.\r\n";
    if (!Memo1.empty()) {
        text += "\r\nAdditional Info:\r\n";
        for (const std::string& line : Memo1) text += line + "\r\n";
    }
    return text;
}

std::string TForm2::Subject(const std::tm& now) const {
    return "Scorelist from " + OneLine(Edit2) + " on " + Formatted("%x", now);
}

void TForm2::Button1Click() {
    if (NMSMTP1.MailBusy()) return;  // the first press is still sending
    // One-line edits: a line break pasted or scripted in never counts or reaches the mail.
    if (OneLine(Edit1).size() < 5) {
        Main.ShowMessage("Please enter your Email adress", MsgKind::Error, {MsgButton::OK});
        return;
    }
    if (OneLine(Edit2).size() < 2) {
        Main.ShowMessage("Please enter your Name", MsgKind::Error, {MsgButton::OK});
        return;
    }
    ActivePage = MailPage::TabSheet3;
    Main.Machine.Forms.Repaint(*this);  // "Please hold on...." shows during the send

    // The time is read once so the body's date line and the subject show the same day.
    const std::tm now = Now();
    const std::string text = MailText(now);
    bool sent = true;
    // Only ESockError is caught here; the settings are read again on every send.
    try {
        const MailSettings where = MailSettings::Read(Main.Machine.Store);
        NMSMTP1.Host = where.Host;
        NMSMTP1.Port = where.Port;
        NMSMTP1.UserID = std::to_string(2 * GreetingNumber) + GreetingTag;
        NMSMTP1.Connect();
        NMSMTP1.PostMessage.FromAddress = where.From;
        NMSMTP1.PostMessage.ToAddress = {where.To};
        NMSMTP1.PostMessage.Body = LinesOf(text);
        NMSMTP1.PostMessage.Subject = Subject(now);
        NMSMTP1.SendMail();
        // SendMail clears the connection itself when it throws, so skipping Disconnect on failure
        // still leaves MailBusy false for the next press.
        NMSMTP1.Disconnect();
    } catch (const ESockError&) {
        sent = false;
        Main.ShowMessage("connection failed.Exception ESockerror\r\naborting..", MsgKind::Error,
                         {MsgButton::OK});
    }
    // The window is hidden and repainted before any thank-you message box opens.
    Visible = false;
    Main.Machine.Forms.Repaint(*this);
    // Thanks only for a mail known to have gone out.
    if (sent && NMSMTP1.ConfirmsDelivery())
        Main.ShowMessage(
            "Your Highscores have been sent to Zephsoft.\r\nThank you for your contribution !\r\n\r\n"
            "Greetings, your zephsoft team",
            MsgKind::Information, {MsgButton::OK});
    // Set on success and failure alike, so the window always closes after a send attempt.
    ModalResult = MsgButton::Retry;
}

// Nobody reads the result; setting it closes the window.
void TForm2::Button2Click() { ModalResult = MsgButton::Retry; }

// The picture on the waiting page closes the window the same way Abort does.
void TForm2::Image3Click() { ModalResult = MsgButton::Retry; }
