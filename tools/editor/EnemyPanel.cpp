// SPDX-License-Identifier: GPL-3.0-or-later
#include "EnemyPanel.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Numbers the line from 1 and cuts the kind's name at its first ':'. The corner follows only when
// the record has at least two values, so index 0 with header x2 and values 40, 16 reads "1. x2
// <name> at 40, 16". An unknown header leaves the name empty.
QString RecordLine(int index, const EnemyEntry& enemy) {
    const EnemyRecordMeaning* meaning = MeaningOf(enemy.Header);
    QString name = meaning ? QString::fromUtf8(meaning->Name).section(':', 0, 0) : QString();
    QString line = QString("%1. %2 %3").arg(index + 1).arg(QString::fromStdString(enemy.Header), name);
    if (enemy.Values.size() > EnemyY) line += QString(" at %1, %2").arg(enemy.Values[EnemyX]).arg(enemy.Values[EnemyY]);
    return line;
}

}  // namespace

EnemyPanel::EnemyPanel(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    list_ = new QListWidget(this);
    layout->addWidget(list_);

    auto* adding = new QHBoxLayout;
    newKind_ = new QComboBox(this);
    // The item data is the bare header, which the Add button passes to EnemyEdits::Add.
    for (const EnemyRecordMeaning& meaning : EnemyRecordMeanings())
        newKind_->addItem(QString("%1 %2").arg(meaning.Header, QString::fromUtf8(meaning.Name).section(':', 0, 0)),
                          QString(meaning.Header));
    add_ = new QPushButton("Add", this);
    adding->addWidget(newKind_, 1);
    adding->addWidget(add_);
    layout->addLayout(adding);

    auto* buttons = new QHBoxLayout;
    duplicate_ = new QPushButton("Duplicate", this);
    delete_ = new QPushButton("Delete", this);
    up_ = new QPushButton("Up", this);
    down_ = new QPushButton("Down", this);
    for (QPushButton* button : {duplicate_, delete_, up_, down_}) buttons->addWidget(button);
    layout->addLayout(buttons);

    kindName_ = new QLabel(this);
    kindName_->setWordWrap(true);
    layout->addWidget(kindName_);
    values_ = new QWidget(this);
    valuesLayout_ = new QFormLayout(values_);
    valuesLayout_->setContentsMargins(0, 0, 0, 0);
    // A long name gets its field on the line below rather than a squeezed, cut-off label.
    valuesLayout_->setRowWrapPolicy(QFormLayout::WrapLongRows);
    layout->addWidget(values_);
    layout->addStretch();

    // Row changes by the user or by Select go through Chosen; Refresh blocks this signal while it
    // rebuilds the list.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { Chosen(row); });
    connect(add_, &QPushButton::clicked, this, [this] {
        if (edits_) edits_->Add(newKind_->currentData().toString().toStdString(), selected_);
    });
    connect(duplicate_, &QPushButton::clicked, this, [this] {
        if (edits_) edits_->Duplicate(selected_);
    });
    connect(delete_, &QPushButton::clicked, this, [this] {
        if (edits_) edits_->Delete(selected_);
    });
    connect(up_, &QPushButton::clicked, this, [this] {
        if (edits_) edits_->Reorder(selected_, -1);
    });
    connect(down_, &QPushButton::clicked, this, [this] {
        if (edits_) edits_->Reorder(selected_, 1);
    });
    Show(nullptr, nullptr, {});
}

void EnemyPanel::Show(LevelDocument* level, QUndoStack* changes, std::function<void()> changed) {
    level_ = level && changes ? level : nullptr;
    // The edits call Select after a list change and after its undo, so the selection follows the
    // list.
    edits_ = level_ ? std::make_unique<EnemyEdits>(*level, *changes, std::move(changed),
                                                   [this](int record) { Select(record); })
                    : nullptr;
    setEnabled(level_ != nullptr);
    selected_ = -1;
    // Clearing built_ makes Refresh rebuild the editors even when the first record has the kind
    // shown before.
    built_ = false;
    Refresh();
    Select(level_ && !level_->Enemies.empty() ? 0 : -1);
    // With nothing to choose, Select(-1) finds selected_ already -1 and does not call Chosen, so
    // the listener is told here.
    if (selected_ < 0 && OnSelected) OnSelected(-1);
}

void EnemyPanel::Select(int record) {
    const int count = level_ ? int(level_->Enemies.size()) : 0;
    // For example, 5 with three records becomes 2, and 0 with no records becomes -1.
    if (record >= count) record = count - 1;
    list_->setCurrentRow(record);  // calls Chosen when the row changes
    // An unchanged row emits no signal, so Chosen is called here; after a signal, selected_
    // already equals record and this call is skipped.
    if (record != selected_) Chosen(record);
}

void EnemyPanel::Chosen(int record) {
    if (record == selected_) return;
    selected_ = record;
    Refresh();
    if (OnSelected) OnSelected(selected_);
}

void EnemyPanel::Refresh() {
    const std::vector<EnemyEntry> none;
    const std::vector<EnemyEntry>& enemies = level_ ? level_->Enemies : none;
    // An undo can take the chosen record away.
    if (selected_ >= int(enemies.size())) {
        // For example, three records with the third chosen, then an undone addition, leave two
        // records with the second chosen.
        selected_ = int(enemies.size()) - 1;
        if (OnSelected) OnSelected(selected_);
    }
    {
        // Otherwise adding, removing and reselecting rows would emit currentRowChanged and call
        // Chosen in the middle of this refresh.
        const QSignalBlocker quiet(list_);
        while (list_->count() > int(enemies.size())) delete list_->takeItem(list_->count() - 1);
        for (int i = 0; i < int(enemies.size()); ++i) {
            if (i == list_->count()) list_->addItem(QString());
            list_->item(i)->setText(RecordLine(i, enemies[std::size_t(i)]));
        }
        list_->setCurrentRow(selected_);
    }
    const EnemyEntry* enemy = selected_ >= 0 ? &enemies[std::size_t(selected_)] : nullptr;
    for (QPushButton* button : {duplicate_, delete_}) button->setEnabled(enemy);
    up_->setEnabled(enemy && selected_ > 0);
    down_->setEnabled(enemy && selected_ + 1 < int(enemies.size()));

    const EnemyRecordMeaning* meaning = enemy ? MeaningOf(enemy->Header) : nullptr;
    // Editors are rebuilt only for another kind or on the first Refresh after Show; a record of
    // the same kind keeps the widgets and only gets new values.
    if (!built_ || meaning != shown_) BuildEditors(meaning);
    if (!enemy) return;
    for (std::size_t i = 0; i < editors_.size() && i < enemy->Values.size(); ++i) {
        const int value = enemy->Values[i];
        // Blocked so that showing a value pushes no SetValue command.
        const QSignalBlocker quiet(editors_[i]);
        if (auto* box = qobject_cast<QSpinBox*>(editors_[i])) {
            // A value the file gave outside the range is shown as it is; a change brings it in.
            const EnemyValueMeaning& what = shown_->Values[i];
            // The range is set again on each refresh: with 0 to 100 and a value of 150 it becomes
            // 0 to 150, and the next record of that kind with a value inside 0 to 100 gets 0 to
            // 100 again.
            box->setRange(std::min(what.Min, value), std::max(what.Max, value));
            box->setValue(value);
        } else if (auto* choice = qobject_cast<QComboBox*>(editors_[i])) {
            // A value the file gave that is none of the choices is shown as it is.
            if (choice->findData(value) < 0) choice->addItem(QString::number(value), value);
            // The added item stays until the editors are rebuilt, so later records of the same
            // kind are offered it too.
            choice->setCurrentIndex(choice->findData(value));
        }
    }
}

void EnemyPanel::BuildEditors(const EnemyRecordMeaning* meaning) {
    shown_ = meaning;
    built_ = true;
    // removeRow deletes each row's label and editor.
    for (QWidget* editor : editors_) valuesLayout_->removeRow(editor);
    editors_.clear();
    kindName_->setText(meaning ? QString::fromUtf8(meaning->Name) : QString());
    if (!meaning) return;
    for (std::size_t i = 0; i < meaning->Values.size(); ++i) {
        const EnemyValueMeaning& what = meaning->Values[i];
        const int value = int(i);
        QWidget* editor = nullptr;
        if (what.Choices.empty()) {
            auto* box = new QSpinBox(values_);
            box->setRange(what.Min, what.Max);
            box->setToolTip(QString("%1 to %2").arg(what.Min).arg(what.Max));
            connect(box, &QSpinBox::valueChanged, this, [this, value](int to) {
                // Only a user's change reaches here, since Refresh blocks the signal while it sets
                // values.
                if (edits_ && selected_ >= 0) edits_->SetValue(selected_, value, to);
            });
            editor = box;
        } else {
            auto* choice = new QComboBox(values_);
            for (const auto& [number, words] : what.Choices) choice->addItem(QString::fromUtf8(words), number);
            connect(choice, &QComboBox::currentIndexChanged, this, [this, value, choice](int index) {
                // The value written is the item's choice number, not its position; index -1, an
                // emptied box, writes nothing.
                if (edits_ && selected_ >= 0 && index >= 0) edits_->SetValue(selected_, value, choice->itemData(index).toInt());
            });
            editor = choice;
        }
        valuesLayout_->addRow(new QLabel(QString::fromUtf8(what.Name), values_), editor);
        editors_.push_back(editor);
    }
}

QWidget* EnemyPanel::ValueEditor(int value) const {
    // Gives nullptr for any index outside the built editors, and there are none while no record is
    // chosen.
    return value >= 0 && value < int(editors_.size()) ? editors_[std::size_t(value)] : nullptr;
}
