// SPDX-License-Identifier: GPL-3.0-or-later
// The two programs' command lines, run as a player runs them: from a terminal without a display.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestFiles.h"

namespace {

struct Answer {
    // Stays -1 when the program did not exit normally, for example when a signal killed it.
    int Status = -1;
    std::string Out, Err;
};

// Runs `program args` with no display in its environment and nothing on its standard input.
Answer RunWithoutDisplay(const std::string& program, const std::string& args) {
    // Each run gets its own scratch folder for the two capture files.
    const test_files::Scratch scratch("gorbin-cli");
    const std::string out = (scratch.Dir() / "out").string(), err = (scratch.Dir() / "err").string();
    // Runs through the shell. env -u removes the display variables so that no display can be
    // found, and standard input is /dev/null. program and args are pasted in unquoted, so a caller
    // must quote any path itself, as the --levels case does.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " + program + " " + args +
                                " </dev/null >" + out + " 2>" + err;
    const int raw = std::system(command.c_str());
    // std::system returns a wait status. WIFEXITED/WEXITSTATUS turn it into the exit code, and -1
    // stands for any other ending.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test_files::ReadAll(out), test_files::ReadAll(err)};
}

// Counts newline characters, so one message ending in '\n' counts 1 and text without a final
// newline counts one less.
int Lines(const std::string& text) { return int(std::count(text.begin(), text.end(), '\n')); }

// rfind starting at position 0 can only match at the very start, which makes it a prefix test.
bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

// The two program paths come from the GORBIN_DESKTOP and GORBIN_HEADLESS macros this test is built
// with.
const std::string Gorbin = GORBIN_DESKTOP, Headless = GORBIN_HEADLESS;

}  // namespace

TEST(CommandLine, HelpNamesEveryOptionOnStandardOutput) {
    struct Case {
        // Holds a reference to one of the two namespace-level program strings, which outlive the
        // case array.
        const std::string& Program;
        const char* Args;
        std::vector<const char*> Names;
    };
    const Case cases[] = {
        {Gorbin, "--help", {"usage: gorbin ", "--levels DIR", "--start N", "--record FILE", "--paths", "--version", "--help", "-h"}},
        {Gorbin, "-h", {"usage: gorbin ", "--record FILE", "--paths", "--version", "--help"}},
        {Headless, "--help", {"usage: gorbin-headless ", "--data DIR", "--levels DIR", "--store FILE", "--seed N", "--lag MS",
                              "SCRIPT", "--version", "--help", "-h"}},
        {Headless, "-h", {"usage: gorbin-headless ", "--data DIR", "--version", "--help"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Program + " " + c.Args);
        const Answer a = RunWithoutDisplay(c.Program, c.Args);
        // Asking for help is no mistake: exit 0, nothing on standard error, and each name must
        // appear somewhere in standard output.
        EXPECT_EQ(a.Status, 0);
        EXPECT_EQ(a.Err, "");
        for (const char* name : c.Names) EXPECT_NE(a.Out.find(name), std::string::npos) << name << " in\n" << a.Out;
    }
}

TEST(CommandLine, VersionIsTheProjectVersion) {
    // GORBIN_VERSION is joined to the literal by string concatenation, so it must expand to a
    // string literal. The whole output is exactly one line.
    EXPECT_EQ(RunWithoutDisplay(Gorbin, "--version").Out, "gorbin " GORBIN_VERSION "\n");
    EXPECT_EQ(RunWithoutDisplay(Headless, "--version").Out, "gorbin-headless " GORBIN_VERSION "\n");
    EXPECT_EQ(RunWithoutDisplay(Gorbin, "--version").Status, 0);
}

// Every mistake must exit with 2, print nothing on standard output, and start standard error with
// the given line. The usage text must follow on a later line.
TEST(CommandLine, MistakesGetOneLineAndTheUsageOnStandardError) {
    struct Case {
        const std::string& Program;
        const char* Args;
        const char* FirstLine;
    };
    const Case cases[] = {
        {Gorbin, "--fullscreen", "gorbin: unknown option --fullscreen\n"},
        {Gorbin, "-x", "gorbin: unknown option -x\n"},
        {Gorbin, "level1", "gorbin: unexpected argument level1\n"},
        {Gorbin, "--record", "gorbin: --record needs a file\n"},
        {Gorbin, "--levels", "gorbin: --levels needs a folder\n"},
        {Gorbin, "--start", "gorbin: --start needs a level number from 1\n"},
        {Gorbin, "--start 0", "gorbin: --start needs a level number from 1\n"},
        {Gorbin, "--start 2x", "gorbin: --start needs a level number from 1\n"},
        {Headless, "--fullscreen", "gorbin-headless: unexpected argument --fullscreen\n"},
        {Headless, "--seed", "gorbin-headless: --seed needs a value\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Program + " " + c.Args);
        const Answer a = RunWithoutDisplay(c.Program, c.Args);
        EXPECT_EQ(a.Status, 2);
        EXPECT_EQ(a.Out, "");
        EXPECT_TRUE(StartsWith(a.Err, c.FirstLine)) << a.Err;
        EXPECT_NE(a.Err.find("\nusage: "), std::string::npos) << a.Err;
    }
}

// A level pack that does not pack stops the game before any window, naming the file and line.
TEST(CommandLine, GameRefusesABrokenLevelPackWithItsLine) {
    const test_files::Scratch pack("gorbin-pack");
    const std::string source = (pack.Dir() / "001.lvl").string();
    test_files::WriteAll(source, "time 20\ntime 30\n");
    // The folder path is single-quoted because RunWithoutDisplay hands it to the shell as is.
    const Answer a = RunWithoutDisplay(Gorbin, "--levels '" + pack.Dir().string() + "'");
    // Exit status 1, which sets a broken pack apart from the command-line mistakes that exit with
    // 2.
    EXPECT_EQ(a.Status, 1);
    EXPECT_EQ(a.Out, "");
    EXPECT_EQ(a.Err, "gorbin: " + source + ":2: time given twice (first on line 1)\n");
}

TEST(CommandLine, GameWithoutADisplaySaysSoInOneLine) {
    const Answer a = RunWithoutDisplay(Gorbin, "");
    EXPECT_EQ(a.Status, 1);  // not Qt's abort
    EXPECT_EQ(a.Out, "");
    // Exactly one newline means a single line that also ends with a newline.
    EXPECT_EQ(Lines(a.Err), 1) << a.Err;
    EXPECT_TRUE(StartsWith(a.Err, "gorbin: no display")) << a.Err;
    // The one line must also name gorbin-headless.
    EXPECT_NE(a.Err.find("gorbin-headless"), std::string::npos) << a.Err;
}

// Typed at a terminal, the bare command tells what it waits for; fed a script, it says nothing.
TEST(CommandLine, HeadlessOnATerminalSaysItReadsTheScriptFromStandardInput) {
    const test_files::Scratch scratch("gorbin-tty");
    const std::string errFile = (scratch.Dir() / "err").string();
    for (const bool terminal : {true, false}) {
        SCOPED_TRACE(terminal ? "terminal" : "pipe");
        int feed = -1, input = -1;
        if (terminal) {
            // In the terminal case the child's standard input is the secondary side of a new
            // pseudo-terminal, and the test keeps the primary side to type into. O_NOCTTY keeps
            // the test from taking it as its controlling terminal.
            feed = posix_openpt(O_RDWR | O_NOCTTY);
            ASSERT_GE(feed, 0);
            ASSERT_EQ(grantpt(feed), 0);
            ASSERT_EQ(unlockpt(feed), 0);
            input = open(ptsname(feed), O_RDWR | O_NOCTTY);
        } else {
            int ends[2];
            ASSERT_EQ(pipe(ends), 0);
            // In the pipe case the child reads from ends[0] and the test writes to ends[1].
            input = ends[0], feed = ends[1];
        }
        ASSERT_GE(input, 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // In the child: redirect standard input, send standard error to the capture file and
        // standard output to /dev/null, then start the headless program with no arguments.
        if (child == 0) {
            dup2(input, STDIN_FILENO);
            const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int null = open("/dev/null", O_WRONLY);
            dup2(err, STDERR_FILENO);
            dup2(null, STDOUT_FILENO);
            // The child must drop its copy of the feed. Otherwise, in the pipe case, a write end
            // would stay open and the child would never see end of input.
            close(feed);
            execl(Headless.c_str(), Headless.c_str(), static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit leaves without running the test process's exit
            // handlers in the child.
            _exit(127);
        }
        // The test holds no reader of its own, so the child's copy is the only one.
        close(input);
        // An empty script: end of input at once (Ctrl+D on the terminal).
        if (terminal) ASSERT_EQ(write(feed, "\x04", 1), 1);
        else close(feed);
        int raw = 0;
        ASSERT_EQ(waitpid(child, &raw, 0), child);
        // The terminal's primary side is closed only after the child has exited.
        if (terminal) close(feed);
        EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
        const std::string err = test_files::ReadAll(errFile);
        // On a terminal the program must explain in one line that it reads standard input. When
        // fed through a pipe it must stay silent.
        if (terminal) {
            EXPECT_EQ(Lines(err), 1) << err;
            EXPECT_NE(err.find("standard input"), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}
