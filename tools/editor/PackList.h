// SPDX-License-Identifier: GPL-3.0-or-later
// The pack's levels in play order, each with a small picture of itself; a level dragged to
// another place asks for the move rather than making it, so that it can be undone.
#pragma once

#include <QIcon>
#include <QListWidget>
#include <QTimer>

#include <functional>
#include <map>
#include <set>
#include <string>

#include "LevelPicture.h"
#include "PackEditing.h"

class PackList : public QListWidget {
public:
    static constexpr int ThumbnailWidth = LevelGeometry::SurfaceWidth / 4;
    static constexpr int ThumbnailHeight = LevelGeometry::SurfaceHeight / 4;

    PackList(const std::string& dataDir, QWidget* parent = nullptr);
    // One row a level, named after its file; the pictures of levels not changed are kept.
    void Fill(const PackLevels& levels, int current);
    // The level changed: its picture is drawn again once the changes of the moment are done.
    void LevelChanged(const PackLevel* level);
    // Draws the pictures of changed levels now.
    void RedrawChanged();

    // A level was dropped at another place: `to` is its place after the move.
    std::function<void(int from, int to)> OnMove;
    // Public for the tests, as Qt hands a drop only to the target of a real drag.
    void dropEvent(QDropEvent* event) override;

private:
    QIcon Thumbnail(const LevelDocument& level);

    std::string dataDir_;
    const PackLevels* levels_ = nullptr;
    std::map<int, LevelPictures> themes_;
    std::map<const PackLevel*, QIcon> thumbnails_;
    std::set<const PackLevel*> changed_;
    QTimer redraw_;
};
