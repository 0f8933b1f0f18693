// SPDX-License-Identifier: GPL-3.0-or-later
#include "EditorWindow.h"

#include <QActionGroup>
#include <QDockWidget>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "LevelEditing.h"
#include "LevelProblems.h"
#include "data/LevelSource.h"
#include "platform/SetFile.h"

using namespace LevelGeometry;

// The view has a fixed size of the game surface times Zoom and does not scale with the window.
LevelView::LevelView(const std::string& dataDir, QWidget* parent) : QWidget(parent), dataDir_(dataDir) {
    setFixedSize(SurfaceWidth * Zoom, SurfaceHeight * Zoom);
}

// The document is not owned; null leaves the view blank, because Draw returns early.
void LevelView::Show(const LevelDocument* level) {
    level_ = level;
    update();
}

// The same drawing as on screen; the painter's scope ends before the image is returned, so
// painting is finished.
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
    // Wraps the bitmap's pixels without copying them, so it is drawn while surface is still alive;
    // the row length is the width times sizeof(Colour).
    const QImage plain(reinterpret_cast<const uchar*>(surface.Pixels().data()), surface.Width(), surface.Height(),
                       surface.Width() * int(sizeof(Colour)), QImage::Format_RGB32);
    painter.drawImage(QRect(0, 0, surface.Width() * Zoom, surface.Height() * Zoom), plain);

    // After scaling, the grid is drawn in surface pixels; a pen of width 0 is a cosmetic one-pixel
    // pen at any zoom.
    painter.scale(Zoom, Zoom);
    painter.setPen(QPen(QColor(255, 255, 255, 70), 0));
    // The cell field starts one cell below the top, matching CellAt and CellCentre.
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
    if (selectedEnemy_ >= 0) {
        // The box of the selected record is looked up again on each paint, so it follows a dragged
        // enemy; the frame is drawn half a pixel outside it and only when the box has width.
        const Rect box = PlacedEnemies(*level_, pictures_.ThemeSet).Box(selectedEnemy_);
        painter.setPen(QPen(QColor(0, 255, 255), 0));
        if (box.Width() > 0) painter.drawRect(QRectF(box.Left - 0.5, box.Top - 0.5, box.Width() + 1, box.Height() + 1));
    }
}

void LevelView::SelectEnemy(int record) {
    selectedEnemy_ = record;
    update();
}

// The inverse of CellAt, in widget pixels: row 0, column 0 gives ((FieldLeft + CellSize / 2) ×
// Zoom, (CellSize + CellSize / 2) × Zoom).
QPoint LevelView::CellCentre(int row, int column) {
    return QPoint((FieldLeft + CellSize * column + CellSize / 2) * Zoom, (CellSize * (row + 1) + CellSize / 2) * Zoom);
}

bool LevelView::CellAt(QPoint at, int& row, int& column) const {
    const int x = at.x() / Zoom - FieldLeft, y = at.y() / Zoom - CellSize;
    // Negative offsets are rejected before dividing, because integer division rounds toward zero
    // and would put a point just left of the field into column 0.
    if (x < 0 || y < 0) return false;
    column = x / CellSize;
    row = y / CellSize;
    return column < LevelDocument::Columns && row < LevelDocument::Rows;
}

// Reports each cell only once per stroke, when the pointer enters it; start forces the report even
// for the same cell.
void LevelView::Stroke(QPoint at, bool start) {
    int row = 0, column = 0;
    if (!CellAt(at, row, column) || (!start && row == strokeRow_ && column == strokeColumn_)) return;
    // A drag that came in from outside the cells starts its stroke on the first cell it meets.
    const bool first = strokeRow_ < 0;
    strokeRow_ = row;
    strokeColumn_ = column;
    if (OnCell) OnCell(row, column, strokeButton_, first);
}

void LevelView::mousePressEvent(QMouseEvent* event) {
    // A second button pressed during a stroke or an enemy drag is ignored.
    if (strokeButton_ != Qt::NoButton || takenEnemy_ >= 0) return;
    // at is in surface pixels for the enemy hit test, while Stroke is given widget pixels because
    // CellAt divides by Zoom itself.
    const QPoint at = event->position().toPoint() / Zoom;
    // Ctrl with the left button skips picking an enemy, so cells under an enemy can still be
    // painted.
    if (level_ && event->button() == Qt::LeftButton && !(event->modifiers() & Qt::ControlModifier)) {
        const PlacedEnemies enemies(*level_, pictures_.ThemeSet);
        takenEnemy_ = enemies.At(at.x(), at.y());
        if (takenEnemy_ >= 0) {
            const Rect box = enemies.Box(takenEnemy_);
            // The grip keeps the pressed point at the same place in the enemy, so it does not jump
            // to the pointer.
            grip_ = at - QPoint(box.Left, box.Top);
            if (OnEnemyTaken) OnEnemyTaken(takenEnemy_);
            return;
        }
    }
    strokeButton_ = event->button();
    strokeRow_ = strokeColumn_ = -1;
    Stroke(event->position().toPoint(), true);
}

void LevelView::mouseMoveEvent(QMouseEvent* event) {
    if (takenEnemy_ >= 0) {
        // The new top-left corner of the enemy; Shift is passed on as the free flag of EnemyPlace.
        const QPoint corner = event->position().toPoint() / Zoom - grip_;
        if (OnEnemyDragged)
            OnEnemyDragged(takenEnemy_, corner.x(), corner.y(), event->modifiers() & Qt::ShiftModifier);
        return;
    }
    if (strokeButton_ != Qt::NoButton) Stroke(event->position().toPoint(), false);
}

void LevelView::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing the left button ends an enemy drag; a stroke ends only when the button that
    // started it is released.
    if (event->button() == Qt::LeftButton) takenEnemy_ = -1;
    if (event->button() == strokeButton_) strokeButton_ = Qt::NoButton;
}

void LevelView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    Draw(painter);
}

EditorWindow::EditorWindow(const std::string& dataDir) : dataDir_(dataDir) {
    setWindowTitle("gorbin-editor");
    auto* centre = new QWidget(this);
    auto* layout = new QHBoxLayout(centre);
    list_ = new PackList(dataDir, centre);
    list_->setMaximumWidth(200);
    view_ = new LevelView(dataDir, centre);
    view_->OnCell = [this](int row, int column, Qt::MouseButton button, bool start) {
        PaintCell(row, column, button, start);
    };

    // drag_ grows once per pick-up, and every Move of that drag carries the same number.
    view_->OnEnemyTaken = [this](int record) {
        ++drag_;
        enemies_->Select(record);
    };
    view_->OnEnemyDragged = [this](int record, int x, int y, bool free) {
        const auto [placeX, placeY] = EnemyPlace(x, y, free);
        if (EnemyEdits* edits = enemies_->Edits()) edits->Move(record, placeX, placeY, drag_);
    };

    auto* side = new QWidget(centre);
    auto* sideLayout = new QVBoxLayout(side);
    palette_ = new QListWidget(side);
    palette_->setIconSize(QSize(CellSize * 2, CellSize * 2));
    for (const CellValueName& value : PaletteValues()) {
        auto* item = new QListWidgetItem(QString::fromUtf8(value.Name), palette_);
        // The cell value is kept in UserRole; PaintCell and the icon drawing read it back.
        item->setData(Qt::UserRole, int(value.Value));
    }
    // Selecting row 0 gives PaintCell a current item to read.
    palette_->setCurrentRow(0);
    auto* fields = new QFormLayout;
    // The range 0..255 matches the byte that ChangeByte stores; edits go through ChangeByte as
    // undo commands.
    auto spin = [&](const char* label, int field) {
        auto* box = new QSpinBox(side);
        box->setRange(0, 255);
        connect(box, &QSpinBox::valueChanged, this, [this, field](int value) { ChangeByte(field, value); });
        fields->addRow(label, box);
        return box;
    };
    time_ = spin("Time limit", LevelByteCommand::Time);
    power_ = spin("Power setting", LevelByteCommand::Power);
    theme_ = spin("Theme", LevelByteCommand::Theme);
    side->setMaximumWidth(260);
    problems_ = new QListWidget(side);
    problems_->setWordWrap(true);
    sideLayout->addWidget(palette_);
    sideLayout->addLayout(fields);
    sideLayout->addWidget(new QLabel("Problems", side));
    sideLayout->addWidget(problems_);

    layout->addWidget(list_);
    layout->addWidget(view_, 0, Qt::AlignTop);
    layout->addWidget(side);
    setCentralWidget(centre);
    auto* enemyDock = new QDockWidget("Enemies", this);
    enemyDock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    enemies_ = new EnemyPanel(enemyDock);
    enemies_->OnSelected = [this](int record) { view_->SelectEnemy(record); };
    // A record of many values scrolls rather than squeezing its labels when the bot's dock
    // shares the side.
    auto* enemyScroll = new QScrollArea(enemyDock);
    enemyScroll->setWidgetResizable(true);
    enemyScroll->setFrameShape(QFrame::NoFrame);
    enemyScroll->setWidget(enemies_);
    enemyScroll->setMinimumWidth(340);
    enemyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    enemyDock->setWidget(enemyScroll);
    addDockWidget(Qt::RightDockWidgetArea, enemyDock);

    QMenu* file = menuBar()->addMenu("&File");
    QAction* save = file->addAction("&Save", this, [this] { Save(); });
    save->setShortcut(QKeySequence::Save);
    QMenu* edit = menuBar()->addMenu("&Edit");
    // These actions follow whichever stack ShowLevel makes active.
    QAction* undo = undo_.createUndoAction(this);
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = undo_.createRedoAction(this);
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);
    QToolBar* tools = addToolBar("Tools");
    auto* toolGroup = new QActionGroup(this);
    QAction* paint = tools->addAction("Paint");
    fill_ = tools->addAction("Fill");
    // The group makes the tools exclusive; PaintCell only looks at whether Fill is checked.
    for (QAction* tool : {paint, fill_}) {
        tool->setCheckable(true);
        toolGroup->addAction(tool);
    }
    paint->setChecked(true);

    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { ShowLevel(row); });
    AddPackActions();  // and starts a new pack
}

// Null when no row is selected or the row is outside levels_; the pointer points into levels_, so
// it must not be kept across changes to the pack.
PackLevel* EditorWindow::Current() {
    const int row = list_->currentRow();
    return row >= 0 && row < int(levels_.size()) ? &levels_[std::size_t(row)] : nullptr;
}

// Each level has its own undo stack; with no level, the editing widgets are disabled and both
// views show nothing.
void EditorWindow::ShowLevel(int row) {
    PackLevel* level = row >= 0 && row < int(levels_.size()) ? &levels_[std::size_t(row)] : nullptr;
    undo_.setActiveStack(level ? level->Changes.get() : nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{palette_, time_, power_, theme_}) w->setEnabled(level);
    view_->Show(level ? &level->Document : nullptr);
    enemies_->Show(level ? &level->Document : nullptr, level ? level->Changes.get() : nullptr, [this] { Refresh(); });
    Refresh();
}

// Rebuilds everything derived from the current level: the problems list, the three number boxes,
// the palette icons and the view.
void EditorWindow::Refresh() {
    const PackLevel* level = Current();
    problems_->clear();
    enemies_->Refresh();
    if (!level) return;
    const LevelDocument& document = level->Document;
    for (const LevelProblem& problem : FindLevelProblems(document))
        problems_->addItem(QString::fromStdString(problem.Text));
    const std::pair<QSpinBox*, int> boxes[] = {
        {time_, document.TimeLimit}, {power_, document.PowerSetting}, {theme_, document.PictureSetNo}};
    // Shown as the document has them: a box moved here is no change of its own.
    for (const auto& [box, value] : boxes) {
        const QSignalBlocker quiet(box);
        box->setValue(value);
    }
    // Palette icons are redrawn only when the theme differs from the one they were last drawn for.
    if (palettetheme_ != document.PictureSetNo) {
        palettetheme_ = document.PictureSetNo;
        LevelPictures pictures;
        std::string error;
        LoadLevelPictures(dataDir_, document.PictureSetNo, pictures, error);
        // Each icon is the theme's "stones" pattern for that palette value; a theme without stones
        // gets empty icons.
        const PictureRef stones = pictures.ThemeSet.Find("stones");
        for (int i = 0; i < palette_->count(); ++i) {
            QListWidgetItem* item = palette_->item(i);
            QImage icon;
            if (stones) {
                Bitmap cell(stones->PatternW(), stones->PatternH());
                stones->Draw(cell, 0, 0, item->data(Qt::UserRole).toInt());
                // The copy is needed because the QImage wraps cell's pixels, which are freed at
                // the end of the loop.
                icon = QImage(reinterpret_cast<const uchar*>(cell.Pixels().data()), cell.Width(), cell.Height(),
                              cell.Width() * int(sizeof(Colour)), QImage::Format_RGB32)
                           .copy();
            }
            item->setIcon(QIcon(QPixmap::fromImage(icon)));
        }
    }
    view_->update();
}

// The left button paints the palette value and the right one clears to 0; every command of one
// stroke carries the same stroke_ number.
void EditorWindow::PaintCell(int row, int column, Qt::MouseButton button, bool start) {
    PackLevel* level = Current();
    if (!level || (button != Qt::LeftButton && button != Qt::RightButton)) return;
    const std::uint8_t value =
        button == Qt::RightButton ? 0 : std::uint8_t(palette_->currentItem()->data(Qt::UserRole).toInt());
    if (start) ++stroke_;
    auto refresh = [this] { Refresh(); };
    const bool filling = fill_->isChecked() && button == Qt::LeftButton;
    // Fill acts once, on the cell where the press started; cells reached while dragging are
    // ignored.
    if (filling && !start) return;
    auto command = std::make_unique<CellsCommand>(level->Document, refresh,
                                                  filling ? "Fill" : value ? "Paint" : "Clear", stroke_);
    if (filling) {
        for (const auto& [r, c] : FillRegion(level->Document, row, column)) command->Set(r, c, value);
    } else {
        command->Set(row, column, value);
    }
    // A command that changes nothing is dropped, so no empty undo step appears; push takes
    // ownership.
    if (!command->Empty()) level->Changes->push(command.release());
}

// A value equal to the document's makes no command, so setting a box to the document's own value
// adds nothing to the undo history.
void EditorWindow::ChangeByte(int field, int value) {
    PackLevel* level = Current();
    if (!level) return;
    const auto which = LevelByteCommand::Field(field);
    if (LevelByteCommand::Of(level->Document, which) == value) return;
    level->Changes->push(new LevelByteCommand(level->Document, [this] { Refresh(); }, which, std::uint8_t(value)));
}

bool EditorWindow::SaveAll(std::string& error) {
    // A level file opened alone is saved in place while the pack is just that level.
    if (folder_.Dir.empty() && levels_.size() == 1 && !levels_[0].Path.empty()) {
        PackLevel& level = levels_[0];
        // The file is written only if the level has unsaved changes; either way it is marked
        // clean.
        if (!level.Changes->isClean() && !WriteFileBytes(level.Path, level.Document.Save())) {
            error = "cannot write " + level.Path;
            return false;
        }
        level.Changes->setClean();
    } else if (folder_.Dir.empty()) {
        error = "the pack has no folder yet: save it with Save Pack As";
        return false;
    } else if (!SavePack(levels_, folder_, error)) {
        return false;
    }
    // After any successful save the pack is clean, and the list is refilled, keeping its row, to
    // show the saved state.
    packChanges_.setClean();
    list_->Fill(levels_, list_->currentRow());
    UpdateTitle();
    return true;
}

// Opens a level file or a folder of level sources; if any file fails to read or load, the message
// goes to the status bar and the open pack stays as it was.
bool EditorWindow::Open(const std::string& path, std::string& error) {
    namespace fs = std::filesystem;
    std::vector<std::string> files{path};
    std::error_code ec;
    const bool folder = fs::is_directory(path, ec);
    if (folder && !LevelSourceFiles(path, files, error)) {
        statusBar()->showMessage(QString::fromStdString(error));
        return false;
    }
    PackLevels levels;
    for (const std::string& file : files) {
        std::string text;
        LevelDocument document;
        if (!ReadFileBytes(file, text, &error) || !document.Load(file, text, error)) {
            statusBar()->showMessage(QString::fromStdString(error));
            return false;
        }
        // Each level is added at the end, keeping the order of files.
        levels.Insert(int(levels.size()), MakePackLevel(file, document));
    }
    // Only a folder becomes the pack's folder; a single file leaves it empty, so SaveAll writes
    // that file in place.
    ShowPack(std::move(levels), folder ? path : std::string(), QString::fromStdString(path));
    return true;
}
