// The step-by-step dialog: replays the active construction one listable
// element at a time on a copy of its list, by buttons, slider or timer, and
// can cut the construction at the step shown (one undo record).
#pragma once

#include <QDialog>

class CConstructionDoc;
class CElement;
class CElementList;
class CStyledButton;
class QComboBox;
class QSlider;
class QTimer;
class QWidget;

class CStepDlg : public QDialog {
    Q_OBJECT
public:
    // startAtEnd: the replay begins at the last step (the ife_stst setting).
    CStepDlg(CConstructionDoc* construction, bool startAtEnd, QWidget* parent = nullptr);
    ~CStepDlg() override;

    void ShowStep();
    int Step() const { return step_; }
    int StepCount() const { return count_; }
    bool Playing() const { return playing_; }
    // The timer interval of the interval combo's selection.
    int IntervalMs() const;
    QTimer* Timer() const { return timer_; }

    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void GoTo(int n);
    void TogglePlay();
    void OnTimer();
    void UndoCut();
    void RestoreSavedList();

    CConstructionDoc* doc_;
    CElementList* saved_ = nullptr;
    CElementList* working_ = nullptr;
    CElement* stepElement_ = nullptr;
    CElement* next_ = nullptr;
    CElement* cutPoint_ = nullptr;
    CElement* cutTail_ = nullptr;  // the working list's tail before the cut
    bool cut_ = false;
    bool ended_ = false;
    int step_ = 1;
    int count_ = 0;
    bool playing_ = false;

    QSlider* slider_ = nullptr;
    QComboBox* interval_ = nullptr;
    CStyledButton* play_ = nullptr;
    QTimer* timer_ = nullptr;
};

// The step-by-step command: the dialog over the construction's window;
// false when the construction has nothing listable (a message says so).
bool RunStepByStep(CConstructionDoc* construction, bool startAtEnd, QWidget* over = nullptr);
