// SPDX-License-Identifier: GPL-3.0-or-later
// The enemies of the level shown: their list, and every value of the chosen one in words with
// its range. Every change goes onto the level's undo stack.
#pragma once

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QUndoStack>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EnemyEditing.h"
#include "LevelDocument.h"

class EnemyPanel : public QWidget {
public:
    explicit EnemyPanel(QWidget* parent = nullptr);

    // The level whose enemies to show and edit, its undo stack and what to call after each
    // change; nullptr for none.
    void Show(LevelDocument* level, QUndoStack* changes, std::function<void()> changed);
    // The list and the chosen record's values as the level now has them.
    void Refresh();

    // The chosen record, from 0, or -1.
    int Selected() const { return selected_; }
    void Select(int record);
    // The changes to the level shown; nullptr without one.
    EnemyEdits* Edits() { return edits_.get(); }

    QListWidget& Records() { return *list_; }
    // The kind of record Add makes.
    QComboBox& NewKind() { return *newKind_; }
    QPushButton& AddButton() { return *add_; }
    QPushButton& DuplicateButton() { return *duplicate_; }
    QPushButton& DeleteButton() { return *delete_; }
    QPushButton& UpButton() { return *up_; }
    QPushButton& DownButton() { return *down_; }
    // The editor of value `value` of the chosen record (a QSpinBox, or a QComboBox for a choice),
    // or nullptr.
    QWidget* ValueEditor(int value) const;
    QLabel& KindName() { return *kindName_; }

    // Another record was chosen (-1: none).
    std::function<void(int record)> OnSelected;

private:
    void BuildEditors(const EnemyRecordMeaning* meaning);
    void Chosen(int record);

    LevelDocument* level_ = nullptr;
    std::unique_ptr<EnemyEdits> edits_;
    int selected_ = -1;
    const EnemyRecordMeaning* shown_ = nullptr;  // the kind of record the editors were built for
    bool built_ = false;

    QListWidget* list_;
    QComboBox* newKind_;
    QPushButton *add_, *duplicate_, *delete_, *up_, *down_;
    QLabel* kindName_;
    QWidget* values_;
    QFormLayout* valuesLayout_;
    std::vector<QWidget*> editors_;
};
