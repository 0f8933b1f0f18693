// SPDX-License-Identifier: GPL-3.0-or-later
// gorbin --record: a desktop run written as a headless script replays to the same game.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/TForm1.h"
#include "platform/Json.h"
#include "platform/Quoting.h"
#include "frontends/desktop/DesktopApp.h"
#include "frontends/desktop/MailDialog.h"
#include "frontends/headless/Runner.h"
#include "DesktopTesting.h"
#include "TestFiles.h"

namespace fs = std::filesystem;

namespace {

using desktop_test::WaitFor;
using desktop_test::WaitTicks;

void Press(QWidget& window, int key, bool down) {
    QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(&window, &e);
}

void Tap(DesktopApp& app, int key, long long heldTicks = 0) {
    Press(app.Window, key, true);
    if (heldTicks) WaitTicks(app, heldTicks);
    Press(app.Window, key, false);
}

QAction* ActionByCaption(QWidget& window, const QString& caption) {
    for (QAction* a : window.findChildren<QAction*>())
        if (a->text() == caption) return a;
    return nullptr;
}

// Answers the next box with `button` once `app` has ticked `ticks` times behind it.
void AnswerAfterTicks(DesktopApp& app, QMessageBox::StandardButton button, long long ticks) {
    auto* poll = new QTimer;
    auto opened = std::make_shared<long long>(-1);
    QObject::connect(poll, &QTimer::timeout, [=, &app] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        if (*opened < 0) *opened = app.Window.TicksRun();
        if (app.Window.TicksRun() - *opened < ticks) return;
        box->button(button)->click();
        poll->deleteLater();
    });
    poll->start(5);
}

// Every value of the game, less what only the window's frame decides.
Json::Object GameDigest(const TForm1& game) {
    Json::Object fields;
    for (auto& field : game.DumpGlobals())
        if (field.first != "FrameExtraWidth" && field.first != "FrameExtraHeight") fields.push_back(field);
    Json::Array sprites;
    const TSpriteEngine& engine = game.DXSpriteEngine1;
    for (int i = 0; i < engine.Count(); ++i) {
        const TSprite& s = engine.At(i);
        sprites.push_back(Json::Array{s.ClassName(), s.X, s.Y, s.Z(), s.Visible, s.Dead()});
    }
    fields.emplace_back("spriteList", std::move(sprites));
    return fields;
}

using test_files::ReadAll;

}  // namespace

// A short game through the window's own doors: a Reset answered while the clock ticks behind
// the box, the title, a typed level code with a correction, a few moves and throws from the
// keyboard, a menu command and the mail window with a box of its own. Replayed headless, it
// must end in exactly the same state.
TEST(Replay, ARecordedDesktopRunReplaysHeadlessToTheSameGame) {
    const test_files::Scratch scratch;
    const fs::path file = scratch.Dir() / "recorded-run.script";
    std::string script;
    std::vector<std::string> fieldNames, desktopFields;
    {
        DesktopApp app(GORBIN_DATA_DIR, QString());
        std::string error;
        ASSERT_TRUE(app.Record(file.string(), error)) << error;
        TForm1& game = app.Game();
        app.Window.show();
        ASSERT_TRUE(WaitFor([&] { return !game.FirstShow; }));
        WaitTicks(app, 5);

        AnswerAfterTicks(app, QMessageBox::Yes, 6);
        ActionByCaption(app.Window, "Reset")->trigger();
        ASSERT_EQ(game.GameState, gsTitle);
        ASSERT_TRUE(WaitFor([&] { return game.Title.ZoomStep == 300; }));
        Tap(app, Qt::Key_Space, 3);
        ASSERT_TRUE(WaitFor([&] { return game.GameState == gsLevelCode; }));

        for (int key : {Qt::Key_A, Qt::Key_B, Qt::Key_Backspace}) Tap(app, key);
        EXPECT_EQ(game.LevelCode.substr(game.LevelCode.size() - 1), "A");
        Tap(app, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return game.GameState == gsPlaying; }));
        WaitTicks(app, 60);

        Tap(app, Qt::Key_Left, 8);
        Tap(app, Qt::Key_Z, 2);
        WaitTicks(app, 2);
        Tap(app, Qt::Key_Up, 3);
        Tap(app, Qt::Key_Z, 2);
        WaitTicks(app, 20);
        ActionByCaption(app.Window, "Low Fx mode")->trigger();

        // The mail window: an address too short to send is refused in a box, then Abort.
        int mailSteps = 0;
        QTimer mailPoll;
        QObject::connect(&mailPoll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                QTimer::singleShot(0, box->button(QMessageBox::Ok), &QPushButton::click);
                return;
            }
            auto* dialog = dynamic_cast<MailDialog*>(modal);
            if (!dialog || mailSteps == 2) return;
            if (mailSteps++ == 0) {
                dialog->findChild<QLineEdit*>("Edit1")->setText("a@b");
                dialog->findChild<QLineEdit*>("Edit2")->setText("Gorbin");
                QTimer::singleShot(0, dialog->findChild<QPushButton*>("Button1"), &QPushButton::click);
            } else {
                QTimer::singleShot(0, dialog->findChild<QPushButton*>("Button2"), &QPushButton::click);
            }
        });
        mailPoll.start(20);
        ActionByCaption(app.Window, "Export Highscorelist")->trigger();
        mailPoll.stop();
        EXPECT_EQ(mailSteps, 2);
        WaitTicks(app, 3);
        Tap(app, Qt::Key_Right, 5);
        Tap(app, Qt::Key_Space, 2);
        WaitTicks(app, 30);

        // Nothing runs between taking the state and closing the record.
        Json::Object digest = GameDigest(game);
        digest.emplace_back("tick", app.Window.TicksRun());
        app.FlushRecording();
        script = ReadAll(file);
        for (auto& field : digest) {
            fieldNames.push_back(field.first);
            desktopFields.push_back(Json(Json::Object{std::move(field)}).Dump());
        }
    }

    for (const char* line : {"seed ", "preset \"Software\\\\Zephsoft\\\\Gorbin\\\\Settings\" ", "lag ",
                             "answer later\nmenu \"Reset\"\n", "answer Yes\n", "key A\n", "key 08\n",
                             "key 13\n", "hold left\n", "release button1\n", "menu \"Low Fx mode\"\n",
                             "form Edit1 \"a@b\"\nform Edit2 \"Gorbin\"\n", "answer later\nclick Button1\nanswer OK\n",
                             "click Button2\n"})
        EXPECT_NE(script.find(line), std::string::npos) << line << " missing from\n" << script.substr(0, 2000);

    // The replay ends where the recording was closed, and dumps the same fields one a line.
    RunnerOptions options;
    options.DataDir = GORBIN_DATA_DIR;
    options.Seed = 1;  // the script's own seed must win
    std::string dumps;
    for (const std::string& name : fieldNames) dumps += "dump " + name + "\n";
    std::istringstream replay(script + dumps);
    std::ostringstream out, err;
    ASSERT_EQ(RunHeadless(options, replay, out, err), 0) << err.str();
    std::istringstream replayed(out.str());
    std::string line;
    for (const std::string& expected : desktopFields) {
        ASSERT_TRUE(std::getline(replayed, line));
        EXPECT_EQ(line, expected);
    }
    fs::remove(file);
}

// A game of a level pack names its folder at the head of the recording, so that the replay
// plays the pack's level, not the built-in one.
TEST(Replay, ARecordedPackGameReplaysWithItsPack) {
    const test_files::Scratch scratch;
    const fs::path file = scratch.Dir() / "recorded-pack.script";
    const std::string packDir = std::string(GORBIN_TEST_DIR) + "/fixtures/levels";
    std::string script, desktopDump;
    {
        DesktopApp app(GORBIN_DATA_DIR, QString());
        std::string error;
        ASSERT_TRUE(LoadLevelPack(packDir, app.Game().Pack, error)) << error;
        ASSERT_TRUE(app.Record(file.string(), error)) << error;
        TForm1& game = app.Game();
        app.Window.show();
        ASSERT_TRUE(WaitFor([&] { return !game.FirstShow; }));
        AnswerAfterTicks(app, QMessageBox::Yes, 2);
        ActionByCaption(app.Window, "Reset")->trigger();
        ASSERT_TRUE(WaitFor([&] { return game.Title.ZoomStep == 300; }));
        Tap(app, Qt::Key_Space, 3);
        ASSERT_TRUE(WaitFor([&] { return game.GameState == gsLevelCode; }));
        Tap(app, Qt::Key_Return);
        ASSERT_TRUE(WaitFor([&] { return game.GameState == gsPlaying; }));
        WaitTicks(app, 10);
        desktopDump = Json(Json::Object{{"TimeLimit", int(game.Field.TimeLimit)},
                                        {"PictureSetNo", int(game.Field.PictureSetNo)},
                                        {"tick", app.Window.TicksRun()}}).Dump();
        app.FlushRecording();
        script = ReadAll(file);
    }
    EXPECT_EQ(script.find("levels " + QuoteWord(packDir) + "\n"), script.find('\n') + 1) << script.substr(0, 300);

    RunnerOptions options;
    options.DataDir = GORBIN_DATA_DIR;
    std::istringstream replay(script + "dump TimeLimit PictureSetNo tick\n");
    std::ostringstream out, err;
    ASSERT_EQ(RunHeadless(options, replay, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), desktopDump + "\n");
    // The fixture's first level is not the built-in one.
    EXPECT_EQ(desktopDump.find("\"TimeLimit\":99,"), std::string::npos) << desktopDump;
}

// A pack opened from the menu while recording: the folder the chooser gave goes into the
// recording before the command, and the replay's chooser gives it again. Level 2 started as
// `gorbin --start 2` does it is in the recording too.
TEST(Replay, APackOpenedFromTheMenuReplaysWithIt) {
    const test_files::Scratch scratch;
    const fs::path file = scratch.Dir() / "recorded-menu-pack.script";
    const fs::path installed = scratch.Dir() / "packs";
    const fs::path pack = test_files::ShippedLevelsPack(installed / "mypack", 2);
    std::string script;
    Json::Object digest;
    QString opened;
    QList<QUrl> places;
    {
        DesktopApp app(GORBIN_DATA_DIR, QString());
        TForm1& game = app.Game();
        game.PacksFolder = installed.string();
        std::string error;
        ASSERT_TRUE(app.Record(file.string(), error)) << error;
        app.Window.show();
        ASSERT_TRUE(WaitFor([&] { return !game.FirstShow; }));
        // The chooser: it opens in the installed packs, and the player picks one.
        auto* poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            auto* chooser = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!chooser) return;
            opened = chooser->directory().absolutePath();
            places = chooser->sidebarUrls();
            chooser->setDirectory(QString::fromStdString(pack.string()));
            QMetaObject::invokeMethod(chooser, "accept");
            poll->deleteLater();
        });
        poll->start(5);
        ActionByCaption(app.Window, "Open Level Pack...")->trigger();
        ASSERT_EQ(game.Pack.Levels, 2);
        app.Door().StartLevel(2);
        WaitTicks(app, 20);
        digest = GameDigest(game);
        digest.emplace_back("tick", app.Window.TicksRun());
        app.FlushRecording();
        script = ReadAll(file);
        // The next desktop tests start with the built-in levels again.
        AnswerAfterTicks(app, QMessageBox::Yes, 0);
        ActionByCaption(app.Window, "Built-in Levels")->trigger();
    }
    EXPECT_EQ(opened.toStdString(), installed.string());
    EXPECT_TRUE(places.contains(QUrl::fromLocalFile(QString::fromStdString(installed.string()))));
    EXPECT_NE(script.find("folder " + QuoteWord(pack.string()) + "\nmenu \"Open Level Pack...\"\n"), std::string::npos)
        << script.substr(0, 2000);
    EXPECT_NE(script.find("\nstart 2\n"), std::string::npos);

    RunnerOptions options;
    options.DataDir = GORBIN_DATA_DIR;
    std::string dumps;
    for (const auto& field : digest) dumps += "dump " + field.first + "\n";
    std::istringstream replay(script + dumps);
    std::ostringstream out, err;
    ASSERT_EQ(RunHeadless(options, replay, out, err), 0) << err.str();
    std::string expected;
    for (const auto& field : digest) expected += Json(Json::Object{field}).Dump() + "\n";
    EXPECT_EQ(out.str(), expected);
}
