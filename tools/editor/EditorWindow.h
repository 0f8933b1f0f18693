// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's main window: the pack's levels on the left, the chosen level drawn at 2x.
#pragma once

#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QWidget>

#include <string>
#include <vector>

#include "LevelDocument.h"
#include "LevelPicture.h"

// One level drawn as the game shows it, twice the size, with the grid and the floor over it.
class LevelView : public QWidget {
public:
    static constexpr int Zoom = 2;
    LevelView(const std::string& dataDir, QWidget* parent = nullptr);
    void Show(const LevelDocument* level);
    // What the view shows, as drawn on the screen.
    QImage Picture() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Draw(QPainter& painter) const;

    std::string dataDir_;
    const LevelDocument* level_ = nullptr;
    mutable LevelPictures pictures_;  // the theme's set, loaded when first drawn
};

struct PackLevel {
    std::string Path;
    LevelDocument Document;
};

class EditorWindow : public QMainWindow {
public:
    explicit EditorWindow(const std::string& dataDir);
    // A folder of .lvl sources, in name order, or one source. False with the reason shown in
    // the status bar and returned in `error` when a source cannot be read or the packer refuses it.
    bool Open(const std::string& path, std::string& error);

    const std::vector<PackLevel>& Levels() const { return levels_; }
    QListWidget& LevelList() { return *list_; }
    LevelView& View() { return *view_; }

private:
    std::vector<PackLevel> levels_;
    QListWidget* list_;
    LevelView* view_;
};
