// SPDX-License-Identifier: GPL-3.0-or-later
// The editor's main window: the pack's levels on the left, the chosen level drawn at 2x.
#pragma once

#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <QPainter>
#include <QSpinBox>
#include <QUndoGroup>
#include <QUndoStack>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EnemyPanel.h"
#include "LevelDocument.h"
#include "LevelPicture.h"
#include "LevelTrial.h"
#include "PackEditing.h"
#include "PackList.h"

// One level drawn as the game shows it, twice the size, with the grid and the floor over it.
class LevelView : public QWidget {
public:
    static constexpr int Zoom = 2;
    LevelView(const std::string& dataDir, QWidget* parent = nullptr);
    void Show(const LevelDocument* level);
    // What the view shows, as drawn on the screen.
    QImage Picture() const;
    // Where the view shows cell (row 0 to 9, column 0 to 9), in the view's pixels.
    static QPoint CellCentre(int row, int column);

    // A mouse button went down on a cell (`start`), or the mouse moved onto another cell with
    // the button still down.
    std::function<void(int row, int column, Qt::MouseButton button, bool start)> OnCell;

    // A left click on an enemy takes it rather than painting the cell under it (Ctrl paints).
    // The record whose enemy was taken:
    std::function<void(int record)> OnEnemyTaken;
    // The taken enemy was dragged so that its corner would be at surface pixel (x, y); `free`
    // while Shift is held.
    std::function<void(int record, int x, int y, bool free)> OnEnemyDragged;
    // The record to show chosen, or -1.
    void SelectEnemy(int record);
    int SelectedEnemy() const { return selectedEnemy_; }
    // Where the view shows surface pixel (x, y).
    static QPoint SurfacePoint(int x, int y) { return QPoint(x * Zoom, y * Zoom); }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Draw(QPainter& painter) const;

    std::string dataDir_;
    const LevelDocument* level_ = nullptr;
    bool CellAt(QPoint at, int& row, int& column) const;
    void Stroke(QPoint at, bool start);

    mutable LevelPictures pictures_;  // the theme's set, loaded when first drawn
    Qt::MouseButton strokeButton_ = Qt::NoButton;
    int strokeRow_ = -1, strokeColumn_ = -1;
    int selectedEnemy_ = -1;
    int takenEnemy_ = -1;
    QPoint grip_;  // from the taken enemy's corner to the mouse, in surface pixels
};

class EditorWindow : public QMainWindow {
public:
    explicit EditorWindow(const std::string& dataDir);
    // A folder of .lvl sources, in name order, or one source. False with the reason shown in
    // the status bar and returned in `error` when a source cannot be read or the packer refuses it.
    bool Open(const std::string& path, std::string& error);

    // Writes every changed level back to its file and renames the pack's files into its play
    // order (SavePack); false with the reason when that fails, or when the pack has no folder yet.
    bool SaveAll(std::string& error);

    const PackLevels& Levels() const { return levels_; }
    QListWidget& LevelList() { return *list_; }
    LevelView& View() { return *view_; }
    // The cell values to paint with, in the order of PaletteValues().
    QListWidget& Palette() { return *palette_; }
    QAction& FillTool() { return *fill_; }
    QUndoGroup& Changes() { return undo_; }
    QSpinBox& TimeLimit() { return *time_; }
    QSpinBox& PowerSetting() { return *power_; }
    QSpinBox& Theme() { return *theme_; }
    // What the player would meet in the level shown, kept up to date with every change.
    QListWidget& Problems() { return *problems_; }
    EnemyPanel& Enemies() { return *enemies_; }

    // The pack (EditorWindowPack.cpp). Its changes are undone with the group's actions: a pack
    // change makes its stack the active one, a change to the level shown or the choice of
    // another level that level's. False with the reason when a change is refused.
    QUndoStack& PackChanges() { return packChanges_; }
    bool AddLevel(bool copy, std::string& error);
    bool DeleteLevel(std::string& error);
    void MoveLevel(int from, int to);
    void NewPack();
    bool SavePackAs(const std::string& dir, std::string& error);
    // Unsaved changes to the pack or any of its levels.
    bool Modified() const;
    // Asks whether to save unsaved changes; false when the player cancels or the save fails.
    bool MayDropChanges();
    TestPlay& Trial() { return trial_; }
    BotCheck& Bot() { return *bot_; }
    bool StartTestPlay(std::string& error);
    bool StartBotCheck(std::string& error);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    PackLevel* Current();
    void ShowLevel(int row);
    // The drawing, the palette's pictures and the fields after a change.
    void Refresh();
    void PaintCell(int row, int column, Qt::MouseButton button, bool start);
    void ChangeByte(int field, int value);
    void AddPackActions();
    // Save, or Save Pack As for a pack without a folder; false when not saved.
    bool Save();
    bool SaveAsChosenFolder();
    void OpenChosen(bool folder);
    // Follows a level's changes with its picture in the list and the window's modified mark.
    void Track(PackLevel& level);
    void PackChanged(int current);
    void ShowPack(PackLevels levels, const std::string& dir, const QString& title);
    void UpdateTitle();

    std::string dataDir_;
    PackLevels levels_;
    QUndoGroup undo_;
    PackFolder folder_;
    QUndoStack packChanges_;
    QString title_;
    TestPlay trial_;
    BotCheck* bot_;
    PackList* list_;
    LevelView* view_;
    QListWidget* palette_;
    QAction* fill_;
    QSpinBox *time_, *power_, *theme_;
    QListWidget* problems_;
    EnemyPanel* enemies_;
    int drag_ = 0;
    int palettetheme_ = -1;
    int stroke_ = 0;
    // What follows the undo stacks' signals; it goes first, before the stacks that emit them
    // as they are destroyed.
    QObject stackWatch_;
};
