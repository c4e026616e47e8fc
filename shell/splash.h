// The splash window: a picture without caption or border, above other
// windows, shown while the program starts. Its one-second timer closes it
// once the main window is visible.
#pragma once

#include <QDialog>
#include <QPixmap>

class CMainFrame;

class CSplashDlg : public QDialog {
public:
    // A window of the picture's size, centred on its owner (or on the screen
    // while the owner is hidden), with a timer of periodMs.
    explicit CSplashDlg(CMainFrame* owner, int periodMs = 1000);
    ~CSplashDlg() override;

    // The timer fired while the main window was not yet visible.
    int PendingClose() const { return pendingClose_; }
    // Ends and destroys the window; the owner is enabled again, its active
    // view redrawn (or, without a construction, the owner disabled again).
    void CloseSplash();
    bool Closed() const { return closed_; }
    const QPixmap& Picture() const { return picture_; }

    // One tick of the timer: closes the window once the main window is
    // visible, else marks the pending close and waits for the next tick.
    void OnTimer();

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CMainFrame* owner_;
    QPixmap picture_;
    int pendingClose_ = 0;
    int timer_ = 0;
    bool closed_ = false;
};

// The timer period of the splash; 0 (the default, for embedding and tests)
// starts without a splash. The program sets 1000 ms.
void SetSplashPeriod(int periodMs);
int SplashPeriod();

// The splash picture (500 x 350) and the two pictures of the About box.
QPixmap SplashPicture();
QPixmap AboutTitlePicture();
QPixmap AboutSmallPicture();
