// SPDX-License-Identifier: GPL-3.0-or-later
// Mailing the hall of fame: the mail the window builds, its checks and messages, the menu
// command around it, the SMTP client against a real local server, and the headless runner
// driving the window.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/TForm1.h"
#include "mail/TForm2.h"
#include "frontends/headless/HeadlessPlatform.h"
#include "frontends/headless/Runner.h"
#include "platform/mail/CurlMail.h"
#include "platform/mail/MailtoMail.h"
#include "TestFiles.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The window's texts, spelling included. They are compared character for character with what the
// message boxes show.
const std::string kNameMissing = "Please enter your Name";
const std::string kAddressMissing = "Please enter your Email adress";
const std::string kFailed = "connection failed.Exception ESockerror\r\naborting..";
const std::string kThanks =
    "Your Highscores have been sent to Zephsoft.\r\nThank you for your contribution !\r\n\r\n"
    "Greetings, your zephsoft team";

// 14 March 2025, 13:05:09; the tests run in the C locale, whose short date is mm/dd/yy.
std::tm FixedTime() {
    // Fields of std::tm are offsets: tm_year counts from 1900, so 125 is 2025, and tm_mon counts
    // from 0, so 2 is March. Every other field, daylight flag included, stays zero.
    std::tm t{};
    t.tm_year = 125;
    t.tm_mon = 2;
    t.tm_mday = 14;
    t.tm_hour = 13;
    t.tm_min = 5;
    t.tm_sec = 9;
    return t;
}

// Records every message and answers as told; `During` runs inside the send, where the
// desktop keeps the window's events flowing.
class RecordingMail : public MailClient {
public:
    std::vector<MailMessage> Sent;
    bool Accept = true;
    std::function<void()> During;

    // Stores the message before running During, so anything During does happens after a send is on
    // record. Returns Accept, and on refusal the caller also gets an error text.
    bool Send(const MailMessage& message, std::string& error) override {
        Sent.push_back(message);
        if (During) During();
        if (!Accept) error = "refused";
        return Accept;
    }
};

// A game whose machine mails through `mail`; the main window's frame is never shown.
struct Game {
    // Members are built in declaration order: headless first, then machine from headless's parts,
    // then main from machine. The init list can therefore pass headless's members safely. The hall
    // of fame is filled with 1000, 900, ..., 100 and the names p0 to p9.
    explicit Game(MailClient& mail)
        : machine{headless.Window, headless.Boxes, headless.Sound, headless.Store, headless.Desktop,
                  GORBIN_DATA_DIR, 7, mail, headless.Forms} {
        for (int i = 0; i < 10; ++i) {
            main.Scores.HallScores[i] = 1000 - 100 * i;
            main.Scores.HallNames[i] = "p" + std::to_string(i);
        }
        main.RunCount = 7;
    }
    HeadlessPlatform headless{GORBIN_DATA_DIR};
    Platform machine;
    TForm1 main{machine};
    // The message boxes shown so far, oldest first.
    std::vector<std::string>& Messages() { return headless.Boxes.Shown; }
};

// A form ready to send: an address and a name that pass the checks.
std::unique_ptr<TForm2> FilledForm(Game& game) {
    // The address has at least five characters and the name at least two, which are the lengths
    // the send checks ask for. Now is replaced so that dates and subjects come from FixedTime.
    auto form = std::make_unique<TForm2>(game.main);
    form->Edit1 = "me@example.net";
    form->Edit2 = "Gorbin";
    form->Now = FixedTime;
    return form;
}

using test_files::ReadAll;

// The process id in the name keeps test processes that run side by side apart. The folder is
// emptied on every call.
fs::path ScratchDir(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() /
                         ("gorbin-mail-" + std::to_string(getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// One message as the server received it.
struct Received {
    std::string Greeting, From;
    std::vector<std::string> To;
    std::vector<std::string> HeaderLines, BodyLines;  // without their CR LF

    // Matches the whole "Name: " prefix, so "To" does not match "To-Extra" lines. A missing header
    // gives "(none)" instead of an empty text, so a failed comparison shows why.
    std::string Header(const std::string& name) const {
        for (const std::string& line : HeaderLines)
            if (line.size() > name.size() && line.compare(0, name.size() + 2, name + ": ") == 0)
                return line.substr(name.size() + 2);
        return "(none)";
    }
};

// Splits on CR LF only. For "a\r\nb\r\n" it gives {"a", "b"} and ends with from == 6, the size.
// Any text after the last CR LF is dropped and fails the expectation.
std::vector<std::string> CrLfLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("\r\n", from)) != std::string::npos; from = at + 2)
        lines.push_back(text.substr(from, at - from));
    EXPECT_EQ(from, text.size()) << "every line ends in CR LF";
    return lines;
}

// Pulls the texts of a JSON list of strings (the server writes plain addresses).
std::vector<std::string> JsonStrings(const std::string& list) {
    std::vector<std::string> items;
    // Takes quote pairs in turn. For ["a@x", "b@y"] it gives {"a@x", "b@y"}, and there are no
    // escapes to handle.
    for (std::size_t at = 0; (at = list.find('"', at)) != std::string::npos;) {
        const std::size_t end = list.find('"', at + 1);
        items.push_back(list.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    return items;
}

// Finds "name": and returns the value with its brackets or quotes. For "to": ["a"] that is ["a"].
// When the field is missing the result is empty.
std::string JsonField(const std::string& json, const std::string& name) {
    const std::size_t at = json.find("\"" + name + "\": ");
    if (at == std::string::npos) return {};
    // Skips the opening quote, the name, the closing quote, the colon and the space: the name's
    // length plus 4.
    const std::size_t from = at + name.size() + 4;
    const char close = json[from] == '[' ? ']' : '"';
    const std::size_t end = json.find(close, from + 1);
    return json.substr(from, end - from + 1);
}

// The local SMTP server of tests/smtp_sink.py, on a free port of 127.0.0.1.
class SmtpSink {
public:
    explicit SmtpSink(const std::string& name, bool rejectRecipients = false) : folder_(ScratchDir(name)) {
        // Its input is ours: when this process ends, however it ends, the server goes too.
        int in[2], out[2];
        // Close-on-exec keeps these descriptors out of the child. Only the copies that dup2 makes
        // on its stdin and stdout reach it. If either pipe cannot be made, the sink stays with
        // port 0 and no process.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string script = std::string(GORBIN_TEST_DIR) + "/smtp_sink.py";
        const std::string folder = folder_.string();
        std::vector<char*> argv = {const_cast<char*>("/usr/bin/python3"), const_cast<char*>(script.c_str()),
                                   const_cast<char*>(folder.c_str())};
        if (rejectRecipients) argv.push_back(const_cast<char*>("--reject-recipients"));
        argv.push_back(nullptr);
        // argv[0] doubles as the program path. A failed spawn marks pid_ as -1, so neither the
        // reading below nor the destructor touches a process.
        if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // The parent drops its copies of the child's ends. Otherwise the read below would never
        // see the end of the output when a child dies before printing its port.
        close(in[0]);
        close(out[1]);
        input_ = in[1];
        // The first line is the port; a server that cannot start says nothing.
        std::string line;
        pollfd p{out[0], POLLIN, 0};
        char c;
        while (pid_ > 0 && poll(&p, 1, 20'000) == 1 && read(out[0], &c, 1) == 1 && c != '\n') line += c;
        close(out[0]);
        // An empty line leaves port 0, which every test checks for before going on.
        port_ = line.empty() ? 0 : std::stoi(line);
    }
    // Closes the server's input, then sends SIGTERM and waits for the process so none is left
    // behind, and only then deletes the folder it wrote into.
    ~SmtpSink() {
        if (input_ >= 0) close(input_);
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        fs::remove_all(folder_);
    }
    int Port() const { return port_; }

    // The messages received so far, oldest first.
    std::vector<Received> Messages() const {
        std::vector<Received> all;
        // The server numbers its messages 1.json/1.eml, 2.json/2.eml and so on, and reading stops
        // at the first number with no .json file.
        for (int n = 1; fs::exists(folder_ / (std::to_string(n) + ".json")); ++n) {
            const std::string facts = ReadAll(folder_ / (std::to_string(n) + ".json"));
            Received r;
            // The greeting and sender are one-item lists, and .at(0) throws if the server recorded
            // none.
            r.Greeting = JsonStrings(JsonField(facts, "greeting")).at(0);
            r.From = JsonStrings(JsonField(facts, "from")).at(0);
            r.To = JsonStrings(JsonField(facts, "to"));
            const std::string data = ReadAll(folder_ / (std::to_string(n) + ".eml"));
            const std::size_t split = data.find("\r\n\r\n");
            // The headers keep the CR LF that ends the last header, so every line is terminated.
            // The body starts after the blank line.
            r.HeaderLines = CrLfLines(data.substr(0, split + 2));
            r.BodyLines = CrLfLines(data.substr(split + 4));
            all.push_back(std::move(r));
        }
        return all;
    }

private:
    fs::path folder_;
    pid_t pid_ = -1;
    int input_ = -1;
    int port_ = 0;
};

// A socket of our own on 127.0.0.1: listening it takes connections but never says a word;
// bound only, it refuses them.
class QuietSocket {
public:
    // The address has port 0, so bind lets the system choose a free port, and getsockname reads it
    // back. Listening with a backlog of 4 while never accepting leaves clients connected but
    // unanswered. Without listen, connection attempts are refused.
    explicit QuietSocket(bool listening) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        if (listening) listen(fd_, 4);
        socklen_t size = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
    }
    ~QuietSocket() { close(fd_); }
    int Port() const { return port_; }

private:
    int fd_;
    int port_;
};

// One SMTP conversation that goes wrong on purpose, on a thread of its own: it answers every
// command with 250 (354 to DATA) until the stage it is told to fail at, and there it closes the
// connection, sends a 554, or falls silent for good.
class FailingSmtp {
public:
    enum class At { Greeting, MailFrom, InsideData, EndOfData };
    enum class How { Drop, Reject, Hang };

    // Binds to a free loopback port, as QuietSocket does, and accepts at most one waiting
    // connection. The stop pipe lets the destructor wake a thread blocked in poll. The thread
    // starts last, once every field it reads is set.
    FailingSmtp(At at, How how) : at_(at), how_(how) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(listener_, 1);
        socklen_t size = sizeof a;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
        pipe2(stop_, O_CLOEXEC);
        thread_ = std::thread([this] { Serve(); });
    }
    // The byte on the stop pipe ends any Wait, the endless one of How::Hang included, so join
    // cannot block. The "(void)!" discards write's result without a warning.
    ~FailingSmtp() {
        const char c = 0;
        (void)!write(stop_[1], &c, 1);
        thread_.join();
        for (int fd : {listener_, stop_[0], stop_[1]}) close(fd);
    }
    int Port() const { return port_; }

private:
    // Waits for input on `fd`, or for the end of the test; false at the end.
    bool Wait(int fd) {
        pollfd p[2] = {{fd, POLLIN, 0}, {stop_[0], POLLIN, 0}};
        return poll(p, 2, -1) > 0 && !(p[1].revents & POLLIN);
    }
    void Serve() {
        if (!Wait(listener_)) return;
        // Serves exactly one connection and then closes it.
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) return;
        const auto say = [fd](const char* line) { (void)!write(fd, line, std::strlen(line)); };
        // Fails here if this is the stage; true when the conversation is over.
        const auto fail = [&](At stage) {
            if (stage != at_) return false;
            if (how_ == How::Reject) say("554 5.0.0 not today\r\n");
            if (how_ == How::Hang) Wait(-1);
            return true;
        };
        std::string text;
        bool inData = false;
        if (!fail(At::Greeting)) {
            say("220 failing.example ESMTP\r\n");
            char buffer[512];
            // Reads accumulate in text, because a command or the end-of-message mark can arrive
            // split across reads.
            for (ssize_t n; Wait(fd) && (n = read(fd, buffer, sizeof buffer)) > 0;) {
                text.append(buffer, std::size_t(n));
                if (inData) {
                    // InsideData fails on the first read that arrives after DATA has been
                    // accepted.
                    if (fail(At::InsideData)) break;
                    const std::size_t end = text.find("\r\n.\r\n");
                    if (end == std::string::npos) continue;
                    if (fail(At::EndOfData)) break;
                    say("250 queued\r\n");
                    // Removes the message and its five-byte end mark "\r\n.\r\n", leaving any
                    // commands that followed it.
                    text.erase(0, end + 5);
                    inData = false;
                }
                bool over = false;
                // Answers complete lines one at a time. It stops on DATA so that the rest of the
                // buffer is handled as message text on the next read.
                for (std::size_t eol; !inData && !over && (eol = text.find("\r\n")) != std::string::npos;) {
                    const std::string line = text.substr(0, eol);
                    text.erase(0, eol + 2);
                    // Only the MAIL command can trigger the MailFrom stage, and a triggered
                    // failure ends both loops.
                    if (line.starts_with("MAIL") && (over = fail(At::MailFrom))) break;
                    inData = line == "DATA";
                    say(inData ? "354 go on\r\n" : line.starts_with("QUIT") ? "221 bye\r\n" : "250 ok\r\n");
                }
                if (over) break;
            }
        }
        close(fd);
    }

    At at_;
    How how_;
    int listener_ = -1, port_ = 0, stop_[2] = {-1, -1};
    std::thread thread_;
};

// Lines of only dots, and lines starting with a dot, exercise the end-of-message rule of SMTP. The
// subject carries the FixedTime date.
MailMessage LocalMessage(int port) {
    MailMessage m;
    m.Host = "127.0.0.1";
    m.Port = port;
    m.ClientName = "65536gbz";
    m.From = "gorbin@zephsoft.example.org";
    m.To = {"highscores@zephsoft.example.org"};
    m.Subject = "Scorelist from Gorbin on 03/14/25";
    m.Body = {"From:Gorbin(me@example.net)", "", ".", "..", ". x", "last"};
    return m;
}

// Points the game's mail at the local test server in place of the default host and port.
void PointStoreAt(SettingsStore& store, int port) {
    store.WriteString(MailSettings::Key, MailSettings::HostValue, "127.0.0.1");
    store.WriteInteger(MailSettings::Key, MailSettings::PortValue, port);
}

// Each row is rank, '.', score, "---", name and CR LF. For example, rank 1 with 150 and "AB      "
// gives "1.150---AB      \r\n", and a negative score keeps its minus sign.
std::string ScoreRows(const char* names[10], const int scores[10]) {
    std::string rows;
    for (int i = 0; i < 10; ++i)
        rows += std::to_string(i + 1) + "." + std::to_string(scores[i]) + "---" + names[i] + "\r\n";
    return rows;
}

}  // namespace

// ---- the mail text --------------------------------------------------------------------------

TEST(MailText, HoldsTheTableAndOnlyTheExtrasChosen) {
    RecordingMail mail;
    Game game(mail);
    // Names as loaded from the store keep their trailing spaces.
    const char* names[10] = {"AB      ", "*kalvex*", "x", "", "y  ", "zz", "a b", "q", "w", "e "};
    const int scores[10] = {150, 140, 0, 99999, -5, 7, 8, 9, 10, 2147483647};
    for (int i = 0; i < 10; ++i) {
        game.main.Scores.HallNames[i] = names[i];
        game.main.Scores.HallScores[i] = scores[i];
    }
    // The table rows follow the two fixed lines exactly: names keep their spaces and scores run
    // from -5 to INT_MAX without any change.
    const std::string head = "From:Gorbin(me@example.net)\r\nDate:03/14/25 at 13:05:09. x 7\r\n" +
                             ScoreRows(names, scores);
    struct Case {
        bool CheckBox1;
        std::vector<std::string> Memo1;
        std::string Tail;
    };
    // The newsletter line appears only when the box is ticked. The note section appears only for a
    // non-empty memo, with blank note lines kept. Each extra is preceded by an empty line.
    const Case cases[] = {
        {false, {}, ""},
        {true, {}, "\r\nWant to recieve the Newsletter.\r\n"},
        {false, {"one", "", "three"}, "\r\nAdditional Info:\r\none\r\n\r\nthree\r\n"},
        {true, {"one", "two", "three"},
         "\r\nWant to recieve the Newsletter.\r\n\r\nAdditional Info:\r\none\r\ntwo\r\nthree\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "checked " << c.CheckBox1 << ", " << c.Memo1.size() << " note lines");
        auto form = FilledForm(game);
        form->CheckBox1 = c.CheckBox1;
        form->Memo1 = c.Memo1;
        EXPECT_EQ(form->MailText(FixedTime()), head + c.Tail);
    }
}

TEST(MailText, FirstRowOfTheFreshTableAndTheSubject) {
    RecordingMail mail;
    Game game(mail);
    game.main.Scores.ResetHallOfFame();
    auto form = FilledForm(game);
    const std::string text = form->MailText(FixedTime());
    // After a reset, the first row is expected to hold 150 and "*kalvex*".
    EXPECT_NE(text.find("\r\n1.150---*kalvex*\r\n"), std::string::npos) << text;
    EXPECT_EQ(form->Subject(FixedTime()), "Scorelist from Gorbin on 03/14/25");
}

TEST(MailText, LineBreaksInTheOneLineEditsNeverSplitALine) {
    RecordingMail mail;
    Game game(mail);
    auto form = FilledForm(game);
    form->Edit1 = "me@ex\r\nample.net";
    form->Edit2 = "Gor\nbin\r";
    const std::string text = form->MailText(FixedTime());
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "From:Gorbin(me@example.net)");
    EXPECT_EQ(form->Subject(FixedTime()), "Scorelist from Gorbin on 03/14/25");
}

// ---- the window's handlers ------------------------------------------------------------------

TEST(TForm2, SendScoresChecksAddressThenNameBeforeSending) {
    struct Case {
        const char* Edit1;
        const char* Edit2;
        std::vector<std::string> Messages;
        bool Sends;
    };
    // The address is checked first, so an empty form reports only the address. "a@b\r\n" has five
    // characters but only three once line breaks are dropped, so it fails like "abcd". A
    // one-character name fails the name check.
    const Case cases[] = {
        {"", "", {kAddressMissing}, false},
        {"abcd", "Al", {kAddressMissing}, false},  // any 5 characters will do, 4 will not
        {"abcde", "A", {kNameMissing}, false},
        {"abcde", "Al", {kThanks}, true},
        {"a@b\r\n", "Al", {kAddressMissing}, false},  // line breaks do not count
        {"abcde", "A\r\n", {kNameMissing}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.Edit1 << "\" / \"" << c.Edit2 << '"');
        RecordingMail mail;
        Game game(mail);
        TForm2 form(game.main);
        form.Edit1 = c.Edit1;
        form.Edit2 = c.Edit2;
        form.Button1Click();
        EXPECT_EQ(game.Messages(), c.Messages);
        EXPECT_EQ(mail.Sent.size(), c.Sends ? 1u : 0u);
        // A refused entry leaves the window open on its page; a send always closes it.
        EXPECT_EQ(form.ModalResult.has_value(), c.Sends);
        EXPECT_EQ(form.ActivePage, c.Sends ? MailPage::TabSheet3 : MailPage::TabSheet2);
        EXPECT_EQ(form.Visible, !c.Sends);
    }
}

TEST(TForm2, MailGoesToTheStoredServerWithOurGreeting) {
    struct Case {
        const char* What;
        std::function<void(SettingsStore&)> Store;
        std::string Host;
        int Port;
        std::string From, To;
    };
    // Defaults are localhost, port 25 and the built-in addresses. An empty host, a port above
    // 65535 and a recipient made only of a line break are all treated as unset.
    const Case cases[] = {
        {"nothing stored", [](SettingsStore&) {}, "localhost", 25, "gorbin@zephsoft.example.org",
         "highscores@zephsoft.example.org"},
        {"all stored",
         [](SettingsStore& s) {
             s.WriteString(MailSettings::Key, "MailHost", "mail.example.com");
             s.WriteInteger(MailSettings::Key, "MailPort", 2525);
             s.WriteString(MailSettings::Key, "MailFrom", "game@example.com");
             s.WriteString(MailSettings::Key, "MailTo", "scores@example.com");
         },
         "mail.example.com", 2525, "game@example.com", "scores@example.com"},
        {"unusable values",
         [](SettingsStore& s) {
             s.WriteString(MailSettings::Key, "MailHost", "");
             s.WriteInteger(MailSettings::Key, "MailPort", 70000);
             s.WriteString(MailSettings::Key, "MailTo", "\r\n");
         },
         "localhost", 25, "gorbin@zephsoft.example.org", "highscores@zephsoft.example.org"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        RecordingMail mail;
        Game game(mail);
        c.Store(game.headless.Store);
        auto form = FilledForm(game);
        form->Memo1 = {"hello"};
        form->Button1Click();
        ASSERT_EQ(mail.Sent.size(), 1u);
        const MailMessage& m = mail.Sent[0];
        EXPECT_EQ(m.Host, c.Host);
        EXPECT_EQ(m.Port, c.Port);
        EXPECT_EQ(m.ClientName, "65536gbz");
        EXPECT_EQ(m.From, c.From);
        EXPECT_EQ(m.To, std::vector<std::string>{c.To});
        EXPECT_EQ(m.Subject, "Scorelist from Gorbin on 03/14/25");
        std::string body;
        // Joining the body lines with CR LF must give the mail text again, so the body is that
        // text split at each CR LF.
        for (const std::string& line : m.Body) body += line + "\r\n";
        EXPECT_EQ(body, form->MailText(FixedTime()));
    }
}

TEST(TForm2, FailedSendReportsTheFailureAndNeverTheThanks) {
    RecordingMail mail;
    // The client refuses, so the window must show the failure text, close with Retry and no longer
    // count as busy.
    mail.Accept = false;
    Game game(mail);
    auto form = FilledForm(game);
    form->Button1Click();
    EXPECT_EQ(game.Messages(), std::vector<std::string>{kFailed});
    EXPECT_EQ(form->ModalResult, MsgButton::Retry);
    EXPECT_FALSE(form->Visible);
    EXPECT_FALSE(form->NMSMTP1.MailBusy());
}

TEST(TForm2, APressWhileSendingIsIgnoredAndTheHoldOnPageShows) {
    RecordingMail mail;
    Game game(mail);
    auto form = FilledForm(game);
    MailPage pageDuring = MailPage::TabSheet2;
    bool visibleDuring = false;
    // Runs inside the send, while the window shows the hold-on page. The second press must neither
    // send again nor add a message.
    mail.During = [&] {
        pageDuring = form->ActivePage;
        visibleDuring = form->Visible;
        form->Button1Click();  // the player presses again while the first press sends
    };
    form->Button1Click();
    EXPECT_EQ(mail.Sent.size(), 1u);
    EXPECT_EQ(pageDuring, MailPage::TabSheet3);
    EXPECT_TRUE(visibleDuring);
    EXPECT_EQ(game.Messages(), std::vector<std::string>{kThanks});
}

// A browser hands the mail to the player's mail program: the same checks and mail, but the game
// cannot know it went out, so no thanks.
TEST(TForm2, HandedToTheMailProgramTheWindowClosesWithoutTheThanks) {
    struct Case {
        const char* Edit1;
        const char* Edit2;
        std::vector<std::string> Messages;
        bool Opens;
    };
    const Case cases[] = {
        {"abcd", "Al", {kAddressMissing}, false},
        {"abcde", "A", {kNameMissing}, false},
        {"abcde", "Al", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.Edit1 << "\" / \"" << c.Edit2 << '"');
        std::vector<std::string> opened;
        MailtoMail mail([&](const std::string& link) { opened.push_back(link); });
        Game game(mail);
        // The 0xF6 byte of the name must reach the link as %C3%B6, its UTF-8 form, next to %20 for
        // the space and %26 for the ampersand.
        game.main.Scores.HallNames[0] = "J\xF6rg & Co";
        game.headless.Store.WriteString(MailSettings::Key, "MailTo", "scores@example.com");
        auto form = FilledForm(game);
        form->Edit1 = c.Edit1;
        form->Edit2 = c.Edit2;
        form->Button1Click();
        EXPECT_EQ(game.Messages(), c.Messages);
        EXPECT_EQ(form->ModalResult.has_value(), c.Opens);
        EXPECT_EQ(form->Visible, !c.Opens);
        if (!c.Opens) {
            EXPECT_TRUE(opened.empty());
            continue;
        }
        ASSERT_EQ(opened.size(), 1u);
        const std::string mailText = form->MailText(FixedTime());
        std::vector<std::string> lines;
        // Splits the mail text at CR LF into the body that the expected link is built from.
        for (std::size_t from = 0, at; (at = mailText.find("\r\n", from)) != std::string::npos; from = at + 2)
            lines.push_back(mailText.substr(from, at - from));
        MailMessage same;
        same.To = {"scores@example.com"};
        same.Subject = form->Subject(FixedTime());
        same.Body = lines;
        EXPECT_EQ(opened[0], MailtoLink(same));
        EXPECT_NE(opened[0].find("1.1000---J%C3%B6rg%20%26%20Co%0D%0A"), std::string::npos) << opened[0];
    }
}

TEST(TForm2, AbortAndTheStopPictureCloseWithoutSending) {
    // Member-function pointers let one loop press either control. Both must close with Retry, send
    // nothing and show no message.
    const std::pair<const char*, void (TForm2::*)()> cases[] = {
        {"Button2", &TForm2::Button2Click},
        {"Image3", &TForm2::Image3Click},
    };
    for (const auto& [name, click] : cases) {
        SCOPED_TRACE(name);
        RecordingMail mail;
        Game game(mail);
        auto form = FilledForm(game);
        ((*form).*click)();
        EXPECT_EQ(form->ModalResult, MsgButton::Retry);
        EXPECT_TRUE(mail.Sent.empty());
        EXPECT_TRUE(game.Messages().empty());
    }
}

TEST(ExportHighscorelist, GameStandsStillAndStepsAsideWhileTheWindowIsUp) {
    RecordingMail mail;
    Game game(mail);
    game.main.Caption = "Gorbins caption";
    bool timerDuring = true, mainShownDuring = true;
    std::string captionDuring;
    MailPage pageDuring = MailPage::TabSheet3;
    // Runs while the mail window is up and records the main window's state at that moment, then
    // fills the form and sends.
    game.headless.Forms.Driver = [&](MailForm& form) {
        timerDuring = game.main.DXTimer1.Enabled;
        mainShownDuring = game.headless.Window.Visible;
        captionDuring = form.Caption;
        pageDuring = form.ActivePage;
        form.Edit1 = "me@example.net";
        form.Edit2 = "Gorbin";
        form.Button1Click();
    };
    game.main.ExportHighscorelist1Click();
    EXPECT_EQ(game.headless.Forms.Shown, 1);
    EXPECT_FALSE(timerDuring);
    EXPECT_FALSE(mainShownDuring);
    EXPECT_EQ(captionDuring, "Gorbins caption");
    EXPECT_EQ(pageDuring, MailPage::TabSheet2);
    EXPECT_EQ(mail.Sent.size(), 1u);
    // Once the window is gone, the timer runs again, the main window is back and no form is
    // showing.
    EXPECT_TRUE(game.main.DXTimer1.Enabled);
    EXPECT_TRUE(game.headless.Window.Visible);
    EXPECT_EQ(game.headless.Forms.Showing, nullptr);
}

// ---- the SMTP client against a real server ---------------------------------------------------

TEST(CurlMail, DeliversSenderRecipientSubjectAndEveryBodyLine) {
    // The client must deliver to the real local server, and each field is checked as the server
    // received it.
    SmtpSink server("deliver");
    ASSERT_NE(server.Port(), 0) << "the local SMTP server did not start";
    CurlMail client;
    std::string error;
    const MailMessage sent = LocalMessage(server.Port());
    ASSERT_TRUE(client.Send(sent, error)) << error;
    const auto got = server.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].Greeting, "65536gbz");
    EXPECT_EQ(got[0].From, "gorbin@zephsoft.example.org");
    EXPECT_EQ(got[0].To, std::vector<std::string>{"highscores@zephsoft.example.org"});
    EXPECT_EQ(got[0].Header("Subject"), "Scorelist from Gorbin on 03/14/25");
    EXPECT_EQ(got[0].Header("From"), "<gorbin@zephsoft.example.org>");
    EXPECT_EQ(got[0].Header("To"), "<highscores@zephsoft.example.org>");
    EXPECT_EQ(got[0].Header("Content-Type"), "text/plain; charset=us-ascii");
    EXPECT_EQ(got[0].BodyLines, sent.Body);  // lines of dots arrive as they were
}

TEST(CurlMail, PlayersTextCannotAddHeadersOrRecipients) {
    SmtpSink server("inject");
    ASSERT_NE(server.Port(), 0) << "the local SMTP server did not start";
    CurlMail client;
    Game game(client);
    PointStoreAt(game.headless.Store, server.Port());
    auto form = FilledForm(game);
    // Line breaks in the player's text are removed, so it stays inside one header or body line.
    // The recipients stay the one default address, and the header names stay the seven fixed ones.
    form->Edit1 = "me@example.net\r\nCc: carol@example.com";
    form->Edit2 = "Eve\r\nBcc: mallory@example.com\r\n\r\nfake body";
    form->Button1Click();
    EXPECT_EQ(game.Messages(), std::vector<std::string>{kThanks});
    const auto got = server.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].To, std::vector<std::string>{"highscores@zephsoft.example.org"});
    EXPECT_EQ(got[0].Header("Subject"), "Scorelist from EveBcc: mallory@example.comfake body on 03/14/25");
    std::vector<std::string> names;
    for (const std::string& line : got[0].HeaderLines) names.push_back(line.substr(0, line.find(':')));
    EXPECT_EQ(names, (std::vector<std::string>{"Date", "From", "To", "Subject", "MIME-Version", "Content-Type",
                                               "Content-Transfer-Encoding"}));
    EXPECT_EQ(got[0].BodyLines.at(0), "From:EveBcc: mallory@example.com" "fake body(me@example.netCc: carol@example.com)");
}

TEST(CurlMail, EveryNetworkFailureIsReportedWithinTheLimits) {
    SmtpSink rejecting("reject", true);
    ASSERT_NE(rejecting.Port(), 0) << "the local SMTP server did not start";
    // One port refuses connections, and the other accepts them but never greets.
    QuietSocket refusing(false), silent(true);
    struct Case {
        const char* What;
        int Port;
    };
    const Case cases[] = {
        {"nothing listening", refusing.Port()},
        {"a server that never greets", silent.Port()},
        {"a server that refuses the recipient", rejecting.Port()},
    };
    using At = FailingSmtp::At;
    using How = FailingSmtp::How;
    FailingSmtp rejectsAtOnce(At::Greeting, How::Reject), rejectsSender(At::MailFrom, How::Reject),
        dropsMidSend(At::InsideData, How::Drop), dropsBeforeQueueing(At::EndOfData, How::Drop),
        rejectsTheMessage(At::EndOfData, How::Reject), hangsAfterTheMessage(At::EndOfData, How::Hang);
    const Case failing[] = {
        {"a 554 greeting", rejectsAtOnce.Port()},
        {"a 554 to the sender", rejectsSender.Port()},
        {"a server that drops the connection inside the message", dropsMidSend.Port()},
        {"a server that drops the connection at the end of the message", dropsBeforeQueueing.Port()},
        {"a 554 to the message", rejectsTheMessage.Port()},
        {"a server that takes the message and never answers", hangsAfterTheMessage.Port()},
        // TEST-NET-1 is never routed: the connection fails at once or times out.
        {"no route to the host", -1},
    };
    // Short limits keep each failure quick, and every case must return an error within 10 s.
    CurlMail client(MailTimeouts{500, 3000});
    for (const Case& c : failing) {
        SCOPED_TRACE(c.What);
        MailMessage m = LocalMessage(c.Port);
        if (c.Port < 0) {
            m.Host = "192.0.2.1";
            m.Port = 25;
        }
        // Long enough that a server dropping inside the message gets part of it.
        m.Body.insert(m.Body.end(), 400, std::string(70, 'x'));
        std::string error;
        const auto start = Clock::now();
        EXPECT_FALSE(client.Send(m, error));
        EXPECT_FALSE(error.empty());
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::string error;
        const auto start = Clock::now();
        EXPECT_FALSE(client.Send(LocalMessage(c.Port), error));
        EXPECT_FALSE(error.empty());
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    }
    // The server that refuses the recipient must not have stored any message.
    EXPECT_TRUE(rejecting.Messages().empty());
}

// MailWireText is called directly with a fixed date, so nothing is sent and the port is unused.
TEST(CurlMail, EightBitTextIsDeclaredAndEncoded) {
    MailMessage m = LocalMessage(25);
    struct Case {
        std::string Subject;
        std::vector<std::string> Body;
        std::string SubjectHeader, Type, Encoding, BodyText;
    };
    // Pure ASCII is declared us-ascii and sent as 7bit. A 0xF6 byte switches the mail to
    // windows-1252 and quoted-printable: '=' becomes =3D, and the subject becomes an encoded word
    // with '_' for its spaces.
    const Case cases[] = {
        {"Scorelist from Al", {"plain", "."}, "Subject: Scorelist from Al\r\n", "charset=us-ascii", "7bit",
         "plain\r\n.\r\n"},
        {"Scorelist from J\xF6rg", {"J\xF6rg = me"}, "Subject: =?windows-1252?Q?Scorelist_from_J=F6rg?=\r\n",
         "charset=windows-1252", "quoted-printable", "J=F6rg =3D me\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Subject);
        m.Subject = c.Subject;
        m.Body = c.Body;
        const std::string wire = MailWireText(m, "Fri, 14 Mar 2025 13:05:09 +0000");
        EXPECT_NE(wire.find(c.SubjectHeader), std::string::npos) << wire;
        EXPECT_NE(wire.find("Content-Type: text/plain; " + c.Type + "\r\n"), std::string::npos) << wire;
        EXPECT_NE(wire.find("Content-Transfer-Encoding: " + c.Encoding + "\r\n"), std::string::npos) << wire;
        EXPECT_EQ(wire.substr(wire.find("\r\n\r\n") + 4), c.BodyText);
    }
}

// ---- the headless runner drives the window -----------------------------------------------------

namespace {
struct RunResult {
    int Status;
    std::string Out, Err;
};

// Runs a whole script against the real data folder and returns its status together with everything
// written to out and err.
RunResult RunScript(const std::string& text) {
    RunnerOptions options;
    options.DataDir = GORBIN_DATA_DIR;
    std::istringstream script(text);
    std::ostringstream out, err;
    const int status = RunHeadless(options, script, out, err);
    return {status, out.str(), err.str()};
}

// Script lines that store the local host and port under the settings key, with each backslash
// written doubled in the C++ literal.
std::string StoreLines(int port) {
    return "store \"Software\\\\Zephsoft\\\\Gorbin\\\\Settings\" MailHost 127.0.0.1\n"
           "store \"Software\\\\Zephsoft\\\\Gorbin\\\\Settings\" MailPort " +
           std::to_string(port) + "\n";
}
}  // namespace

TEST(HeadlessMail, AScriptFillsInTheWindowAndTheMailArrives) {
    SmtpSink server("script");
    ASSERT_NE(server.Port(), 0) << "the local SMTP server did not start";
    // The first press has a one-character name, so it only shows the name message and the window
    // stays open. The second press, with the name fixed, sends and closes the window.
    const RunResult r = RunScript(StoreLines(server.Port()) +
                                  "tick 3\n"
                                  "menu \"Export Highscorelist\"\n"
                                  "dump mailWindow timer\n"
                                  "form Edit1 me@example.net\n"
                                  "form Edit2 G\n"
                                  "click Button1\n"
                                  "dump messages mailWindow\n"
                                  "form Edit2 \"Gorbin Z\"\n"
                                  "form Memo1 \"first\\n.\\nlast\\n\"\n"
                                  "form CheckBox1 off\n"
                                  "click Button1\n"
                                  "dump messages mailWindow timer\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out,
              "{\"mailWindow\":{\"open\":true,\"page\":\"TabSheet2\"},\"timer\":false}\n"
              "{\"messages\":[\"Please enter your Name\"],\"mailWindow\":{\"open\":true,\"page\":\"TabSheet2\"}}\n"
              "{\"messages\":[\"Your Highscores have been sent to Zephsoft.\\r\\nThank you for your "
              "contribution !\\r\\n\\r\\nGreetings, your zephsoft team\"],"
              "\"mailWindow\":{\"open\":false,\"page\":null},\"timer\":true}\n");
    const auto got = server.Messages();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].BodyLines.at(0), "From:Gorbin Z(me@example.net)");
    const std::vector<std::string> tail(got[0].BodyLines.end() - 5, got[0].BodyLines.end());
    // The memo's trailing newline adds no empty line, so the mail ends with its last note line.
    EXPECT_EQ(tail, (std::vector<std::string>{"", "Additional Info:", "first", ".", "last"}));
    EXPECT_EQ(got[0].Header("Subject").rfind("Scorelist from Gorbin Z on ", 0), 0u);
}

TEST(HeadlessMail, AFailedSendAndAbortBothCloseTheWindow) {
    QuietSocket refusing(false);
    // A refused connection closes the window with the failure text. A second opening, aborted with
    // Button2, closes it with no message and leaves the timer running.
    const RunResult r = RunScript(StoreLines(refusing.Port()) +
                                  "menu \"Export Highscorelist\"\n"
                                  "form Edit1 me@example.net\n"
                                  "form Edit2 Gorbin\n"
                                  "click Button1\n"
                                  "dump messages mailWindow\n"
                                  "menu \"Export Highscorelist\"\n"
                                  "click Button2\n"
                                  "dump messages mailWindow timer\n");
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Out,
              "{\"messages\":[\"connection failed.Exception ESockerror\\r\\naborting..\"],"
              "\"mailWindow\":{\"open\":false,\"page\":null}}\n"
              "{\"messages\":[],\"mailWindow\":{\"open\":false,\"page\":null},\"timer\":true}\n");
}

TEST(HeadlessMail, WindowCommandsNeedTheWindowAndTheMainWindowWaitsForIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"form Edit1 x\n", "line 1: form: the mail window is not open\n"},
        {"click Image3\n", "line 1: click: the mail window is not open\n"},
        {"menu \"Export Highscorelist\"\nmenu Quit\n",
         "line 2: the mail window is open: the main window takes no commands\n"},
        {"menu \"Export Highscorelist\"\nform Memo2 x\n", "line 2: form: unknown control Memo2"},
        {"menu \"Export Highscorelist\"\nform CheckBox1 yes\n", "line 2: form: CheckBox1 takes on or off"},
        {"menu \"Export Highscorelist\"\nclick Button3\n", "line 2: click: unknown control Button3"},
    };
    // Each script has to stop with status 2, and stderr has to start with the expected text; rfind
    // at position 0 checks that prefix.
    for (const auto& [script, error] : cases) {
        SCOPED_TRACE(script);
        const RunResult r = RunScript(script);
        EXPECT_EQ(r.Status, 2);
        EXPECT_EQ(r.Err.rfind(error, 0), 0u) << r.Err;
    }
}
