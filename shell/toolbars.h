// The main window's toolbars: colour images in three states from one strip,
// and the construction toolbar's press-and-hold tool groups.
#pragma once

#include "shell/toolbar_images.h"

#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QToolBar>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class QAction;
class QFrame;
class QPainter;
class QPalette;
class QToolButton;

// The commands of a toolbar resource in button order (0: separator); empty
// for an unknown id.
const std::vector<int>& ToolbarButtons(int resourceId);

// The menu images: the 16 x 16 images of toolbar 128 by command, disabled
// forms grey.
std::map<int, QIcon> MenuImages();

class CColorToolBar : public QToolBar {
public:
    using Sender = std::function<void(int command)>;
    CColorToolBar(int resourceId, QWidget* parent, Sender send);

    // Makes the buttons of the resource; false for an unknown resource.
    bool LoadToolBar(int resourceId);
    // Builds the hot (original), disabled (grey) and normal (lightened)
    // images from the bitmap strip and gives them to the buttons.
    void LoadColorBitmap(int resourceId, ColorRef mask, int cx, int cy);

    int ButtonCount() const { return static_cast<int>(buttons_.size()); }
    QAction* Button(int index) const;  // null for a separator or out of range
    int CommandOf(int index) const;
    int IndexOf(int command) const;
    QToolButton* ButtonWidget(int index) const;
    // Image index of a button: its position among the non-separators.
    int ImageIndexOf(int buttonIndex) const;

    // Lays the buttons out in rows: a run of buttons fills rows of equal
    // width, a separator ends its row and takes one of its own. The width
    // is the one that gives exactly `rows` rows, else the nearest with more
    // (larger) or fewer rows. Answers the rows made.
    int SetRows(int rows, bool larger);
    // The grid of SetRows: (row, column) of a button; (-1, -1) without.
    QPoint GridCell(int index) const;
    int GridColumns() const { return gridColumns_; }
    // Places the rows in as many bands side by side as a height of `height`
    // pixels needs (0: one band, as high as the screen allows); a band
    // breaks after a whole group when it is half full by then.
    void ArrangeRows(int height);
    // Arranges the rows again for the height the bar has now.
    void RearrangeRows();
    // The bands of the last arrangement.
    int GridBands() const { return bands_; }

    // Check-group buttons check exclusively and stay checked when clicked.
    void SetCheckGroup(int command, bool on);
    bool IsCheckGroup(int index) const;
    // Answers whether the button exists.
    bool CheckButton(int command, bool check);
    bool IsChecked(int command) const;
    void SetCommand(int index, int command);

    QPixmap NormalImage(int image) const { return At(normal_, image); }
    QPixmap HotImage(int image) const { return At(hot_, image); }
    QPixmap DisabledImage(int image) const { return At(disabled_, image); }
    void SetImages(int image, const QPixmap& normal, const QPixmap& hot, const QPixmap& disabled);
    void SetNormalAndHot(int image, const QPixmap& normal, const QPixmap& hot);
    QIcon IconOfImage(int image) const;

    // Tooltips from the language texts of the commands.
    void RefreshTooltips();
    // Enabled and marked after the command states.
    void UpdateStates(const std::function<void(int command, bool& enabled, int& checked)>& state);

    int m_cxImage = 30;
    int m_cyImage = 30;
    ColorRef m_crMask = 0xFF00FF;

protected:
    void Send(int command) { if (send_) send_(command); }
    virtual void OnTriggered(int index);
    void ApplyIcon(int buttonIndex);

    Sender send_;

private:
    static QPixmap At(const std::vector<QPixmap>& v, int i)
    {
        return i >= 0 && i < static_cast<int>(v.size()) ? v[std::size_t(i)] : QPixmap();
    }

    void DiscardGrid();
    QSize GridCellSize() const;
    int RowHeight(int row) const;
    // The first row of each band for a band height.
    std::vector<int> BandStarts(int height) const;

    static constexpr int kSeparatorRow = 8;
    static constexpr int kBandGap = 6;

    std::vector<QAction*> buttons_;
    std::vector<QToolButton*> gridButtons_;  // by button index while laid out in rows
    std::vector<QPoint> gridCells_;
    QWidget* grid_ = nullptr;
    int gridColumns_ = 0;
    int bands_ = 0;
    std::vector<bool> rowSeparator_;  // by grid row
    std::vector<QFrame*> rowLines_;   // the line of a separator row
    std::vector<QFrame*> bandGaps_;   // the lines between bands
    std::vector<int> commands_;
    std::vector<bool> checkGroup_;
    std::vector<QPixmap> hot_, disabled_, normal_;
};

// The hidden toolbar of one tool group: its commands, order and images.
class CFlyoutToolBar : public CColorToolBar {
public:
    CFlyoutToolBar(QWidget* parent) : CColorToolBar(0xE800, parent, {}) { hide(); }
};

class CToolBarEx : public CColorToolBar {
public:
    // Texts of a group's tools by the group's order of addition.
    using LabelSource = std::function<const std::vector<QString>*(int textIndex)>;
    CToolBarEx(int resourceId, QWidget* parent, Sender send);
    ~CToolBarEx() override;

    void SetLabelSource(LabelSource labels) { labels_ = std::move(labels); }
    // Records a group on button b with the tools of toolbar resource group;
    // textIndex < 0: no texts.
    void AddFlyoutGroup(int button, int group, int textIndex);
    void SelectToolCommand(int command);
    bool GroupMenuOpen() const { return m_groupMenuOpen != 0; }
    QMenu* OpenGroupMenu() const { return menu_; }
    bool HoldTimerActive() const { return holdTimer_.isActive(); }
    bool HasHolder() const { return m_holder != nullptr; }
    static void DrawFlyoutMark(QPixmap& image);
    // The gripper of a bar, docked or floating: two raised bars 3 pixels
    // wide, 4 apart, across the handle (upright on a horizontal bar).
    static void DrawGripper(QPainter& painter, const QRect& handle, bool horizontal, const QPalette& palette);
    // Where the gripper goes; empty when the bar has none.
    QRect GripperRect() const;
    // A bar of the main window is being dragged by its gripper, the mouse
    // button still down.
    static bool DragRunsIn(const QWidget* mainWindow);
    QSize sizeHint() const override;

    int m_groupMenuOpen = 0;
    int m_chosenIndex = 0;
    int m_chosenCommand = 0;
    std::vector<std::pair<int, int>> m_groupButtons;  // (command shown, group)
    std::vector<std::pair<int, int>> m_groupIndexes;  // (button index, group)
    std::vector<std::pair<int, int>> m_groupTools;    // (tool command, group)
    std::vector<std::pair<int, int>> m_groupLabels;   // (command shown, text index)
    int m_pressedButton = -1;
    int m_pressedGroup = 0;
    int m_pressedLabels = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void OnTriggered(int index) override;

private:
    // Docks a floating bar in the area it floated from (the first allowed
    // one when it has none); false when it is no floating bar of a main
    // window.
    bool DockAgain();
    void DragEnded();
    void DiscardHolder();
    bool MakeHolder(int group);
    void SwapFlyoutSelection(int command);
    void MarkFlyoutButton(int button);
    void OnHoldTimer();
    void OnPress(int index);
    bool OnRelease(int index);

    std::unique_ptr<CFlyoutToolBar> m_holder;
    QTimer holdTimer_;
    QPointer<QMenu> menu_;
    LabelSource labels_;
    int resentIndex_ = -1;
    bool menuThisPress_ = false;  // the group menu opened during the present press
    bool dockOnRelease_ = false;  // a double click on the gripper of the floating bar
    bool dragged_ = false;        // pressed on its gripper, the button not yet released
};
