// SPDX-License-Identifier: GPL-3.0-or-later
#include "PackList.h"

#include <QDropEvent>

#include <filesystem>

PackList::PackList(const std::string& dataDir, QWidget* parent) : QListWidget(parent), dataDir_(dataDir) {
    setIconSize(QSize(ThumbnailWidth, ThumbnailHeight));
    // Room for a picture and a name such as "001-arrow.lvl" beside it.
    setMinimumWidth(ThumbnailWidth + 120);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDefaultDropAction(Qt::MoveAction);
    // A stroke changes its level many times; its picture is drawn once the stroke rests.
    redraw_.setSingleShot(true);
    redraw_.setInterval(150);
    connect(&redraw_, &QTimer::timeout, this, [this] { RedrawChanged(); });
}

QIcon PackList::Thumbnail(const LevelDocument& level) {
    LevelPictures& pictures = themes_[level.PictureSetNo];
    std::string error;
    // A theme without its set draws without pictures, as the view does.
    LoadLevelPictures(dataDir_, level.PictureSetNo, pictures, error);
    const Bitmap surface = DrawLevel(level, pictures);
    const QImage full(reinterpret_cast<const uchar*>(surface.Pixels().data()), surface.Width(), surface.Height(),
                      surface.Width() * int(sizeof(Colour)), QImage::Format_RGB32);
    return QIcon(QPixmap::fromImage(
        full.scaled(ThumbnailWidth, ThumbnailHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

void PackList::Fill(const PackLevels& levels, int current) {
    levels_ = &levels;
    const QSignalBlocker quiet(this);
    clear();
    // Only the pack's levels are kept: a level out of the pack may be freed, and its address
    // taken by another.
    std::map<const PackLevel*, QIcon> kept;
    for (const PackLevel& level : levels) {
        auto icon = thumbnails_.find(&level);
        kept[&level] = icon == thumbnails_.end() || changed_.contains(&level) ? Thumbnail(level.Document) : icon->second;
        const std::string name =
            level.Path.empty() ? "New level" : std::filesystem::path(level.Path).filename().string();
        addItem(new QListWidgetItem(kept[&level], QString::fromStdString(name)));
    }
    thumbnails_ = std::move(kept);
    changed_.clear();
    setCurrentRow(current);
}

void PackList::LevelChanged(const PackLevel* level) {
    changed_.insert(level);
    redraw_.start();
}

void PackList::RedrawChanged() {
    redraw_.stop();
    if (!levels_) return;
    for (int row = 0; row < int(levels_->size()) && row < count(); ++row) {
        const PackLevel& level = (*levels_)[std::size_t(row)];
        if (!changed_.erase(&level)) continue;
        item(row)->setIcon(thumbnails_.insert_or_assign(&level, Thumbnail(level.Document)).first->second);
    }
}

void PackList::dropEvent(QDropEvent* event) {
    const int from = currentRow();
    const QModelIndex onto = indexAt(event->position().toPoint());
    int to = count();
    if (onto.isValid()) to = dropIndicatorPosition() == QAbstractItemView::BelowItem ? onto.row() + 1 : onto.row();
    // The list itself moves nothing: the move comes back through the pack's changes.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (to > from) --to;
    if (from >= 0 && to != from && OnMove) OnMove(from, to);
}
