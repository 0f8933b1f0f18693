// SPDX-License-Identifier: GPL-3.0-or-later
#include "LevelTrial.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "data/LevelSource.h"
#include "platform/SetFile.h"

// The editor's own folder is tried before the PATH. QStandardPaths::findExecutable returns an
// empty string when it finds nothing, which the Start methods report.
QString FindGameProgram(const QString& name) {
    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()).filePath(name));
    if (beside.isFile() && beside.isExecutable()) return beside.filePath();
    return QStandardPaths::findExecutable(name);
}

// Each level is parsed before it is written, so a refusal stops at that level. Levels before it
// are already on disk by then. File names come from the place: the third level becomes 003.lvl.
bool WriteTrialPack(const PackLevels& levels, const QString& dir, std::string& error) {
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const std::string text = levels[i].Document.Save();
        LevelRecord record;
        if (!ParseLevelSource("Level " + std::to_string(i + 1), text, record, error)) return false;
        const std::string path = QDir(dir).filePath(QString::fromStdString(PlaceName(int(i) + 1) + ".lvl")).toStdString();
        if (!WriteFileBytes(path, text)) {
            error = "cannot write " + path;
            return false;
        }
    }
    return true;
}

namespace {

// A fresh temporary folder with the pack in it, or none with the reason.
std::unique_ptr<QTemporaryDir> TrialFolder(const PackLevels& levels, std::string& error) {
    // QTemporaryDir fills in the XXXXXX and deletes the folder when it is destroyed, which the
    // unique_ptr decides.
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/gorbin-editor-XXXXXX");
    if (!folder->isValid()) {
        error = "cannot make a temporary folder: " + folder->errorString().toStdString();
        return nullptr;
    }
    // Returning nullptr here destroys the folder along with anything partly written into it.
    if (!WriteTrialPack(levels, folder->path(), error)) return nullptr;
    return folder;
}

std::string NotFound(const QString& program) {
    return program.toStdString() + " was found neither beside the editor nor on the PATH.";
}

}  // namespace

// Unlike the bot check, the game is started on one fixed folder that every test play reuses.
bool TestPlay::Start(const PackLevels& levels, int place, std::string& error) {
    if (Program.isEmpty()) {
        error = NotFound("The game (gorbin)");
        return false;
    }
    QDir folder(Folder);
    // mkpath(".") makes Folder with its parents and also succeeds when it already exists.
    if (!folder.mkpath(".")) {
        error = "cannot make the folder " + Folder.toStdString();
        return false;
    }
    // The last test play's levels go, so a pack that lost levels does not get them back.
    for (const QString& old : folder.entryList({"*.lvl"}, QDir::Files))
        if (!folder.remove(old)) {
            error = "cannot remove " + folder.filePath(old).toStdString();
            return false;
        }
    if (!WriteTrialPack(levels, Folder, error)) return false;
    // The game is started detached: the editor neither waits for it nor stops it.
    if (!QProcess::startDetached(Program, {"--levels", Folder, "--start", QString::number(place)})) {
        error = "cannot start the game " + Program.toStdString();
        return false;
    }
    return true;
}

// Every widget is parented to this one, which deletes them. process_ is a member and needs no
// parent.
BotCheck::BotCheck(const std::string& dataDir, QWidget* parent) : QWidget(parent), dataDir_(dataDir) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    seeds_ = new QSpinBox(this);
    seeds_->setRange(1, 64);
    seeds_->setValue(8);
    seeds_->setPrefix("Seeds: ");
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setEnabled(false);
    top->addWidget(seeds_);
    top->addStretch();
    top->addWidget(cancel_);
    progress_ = new QProgressBar(this);
    progress_->setFormat("%v of %m seeds");
    results_ = new QTableWidget(0, 4, this);
    results_->setHorizontalHeaderLabels({"Seed", "Result", "Time used", "End"});
    results_->verticalHeader()->hide();
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addLayout(top);
    layout->addWidget(progress_);
    layout->addWidget(results_);
    layout->addWidget(summary_);

    connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
    connect(&process_, &QProcess::readyReadStandardOutput, this, [this] { ReadResults(); });
    connect(&process_, &QProcess::finished, this, &BotCheck::Finished);
    // Only a failure to start is handled here. Qt sends no finished signal in that case, so this
    // branch must end the run itself. Other process errors are followed by finished and reach
    // Finished.
    connect(&process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;
        summary_->setText("The bot could not be started: " + process_.errorString());
        cancel_->setEnabled(false);
        if (OnEnd) OnEnd();
    });
}

// Disconnecting first keeps Finished and ReadResults from running while the widgets are being
// destroyed. A running bot is killed and given up to two seconds to exit.
BotCheck::~BotCheck() {
    process_.disconnect();
    if (Running()) {
        process_.kill();
        process_.waitForFinished(2000);
    }
}

// One run at a time. A new folder replaces folder_ only after it is ready, so a failed start keeps
// the previous run's folder.
bool BotCheck::Start(const PackLevels& levels, int place, std::string& error) {
    if (Running()) {
        error = "The bot is still checking a level.";
        return false;
    }
    if (Program.isEmpty()) {
        error = NotFound("The bot (gorbin-bot)");
        return false;
    }
    std::unique_ptr<QTemporaryDir> folder = TrialFolder(levels, error);
    if (!folder) return false;
    // Assigning folder_ deletes the previous run's temporary folder.
    folder_ = std::move(folder);
    QStringList seeds;
    // With 3 seeds the bot gets "--seeds 1,2,3".
    for (int seed = 1; seed <= seeds_->value(); ++seed) seeds << QString::number(seed);
    level_ = place;
    won_ = 0;
    cancelled_ = false;
    // The run's state is reset before the process starts. Otherwise a partial line left over from
    // the last run would be joined to the new output.
    pending_.clear();
    results_->setRowCount(0);
    progress_->setRange(0, seeds_->value());
    progress_->setValue(0);
    summary_->setStyleSheet({});
    summary_->setText(QString("Level %1: checking with %2 seeds...").arg(place).arg(seeds_->value()));
    cancel_->setEnabled(true);
    // start is asynchronous: a failure to start arrives through errorOccurred, so this returns
    // true.
    process_.start(Program, {"--data", QString::fromStdString(dataDir_), "--levels", folder_->path(), "--seeds",
                             seeds.join(','), QString::number(place)});
    return true;
}

void BotCheck::Cancel() {
    if (!Running()) return;
    // The flag is set before the kill, so Finished reports a cancellation instead of a crash.
    cancelled_ = true;
    process_.kill();
}

// Output can arrive in any pieces. Only whole lines are parsed, each as one JSON object, and the
// unfinished tail waits in pending_. A line that does not parse to a non-empty object is dropped.
void BotCheck::ReadResults() {
    pending_ += process_.readAllStandardOutput();
    for (qsizetype end; (end = pending_.indexOf('\n')) >= 0;) {
        const QJsonObject result = QJsonDocument::fromJson(pending_.left(end)).object();
        pending_.remove(0, end + 1);
        if (result.isEmpty()) continue;
        const bool won = result["won"].toBool();
        const double limit = result["limitTicks"].toDouble();
        won_ += won;
        const int row = results_->rowCount();
        results_->insertRow(row);
        const QString cells[] = {
            QString::number(result["seed"].toInteger()), won ? "won" : "lost",
            limit > 0 ? QString("%1%").arg(qRound(100 * result["ticks"].toDouble() / limit)) : QString("-"),
            result["end"].toString()};
        // The cells are listed in Column order, Seed to End, that is 0 to 3.
        for (int column = Seed; column <= End; ++column) results_->setItem(row, column, new QTableWidgetItem(cells[column]));
        results_->item(row, Result)->setForeground(won ? QColor(0, 128, 0) : QColor(192, 0, 0));
        progress_->setValue(row + 1);
        ShowSummary();
    }
}

void BotCheck::ShowSummary() {
    summary_->setText(QString("Level %1: won %2 of %3").arg(level_).arg(won_).arg(results_->rowCount()));
}

void BotCheck::Finished(int exitCode, QProcess::ExitStatus status) {
    // Output still buffered when the process ends is read first, so the counts below are complete.
    ReadResults();
    cancel_->setEnabled(false);
    // A cancel is checked before the exit status because the kill ends the process abnormally.
    // progress_->maximum() is the number of seeds asked for.
    if (cancelled_) {
        summary_->setText(QString("Level %1: cancelled after %2 of %3 seeds (won %4)")
                              .arg(level_).arg(results_->rowCount()).arg(progress_->maximum()).arg(won_));
    } else if (status != QProcess::NormalExit || exitCode != 0) {
        const QString why = QString::fromUtf8(process_.readAllStandardError()).trimmed();
        summary_->setStyleSheet("color: #c00000");
        summary_->setText(QString("The bot failed (%1): %2")
                              .arg(status != QProcess::NormalExit ? QString("it crashed")
                                                                  : QString("exit status %1").arg(exitCode))
                              .arg(why.isEmpty() ? QString("it said nothing") : why));
    } else {
        ShowSummary();
    }
    if (OnEnd) OnEnd();
}
