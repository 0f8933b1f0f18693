// SPDX-License-Identifier: GPL-3.0-or-later
// Trying a level as it stands in the editor, saved or not: the pack goes into a temporary
// folder that the game ("Test play") or the bot ("Check with the bot") is started on.
#pragma once

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PackEditing.h"

// A program of the game: beside the editor's own, else on the PATH; empty when neither has it.
QString FindGameProgram(const QString& name);

// Writes the levels into `dir` as 001.lvl, 002.lvl...; false with "Level N:line: reason" when
// the packer would refuse one.
bool WriteTrialPack(const PackLevels& levels, const QString& dir, std::string& error);

// Starts the game on the pack from level `place` (from 1), on its own: it runs on when the
// editor closes. Every start rewrites one folder: the game packs the levels as it starts, and
// keeps one hall of fame a pack folder, so test plays share one table instead of leaving a new
// one in the player's settings each time.
class TestPlay {
public:
    QString Program = FindGameProgram("gorbin");
    QString Folder = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/gorbin-editor/test-play";
    bool Start(const PackLevels& levels, int place, std::string& error);
};

// Plays one level with the bot over seeds 1 to K in the background, and shows per seed whether
// it was won and the share of its time used.
class BotCheck : public QWidget {
public:
    enum Column { Seed, Result, TimeUsed, End };
    explicit BotCheck(const std::string& dataDir, QWidget* parent = nullptr);
    ~BotCheck() override;

    QString Program = FindGameProgram("gorbin-bot");
    bool Start(const PackLevels& levels, int place, std::string& error);
    void Cancel();
    bool Running() const { return process_.state() != QProcess::NotRunning; }

    QSpinBox& Seeds() { return *seeds_; }
    QProgressBar& Progress() { return *progress_; }
    QTableWidget& Results() { return *results_; }
    // "Level N: won 7 of 8", or what went wrong.
    QLabel& Summary() { return *summary_; }
    QPushButton& CancelButton() { return *cancel_; }
    // The run ended: finished, failed or cancelled.
    std::function<void()> OnEnd;

private:
    void ReadResults();
    void Finished(int exitCode, QProcess::ExitStatus status);
    void ShowSummary();

    std::string dataDir_;
    QSpinBox* seeds_;
    QProgressBar* progress_;
    QTableWidget* results_;
    QLabel* summary_;
    QPushButton* cancel_;
    QProcess process_;
    std::unique_ptr<QTemporaryDir> folder_;
    QByteArray pending_;  // output after the last whole line
    int level_ = 0, won_ = 0;
    bool cancelled_ = false;
};
