// The one modeless animation dialog: the list of the active construction's
// animated elements with their speeds, remove, reverse and play/pause. The
// main frame makes it at start-up; the animation clock steps it.
#pragma once

#include "view/view_frame.h"

#include <QDialog>

#include <cstdint>

class CStyledButton;
class QComboBox;
class QLineEdit;
class QSlider;

class CAnimationDlg : public QDialog, public ModelessDialog {
    Q_OBJECT
public:
    CAnimationDlg(ViewFrame& frame, QWidget* parent);
    ~CAnimationDlg() override;

    // ---- ModelessDialog
    bool IsShown() const override { return isVisible(); }
    void HideDialog() override;
    void FocusDialog() override;
    bool IsPaused() const override { return m_paused; }
    // The clock's step: every entry moved by the elapsed time, the list
    // recomputed once. The first step after a showing moves by 0.
    void StepAnimation(std::uint32_t elapsed) override;
    // Shows the dialog (the animation command).
    void ShowForMode(int mode) override;

    // Refills the list from the active construction's table.
    void RefreshAnimationList();
    // Selects a line (-1 for none) and shows its speed.
    void SelectEntry(int index);
    // The next step that moves something starts a new undo step (an
    // element was added while the animation runs).
    void BeginRun() { m_runList = 0; }

    CStyledButton* m_playButton = nullptr;     // 1140: down while paused
    QComboBox* m_entryCombo = nullptr;         // 1135
    QLineEdit* m_speedReadout = nullptr;       // 1137
    QSlider* m_speedSlider = nullptr;          // 1136
    CStyledButton* m_removeButton = nullptr;   // 1138
    CStyledButton* m_reverseButton = nullptr;  // 1139
    bool m_paused = false;
    // The next step takes 0 ms and clears it.
    bool m_restart = true;
    // The list the present run moves (its serial; 0 for none): a run is one
    // undo step, taken before its first step that changes a value, and
    // ends when another list becomes current (an edit, undo, redo, another
    // construction) or when the animation starts again.
    std::uint64_t m_runList = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

public slots:
    void reject() override;

private:
    void OnHidden();
    void Place();
    void OnSelectionChange(int index);
    void OnSpeed(int position);
    void OnRemove();
    void OnReverse();
    void OnPlay();
    void SyncPlayButton();
    struct AnimationEntry* SelectedEntry();

    ViewFrame& frame_;
};

// The animation dialog in existence, or null.
CAnimationDlg* TheAnimationDialog();

// Bitmaps 194 (reverse), 195 (remove) and 196 (play/pause) on the mask
// colour 0xFF00FF; null for other numbers.
QImage AnimationBitmap(int id);
