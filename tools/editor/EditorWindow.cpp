// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorWindow.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStatusBar>

#include <algorithm>
#include <filesystem>

#include "platform/SetFile.h"

using namespace LevelGeometry;

LevelView::LevelView(const std::string& dataDir, QWidget* parent) : QWidget(parent), dataDir_(dataDir) {
    setFixedSize(SurfaceWidth * Zoom, SurfaceHeight * Zoom);
}

void LevelView::Show(const LevelDocument* level) {
    level_ = level;
    update();
}

QImage LevelView::Picture() const {
    QImage image(size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        Draw(painter);
    }
    return image;
}

void LevelView::Draw(QPainter& painter) const {
    if (!level_) return;
    std::string error;
    // A theme without its set draws without pictures; the grid still shows the level.
    LoadLevelPictures(dataDir_, level_->PictureSetNo, pictures_, error);
    const Bitmap surface = DrawLevel(*level_, pictures_);
    const QImage plain(reinterpret_cast<const uchar*>(surface.Pixels().data()), surface.Width(), surface.Height(),
                       surface.Width() * int(sizeof(Colour)), QImage::Format_RGB32);
    painter.drawImage(QRect(0, 0, surface.Width() * Zoom, surface.Height() * Zoom), plain);

    painter.scale(Zoom, Zoom);
    painter.setPen(QPen(QColor(255, 255, 255, 70), 0));
    const int top = CellSize, bottom = CellSize * (LevelDocument::Rows + 1);
    const int right = FieldLeft + CellSize * LevelDocument::Columns;
    for (int c = 0; c <= LevelDocument::Columns; ++c)
        painter.drawLine(FieldLeft + CellSize * c, top, FieldLeft + CellSize * c, bottom);
    for (int r = 0; r <= LevelDocument::Rows; ++r)
        painter.drawLine(FieldLeft, top + CellSize * r, right, top + CellSize * r);
    // Column 9 is never shown in the game.
    painter.fillRect(QRect(right - CellSize, top, CellSize, bottom - top), QColor(0, 0, 0, 110));
    painter.setPen(QPen(QColor(255, 220, 0), 0));
    painter.drawLine(0, FloorY, SurfaceWidth, FloorY);
}

void LevelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    Draw(painter);
}

EditorWindow::EditorWindow(const std::string& dataDir) {
    setWindowTitle("gorbin-editor");
    auto* centre = new QWidget(this);
    auto* layout = new QHBoxLayout(centre);
    list_ = new QListWidget(centre);
    list_->setMaximumWidth(160);
    view_ = new LevelView(dataDir, centre);
    layout->addWidget(list_);
    layout->addWidget(view_);
    setCentralWidget(centre);
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        view_->Show(row >= 0 && row < int(levels_.size()) ? &levels_[std::size_t(row)].Document : nullptr);
    });
}

bool EditorWindow::Open(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code ec;
    if (fs::is_directory(path, ec)) {
        for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".lvl") files.push_back(it->path());
        std::sort(files.begin(), files.end());
        if (files.empty()) error = "no *.lvl files in " + path;
    } else {
        files.push_back(path);
    }
    std::vector<PackLevel> levels;
    for (const fs::path& file : files) {
        std::string text;
        PackLevel& level = levels.emplace_back();
        level.Path = file.string();
        if (!ReadFileBytes(level.Path, text, &error) || !level.Document.Load(level.Path, text, error)) break;
    }
    if (!error.empty()) {
        statusBar()->showMessage(QString::fromStdString(error));
        return false;
    }
    view_->Show(nullptr);
    levels_ = std::move(levels);
    list_->clear();
    for (const PackLevel& level : levels_)
        list_->addItem(QString::fromStdString(fs::path(level.Path).filename().string()));
    list_->setCurrentRow(0);
    setWindowTitle(QString::fromStdString(path) + " - gorbin-editor");
    return true;
}
