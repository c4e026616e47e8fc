/*
 * Builds toolbars from command tables and image strips, and adds tool groups whose hidden members
 * are reached by holding a button down. Commands, actions and check-group flags lie in parallel
 * lists with one index, where 0 and a null action stand for a separator. A bar is set up in order:
 * LoadToolBar makes the buttons, LoadColorBitmap the images, SetRows optionally moves the buttons
 * into a grid, and AddFlyoutGroup then marks and watches them. Clicks and menu items end in Send;
 * SelectToolCommand checks a tool's button, or first puts the tool on its group's button.
 */
#include "shell/toolbars.h"

#include "shell/menus.h"
#include "view/window_fit.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QStyleOptionToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

// A zero is a separator and has no image in the strip; the other entries follow the order of the
// strip's images. The reference points into a static table or to a static empty list, so callers
// may keep it. An unknown id gives the empty list, which LoadToolBar treats as failure.
const std::vector<int>& ToolbarButtons(int resourceId)
{
    static const std::map<int, std::vector<int>> table = {
        {132, {57600, 57601, 57603, 57607, 0, 32778, 0, 57643, 57644, 0, 57635, 57634, 57637, 0, 32774, 32818,
               32799, 5103, 32801, 0, 5100, 5101, 5102, 0, 5095, 0, 5945, 5940, 0, 5950, 5955, 0, 5960, 0, 32785}},
        {133, {5000, 32800, 5300, 5400, 5010, 5011, 5015, 5020, 5025, 5050, 5060, 5210, 5200, 5900, 5960}},
        {204, {5900, 32800, 5000, 0, 5300, 5400, 5025, 0, 5005, 5070, 5010, 5011, 5012, 5013, 0, 5056, 5016, 5015,
               5019, 5018, 5017, 5022, 5057, 5075, 5024, 5058, 5059, 5023, 5021, 5020, 0, 5220, 5205, 5200, 5225,
               5215, 5210, 0, 5054, 5050, 5051, 5055, 5052, 5053, 0, 5060, 5061, 5062, 5065, 5064, 5063}},
        {197, {5000, 57643, 57644, 32800, 5103, 5100, 5101, 5102, 5095, 32818, 32799, 32861}},
        {185, {5010, 5070, 5005}},
        {162, {5011, 5012, 5013}},
        {126, {5015, 5016, 5017, 5018, 5019, 5056, 5057, 5075}},
        {174, {5020, 5021, 5023, 5022, 5058, 5059, 5024}},
        {129, {5050, 5054, 5051, 5052, 5053, 5055}},
        {184, {5060, 5061, 5062, 5063, 5064, 5065}},
        {175, {5210, 5215, 5220, 5225}},
        {163, {5200, 5205}},
        {159, {5960, 5945, 5940, 5950, 5955}},
        {128, {57600, 57601, 57603, 57643, 57644, 57635, 57634, 57637, 32778, 57607, 57602, 57650, 57652, 32774,
               32785, 32800, 32818, 32799, 5103, 32801, 5100, 5101, 5102, 5095}},
    };
    static const std::vector<int> none;
    auto it = table.find(resourceId);
    return it == table.end() ? none : it->second;
}

namespace {

enum class ImageSet { Hot, Normal, Disabled };

// The images of a strip after the filters of one image set.
std::vector<QPixmap> FilteredImages(const QImage& strip, ColorRef mask, int cx, int cy, ImageSet set)
{
    // The filters leave pixels of the mask colour alone, so the same mask still finds the
    // background when the filtered strip is cut. If a filter run fails, the bitmap still holds the
    // original strip and the images come out as in the hot set.
    if (set == ImageSet::Hot)
        return CutMaskedImages(strip, mask, cx, cy);
    CProcessedBitmap bitmap(0xFFFFFF);
    bitmap.Attach(strip);
    if (!bitmap.IsNull()) {
        if (set == ImageSet::Disabled)
            bitmap.MakeDisabledImage(mask);
        else
            bitmap.MakeNormalImage(mask);
    }
    return CutMaskedImages(bitmap.Image(), mask, cx, cy);
}

// An image of an icon, and for each screen above 100 % the image with its
// pixels repeated the screen's scale rounded up (at most 4) times: whole
// scales show it sharp, and the icon blends it down to scales between.
void AddImage(QIcon& icon, const QPixmap& image, QIcon::Mode mode)
{
    icon.addPixmap(image, mode);
    std::set<int> scales;
    // The set keeps screens of equal scale from adding the same image twice. At 1.25 or 1.5 the
    // rounded scale is 2, so a 30 by 30 image is added as 60 by 60 pixels marked with ratio 2,
    // which still counts as 30 by 30 in layout units.
    for (const QScreen* screen : QGuiApplication::screens())
        scales.insert(std::clamp(static_cast<int>(std::ceil(screen->devicePixelRatio())), 1, 4));
    for (const int scale : scales) {
        if (scale < 2)
            continue;
        QPixmap scaled = image.scaled(image.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        scaled.setDevicePixelRatio(scale);
        icon.addPixmap(scaled, mode);
    }
}

// A toolbar button shows its hover frame only while the mouse is over it.
// Qt loses the widget under the mouse when a menu item runs a modal dialog:
// once the dialog has closed it counts the menu as that widget, so a button
// that the pointer was over when the dialog closed never gets its leave.
// The next enter or leave anywhere takes the hover from such a button.
class HoverGuard : public QObject {
public:
    static void Install()
    {
        static QPointer<HoverGuard> guard;
        if (guard == nullptr && qApp != nullptr) {
            guard = new HoverGuard(qApp);
            qApp->installEventFilter(guard);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Enter && type != QEvent::Leave)
            return false;
        // Events of the remembered button itself are left to Qt; an event at another object is the
        // occasion to look whether the button is still under the pointer. Each path returns false,
        // so the filter only observes.
        if (hovered_ != nullptr && watched != hovered_)
            DropIfLeft();
        if (type == QEvent::Enter)
            if (QToolButton* b = ToolbarButton(watched))
                hovered_ = b;
        return false;
    }

private:
    using QObject::QObject;

    static QToolButton* ToolbarButton(QObject* o)
    {
        auto* b = qobject_cast<QToolButton*>(o);
        for (QWidget* w = b; w != nullptr; w = w->parentWidget())
            if (dynamic_cast<CColorToolBar*>(w) != nullptr)
                return b;
        return nullptr;
    }

    void DropIfLeft()
    {
        QToolButton* b = hovered_;
        if (!b->underMouse()) {
            hovered_ = nullptr;
            return;
        }
        const QPoint at = b->mapFromGlobal(QCursor::pos());
        if (b->rect().contains(at))
            return;
        // The button is forgotten and its under-mouse flag cleared before the events go out, so
        // code that runs while handling them already sees the button as left.
        hovered_ = nullptr;
        b->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(b, &leave);
        if (b->testAttribute(Qt::WA_Hover)) {
            QHoverEvent hoverLeave(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), at);
            QCoreApplication::sendEvent(b, &hoverLeave);
        }
    }

    QPointer<QToolButton> hovered_;
};

}  // namespace

std::map<int, QIcon> MenuImages()
{
    // The table for this strip has no separators, so a position in the table is also the position
    // in the image list. A strip shorter than the table ends the loop early, and the commands
    // beyond it get no icon.
    constexpr int kMenuImages = 128;
    constexpr ColorRef kMask = 0xFF00FF;
    const QImage strip = LoadToolbarBitmap(kMenuImages);
    const std::vector<QPixmap> images = FilteredImages(strip, kMask, 16, 16, ImageSet::Hot);
    const std::vector<QPixmap> disabled = FilteredImages(strip, kMask, 16, 16, ImageSet::Disabled);
    std::map<int, QIcon> icons;
    const std::vector<int>& commands = ToolbarButtons(kMenuImages);
    for (std::size_t i = 0; i < commands.size() && i < images.size(); ++i) {
        QIcon icon;
        AddImage(icon, images[i], QIcon::Normal);
        if (i < disabled.size())
            AddImage(icon, disabled[i], QIcon::Disabled);
        icons.emplace(commands[i], icon);
    }
    return icons;
}

// ---- CColorToolBar

CColorToolBar::CColorToolBar(int resourceId, QWidget* parent, Sender send) : QToolBar(parent), send_(std::move(send))
{
    HoverGuard::Install();
    setObjectName(QStringLiteral("id%1").arg(resourceId));
    setIconSize(QSize(30, 30));
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}

bool CColorToolBar::LoadToolBar(int resourceId)
{
    const std::vector<int>& buttons = ToolbarButtons(resourceId);
    if (buttons.empty())
        return false;
    DiscardGrid();
    for (QAction* a : buttons_)
        if (a != nullptr)
            removeAction(a);
    clear();
    buttons_.clear();
    commands_.clear();
    checkGroup_.clear();
    for (int command : buttons) {
        const int index = static_cast<int>(buttons_.size());
        commands_.push_back(command);
        checkGroup_.push_back(false);
        if (command == 0) {
            addSeparator();
            buttons_.push_back(nullptr);
            continue;
        }
        QAction* a = addAction(QString());
        a->setData(command);
        // The connection carries the index, not the command, so that SetCommand can later put
        // another tool on the same button and a click sends the new command without a new
        // connection.
        QObject::connect(a, &QAction::triggered, this, [this, index] { OnTriggered(index); });
        buttons_.push_back(a);
    }
    RefreshTooltips();
    return true;
}

void CColorToolBar::LoadColorBitmap(int resourceId, ColorRef mask, int cx, int cy)
{
    // Needs the buttons from LoadToolBar, since icons are applied to the ones that exist now. The
    // image sets are cut anew, so marks drawn on flyout buttons are lost. The sizes and the mask
    // are kept because the grid cells and the group menus use them later.
    m_cxImage = cx;
    m_cyImage = cy;
    m_crMask = mask;
    setIconSize(QSize(cx, cy));
    const QImage strip = LoadToolbarBitmap(resourceId);
    hot_ = FilteredImages(strip, mask, cx, cy, ImageSet::Hot);
    disabled_ = FilteredImages(strip, mask, cx, cy, ImageSet::Disabled);
    normal_ = FilteredImages(strip, mask, cx, cy, ImageSet::Normal);
    for (int i = 0; i < ButtonCount(); ++i)
        ApplyIcon(i);
}

QAction* CColorToolBar::Button(int index) const
{
    return index >= 0 && index < ButtonCount() ? buttons_[std::size_t(index)] : nullptr;
}

int CColorToolBar::CommandOf(int index) const
{
    return index >= 0 && index < ButtonCount() ? commands_[std::size_t(index)] : 0;
}

int CColorToolBar::IndexOf(int command) const
{
    if (command == 0)
        return -1;
    for (int i = 0; i < ButtonCount(); ++i)
        if (commands_[std::size_t(i)] == command)
            return i;
    return -1;
}

QToolButton* CColorToolBar::ButtonWidget(int index) const
{
    // In a rows layout the actions are no longer on the bar itself, so widgetForAction would find
    // nothing; the grid's own buttons are returned instead, null for a separator.
    if (!gridButtons_.empty())
        return index >= 0 && index < static_cast<int>(gridButtons_.size()) ? gridButtons_[std::size_t(index)] : nullptr;
    QAction* a = Button(index);
    return a == nullptr ? nullptr : qobject_cast<QToolButton*>(widgetForAction(a));
}

namespace {

// The buttons of a rows layout. A dock shorter than the rows gets them in
// bands side by side (the rows run on at the top of the next band), so no
// button falls off its end; its wish is the arrangement of the last height.
// While a bar of the main window is dragged, the main window shows where it
// would dock by squeezing the docked bars there, as far as their minimum
// height: a docked bar keeps its bands then (laid out in bands for that, it
// would be wider than the screen, and the main window with it), and is
// arranged again for its dock once the bar is dropped.
class RowsWidget : public QWidget {
public:
    explicit RowsWidget(CColorToolBar* bar) : QWidget(bar), bar_(bar) {}
    QSize sizeHint() const override { return arranged; }
    QSize minimumSizeHint() const override { return {arranged.width(), 1}; }
    QSize arranged;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        if (!bar_->isFloating() && CToolBarEx::DragRunsIn(bar_->parentWidget()))
            return;
        bar_->ArrangeRows(height());
    }

private:
    CColorToolBar* bar_;
};

// The cells of a rows layout `columns` wide; row -1 marks a separator's row.
int LayRows(const std::vector<int>& commands, int columns, std::vector<QPoint>* cells)
{
    // Cells come out in the order of the commands, so both lists share an index; a separator gets
    // x -1 and a row to itself. For two columns and the commands a, b, c, 0, d: a and b fill row
    // 0, c is alone in row 1, the separator takes row 2 and d row 3, which makes 4 rows. Only a
    // started row is closed before a separator, so a full one leaves no empty row behind.
    int row = 0, column = 0;
    for (int command : commands) {
        if (command == 0) {
            if (column > 0)
                ++row;
            if (cells != nullptr)
                cells->emplace_back(-1, row);
            ++row;
            column = 0;
            continue;
        }
        if (cells != nullptr)
            cells->emplace_back(column, row);
        if (++column == columns) {
            column = 0;
            ++row;
        }
    }
    return column > 0 ? row + 1 : row;
}

}  // namespace

void CColorToolBar::DiscardGrid()
{
    // Deleting the grid deletes its buttons and lines too, so the lists that point to them must be
    // emptied with it. The actions belong to the bar and survive.
    delete grid_;
    grid_ = nullptr;
    gridButtons_.clear();
    gridCells_.clear();
    rowSeparator_.clear();
    rowLines_.clear();
    bandGaps_.clear();  // children of the grid
    gridColumns_ = 0;
    bands_ = 0;
}

int CColorToolBar::SetRows(int rows, bool larger)
{
    int buttons = 0;
    for (int command : commands_)
        buttons += command != 0 ? 1 : 0;
    if (buttons == 0 || rows <= 0)
        return 0;
    // The row count falls as the width grows.
    int columns = 0;
    for (int c = 1; c <= buttons && columns == 0; ++c)
        if (LayRows(commands_, c, nullptr) == rows)
            columns = c;
    // No width gives the exact count. With five buttons and no separators, 1 to 5 columns give 5,
    // 3, 2, 2 and 1 rows; asking for 4 rows yields one column (5 rows) when larger is set and two
    // columns (3 rows) when it is not.
    if (columns == 0) {
        columns = larger ? 1 : buttons;
        for (int c = 1; c <= buttons; ++c) {
            const int r = LayRows(commands_, c, nullptr);
            if (larger && r > rows)
                columns = c;
            if (!larger && r < rows) {
                columns = c;
                break;
            }
        }
    }
    // The actions leave the bar but are not deleted: buttons_ still points to them, and the grid
    // buttons below take them as their default action, so icons, states and clicks keep coming
    // from the same objects.
    DiscardGrid();
    for (QAction* a : actions())
        removeAction(a);
    std::vector<QPoint> cells;
    const int made = LayRows(commands_, columns, &cells);

    auto* grid = new RowsWidget(this);
    grid_ = grid;
    grid_->setObjectName(QStringLiteral("rows"));
    rowSeparator_.assign(std::size_t(made), false);
    rowLines_.assign(std::size_t(made), nullptr);
    gridButtons_.assign(buttons_.size(), nullptr);
    gridCells_.assign(buttons_.size(), QPoint(-1, -1));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int row = cells[i].y();
        if (cells[i].x() < 0) {
            auto* line = new QFrame(grid_);
            line->setFrameShape(QFrame::HLine);
            line->setFrameShadow(QFrame::Sunken);
            rowSeparator_[std::size_t(row)] = true;
            rowLines_[std::size_t(row)] = line;
            continue;
        }
        auto* b = new QToolButton(grid_);
        b->setDefaultAction(buttons_[i]);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setIconSize(QSize(m_cxImage, m_cyImage));
        gridButtons_[i] = b;
        // The axes are swapped here: gridCells_ keeps the row in x and the column in y, the other
        // way round from the points LayRows delivers. Separators keep (-1, -1).
        gridCells_[i] = QPoint(row, cells[i].x());
    }
    gridColumns_ = columns;
    // It takes the whole length of the dock, so the bands use all of it.
    grid->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    ArrangeRows(0);
    grid->resize(grid->arranged);
    addWidget(grid);
    return made;
}

QSize CColorToolBar::GridCellSize() const { return {m_cxImage + 7, m_cyImage + 6}; }

int CColorToolBar::RowHeight(int row) const
{
    return rowSeparator_[std::size_t(row)] ? kSeparatorRow : GridCellSize().height();
}

std::vector<int> CColorToolBar::BandStarts(int height) const
{
    // Fills each band from the top for as long as rows fit. Take three button rows 36 high, a
    // separator assumed to be 8 high and two more button rows, in a height of 160. Rows 0 to 4 use
    // 152 and row 5 doesn't fit; the separator began at 108, which is past half, so the band ends
    // there. The next one skips the separator, and the starts are 0 and 4.
    const int rows = static_cast<int>(rowSeparator_.size());
    std::vector<int> starts;
    int row = 0;
    while (row < rows) {
        while (row < rows && rowSeparator_[std::size_t(row)] && !starts.empty())
            ++row;  // a band does not open with a separator
        if (row == rows)
            break;
        starts.push_back(row);
        int used = 0, end = row, lastSeparator = -1, usedAtSeparator = 0;
        // The first row of a band is taken even if it is higher than the band. Otherwise a very
        // low dock would leave row unchanged and the outer loop would not end.
        while (end < rows && (end == row || used + RowHeight(end) <= height)) {
            if (rowSeparator_[std::size_t(end)] && end > row) {
                lastSeparator = end;
                usedAtSeparator = used;
            }
            used += RowHeight(end);
            ++end;
        }
        // Keep a group whole in the next band when the band is half full
        // by then; a group taller than the band is split between rows.
        if (end < rows && lastSeparator > 0 && usedAtSeparator * 2 >= height)
            end = lastSeparator;
        row = end;
    }
    return starts;
}

void CColorToolBar::ArrangeRows(int height)
{
    auto* grid = static_cast<RowsWidget*>(grid_);
    if (grid == nullptr || rowSeparator_.empty())
        return;
    const QSize cell = GridCellSize();
    int whole = 0;
    for (int r = 0; r < static_cast<int>(rowSeparator_.size()); ++r)
        whole += RowHeight(r);
    // Floating or not yet placed: one band, as high as the screen allows.
    if (height <= 0 || isFloating() || qobject_cast<QMainWindow*>(parentWidget()) == nullptr) {
        // The limit can still be lower than the rows, and BandStarts then splits them. Rows of 700
        // on a screen with 600 available get a height of 520.
        height = whole;
        if (const QScreen* s = screen())
            height = std::min(whole, std::max(cell.height(), s->availableGeometry().height() - 80));
    }
    const std::vector<int> starts = BandStarts(height);
    const int bandWidth = gridColumns_ * cell.width();
    const int rows = static_cast<int>(rowSeparator_.size());
    std::vector<int> top(std::size_t(rows), 0), left(std::size_t(rows), 0);
    std::vector<bool> shown(std::size_t(rows), true);
    int tallest = 0;
    for (std::size_t b = 0; b < starts.size(); ++b) {
        const int first = starts[b];
        const int last = b + 1 < starts.size() ? starts[b + 1] : rows;
        int y = 0;
        for (int r = first; r < last; ++r) {
            top[std::size_t(r)] = y;
            left[std::size_t(r)] = static_cast<int>(b) * (bandWidth + kBandGap);
            y += RowHeight(r);
        }
        // A separator closing a band: the gap to the next band stands for it.
        for (int r = last - 1; r > first && rowSeparator_[std::size_t(r)]; --r) {
            shown[std::size_t(r)] = false;
            y -= RowHeight(r);
        }
        if (b > 0)  // separators skipped at the top of this band
            for (int r = starts[b] - 1; r >= 0 && rowSeparator_[std::size_t(r)]; --r)
                shown[std::size_t(r)] = false;
        tallest = std::max(tallest, y);
    }
    for (int r = 0; r < rows; ++r)
        if (QFrame* line = rowLines_[std::size_t(r)]) {
            line->setGeometry(left[std::size_t(r)] + 2, top[std::size_t(r)] + kSeparatorRow / 2 - 1, bandWidth - 4, 2);
            line->setVisible(shown[std::size_t(r)]);
        }
    for (std::size_t i = 0; i < gridButtons_.size(); ++i)
        if (QToolButton* b = gridButtons_[i]) {
            const int row = gridCells_[i].x();
            b->setGeometry(QRect(QPoint(left[std::size_t(row)] + gridCells_[i].y() * cell.width(), top[std::size_t(row)]), cell));
        }
    // The number of gaps follows the number of bands, so the lines are made afresh each time.
    // Children added to a widget that is already visible stay hidden until shown, hence the
    // explicit show below.
    for (QFrame* gap : bandGaps_)
        delete gap;
    bandGaps_.clear();
    for (std::size_t b = 1; b < starts.size(); ++b) {
        auto* gap = new QFrame(grid);
        gap->setFrameShape(QFrame::VLine);
        gap->setFrameShadow(QFrame::Sunken);
        gap->setGeometry(static_cast<int>(b) * (bandWidth + kBandGap) - kBandGap / 2 - 1, 2, 2, tallest - 4);
        gap->show();
        bandGaps_.push_back(gap);
    }
    bands_ = static_cast<int>(starts.size());
    const QSize wish(bands_ * bandWidth + (bands_ - 1) * kBandGap, tallest);
    // The wish is stored before the width limits change. Changing them can resize the grid, whose
    // resizeEvent comes back to this method; a nested run for the same height then finds an equal
    // wish and leaves the limits alone.
    if (wish != grid->arranged) {
        grid->arranged = wish;
        grid->setMinimumWidth(wish.width());
        grid->setMaximumWidth(wish.width());
        grid->updateGeometry();
    }
}

void CColorToolBar::RearrangeRows()
{
    if (grid_ != nullptr)
        ArrangeRows(grid_->height());
}

QPoint CColorToolBar::GridCell(int index) const
{
    return index >= 0 && index < static_cast<int>(gridCells_.size()) ? gridCells_[std::size_t(index)] : QPoint(-1, -1);
}

int CColorToolBar::ImageIndexOf(int buttonIndex) const
{
    if (Button(buttonIndex) == nullptr)
        return -1;
    // Separators have no image, so only the buttons before this one are counted. In table 132 the
    // button at index 5 follows one separator and has image 4.
    int image = 0;
    for (int i = 0; i < buttonIndex; ++i)
        if (commands_[std::size_t(i)] != 0)
            ++image;
    return image;
}

void CColorToolBar::SetCheckGroup(int command, bool on)
{
    const int i = IndexOf(command);
    if (i < 0)
        return;
    checkGroup_[std::size_t(i)] = on;
    // Leaving the group doesn't take back the checkable state, since CheckButton or UpdateStates
    // may have set it for another reason.
    buttons_[std::size_t(i)]->setCheckable(on || buttons_[std::size_t(i)]->isCheckable());
}

bool CColorToolBar::IsCheckGroup(int index) const
{
    return index >= 0 && index < ButtonCount() && checkGroup_[std::size_t(index)];
}

bool CColorToolBar::CheckButton(int command, bool check)
{
    const int i = IndexOf(command);
    if (i < 0)
        return false;
    QAction* a = buttons_[std::size_t(i)];
    a->setCheckable(true);
    a->setChecked(check);
    // Checking a button of a check group releases the others of its run.
    if (check && checkGroup_[std::size_t(i)]) {
        // A run is a chain of neighbouring buttons with the group flag; a separator or an
        // ungrouped button ends it, because its flag is false. With flags at 3, 4 and 5, checking
        // 4 releases 3 and 5. setChecked doesn't emit triggered, so no command is sent here.
        for (int j = i - 1; j >= 0 && checkGroup_[std::size_t(j)]; --j)
            buttons_[std::size_t(j)]->setChecked(false);
        for (int j = i + 1; j < ButtonCount() && checkGroup_[std::size_t(j)]; ++j)
            buttons_[std::size_t(j)]->setChecked(false);
    }
    return true;
}

bool CColorToolBar::IsChecked(int command) const
{
    QAction* a = Button(IndexOf(command));
    return a != nullptr && a->isChecked();
}

void CColorToolBar::SetCommand(int index, int command)
{
    if (Button(index) == nullptr)
        return;
    commands_[std::size_t(index)] = command;
    buttons_[std::size_t(index)]->setData(command);
    QString tip;
    buttons_[std::size_t(index)]->setToolTip(GetToolTipText(command, &tip) ? tip : QString());
}

void CColorToolBar::SetImages(int image, const QPixmap& normal, const QPixmap& hot, const QPixmap& disabled)
{
    // normal_ and hot_ are cut from strips of one size and so have the same length, which lets one
    // check cover both. The icon doesn't follow by itself: ApplyIcon has to be called afterwards,
    // as MarkFlyoutButton does.
    if (image < 0 || image >= static_cast<int>(hot_.size()))
        return;
    normal_[std::size_t(image)] = normal;
    hot_[std::size_t(image)] = hot;
    if (image < static_cast<int>(disabled_.size()))
        disabled_[std::size_t(image)] = disabled;
}

void CColorToolBar::SetNormalAndHot(int image, const QPixmap& normal, const QPixmap& hot)
{
    SetImages(image, normal, hot, DisabledImage(image));
}

QIcon CColorToolBar::IconOfImage(int image) const
{
    QIcon icon;
    if (image < 0 || image >= static_cast<int>(hot_.size()))
        return icon;
    // Qt uses the Active mode under the pointer, so the unfiltered image appears on hover and the
    // slightly lighter one otherwise.
    AddImage(icon, NormalImage(image), QIcon::Normal);
    AddImage(icon, HotImage(image), QIcon::Active);
    AddImage(icon, DisabledImage(image), QIcon::Disabled);
    return icon;
}

void CColorToolBar::ApplyIcon(int buttonIndex)
{
    if (QAction* a = Button(buttonIndex))
        a->setIcon(IconOfImage(ImageIndexOf(buttonIndex)));
}

void CColorToolBar::RefreshTooltips()
{
    for (int i = 0; i < ButtonCount(); ++i)
        if (QAction* a = buttons_[std::size_t(i)]) {
            QString tip;
            a->setText(GetToolTipText(commands_[std::size_t(i)], &tip) ? tip : QString());
            a->setToolTip(a->text());
        }
}

void CColorToolBar::UpdateStates(const std::function<void(int, bool&, int&)>& state)
{
    for (int i = 0; i < ButtonCount(); ++i) {
        QAction* a = buttons_[std::size_t(i)];
        if (a == nullptr)
            continue;
        // The callback may change these defaults: a button is enabled unless told otherwise, and
        // -1 leaves the check mark untouched, while 0 clears it and a positive value sets it.
        // Groups aren't enforced here, so the callback has to answer consistently for the buttons
        // of a run.
        bool enabled = true;
        int checked = -1;
        state(commands_[std::size_t(i)], enabled, checked);
        a->setEnabled(enabled);
        if (checked >= 0) {
            a->setCheckable(true);
            a->setChecked(checked > 0);
        }
    }
}

void CColorToolBar::OnTriggered(int index)
{
    QAction* a = Button(index);
    if (a == nullptr)
        return;
    // Qt has already flipped a checkable action by the time it reports the trigger. A group member
    // is therefore checked again, so a click on the active tool can't release it, and any other
    // checkable button is flipped back. The command goes out last, when the marks are settled.
    if (checkGroup_[std::size_t(index)])
        CheckButton(commands_[std::size_t(index)], true);
    else if (a->isCheckable())
        a->setChecked(!a->isChecked());  // the state comes from the command's update
    Send(commands_[std::size_t(index)]);
}

// ---- CToolBarEx

namespace {

// The group menus show their icons at the toolbar's image size.
class MenuIconStyle : public QProxyStyle {
public:
    explicit MenuIconStyle(int size) : size_(size) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        return metric == PM_SmallIconSize ? size_ : QProxyStyle::pixelMetric(metric, option, widget);
    }

private:
    int size_;
};

QStyle* MenuIcons(int size)
{
    // setStyle doesn't take ownership, so the application owns the styles and the menus share one
    // per size. When the application object goes, the pointers turn null and the next call makes a
    // new style.
    static std::map<int, QPointer<MenuIconStyle>> styles;
    QPointer<MenuIconStyle>& style = styles[size];
    if (style == nullptr) {
        style = new MenuIconStyle(size);
        style->setParent(qApp);
    }
    return style;
}

// The gripper of a bar, docked or floating: two raised bars instead of the
// style's own.
class GripperStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element != PE_IndicatorToolBarHandle) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        if (qobject_cast<const QToolBar*>(widget) != nullptr)
            CToolBarEx::DrawGripper(*painter, option->rect, (option->state & State_Horizontal) != 0, option->palette);
    }
};

QStyle* Gripper()
{
    static QPointer<GripperStyle> style;
    if (style == nullptr) {
        style = new GripperStyle;
        style->setParent(qApp);
    }
    return style;
}

}  // namespace

void CToolBarEx::DrawGripper(QPainter& p, const QRect& r, bool horizontal, const QPalette& palette)
{
    const QColor light = palette.color(QPalette::Light);
    const QColor shadow = palette.color(QPalette::Dark);
    // One raised bar: highlight at the top and left, shadow at the bottom and right.
    const auto raised = [&](QRect bar) {
        p.fillRect(QRect(bar.left(), bar.top(), bar.width(), 1), light);
        p.fillRect(QRect(bar.left(), bar.top(), 1, bar.height()), light);
        p.fillRect(QRect(bar.left(), bar.bottom(), bar.width(), 1), shadow);
        p.fillRect(QRect(bar.right(), bar.top(), 1, bar.height()), shadow);
    };
    if (horizontal) {
        // Two bars of 3 with a gap of 1 need 7 pixels, centred in the rectangle. In a width of 11
        // they cover columns 2 to 4 and 6 to 8; a rectangle narrower than 7 has them start at its
        // edge.
        const int x = r.left() + std::max(0, (r.width() - 7) / 2);
        for (int i = 0; i < 2; ++i)
            raised(QRect(x + 4 * i, r.top() + 1, 3, std::max(1, r.height() - 2)));
    } else {
        const int y = r.top() + std::max(0, (r.height() - 7) / 2);
        for (int i = 0; i < 2; ++i)
            raised(QRect(r.left() + 1, y + 4 * i, std::max(1, r.width() - 2), 3));
    }
}

QRect CToolBarEx::GripperRect() const
{
    QStyleOptionToolBar option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
}

CToolBarEx::CToolBarEx(int resourceId, QWidget* parent, Sender send) : CColorToolBar(resourceId, parent, std::move(send))
{
    setStyle(Gripper());
    holdTimer_.setSingleShot(true);
    holdTimer_.setInterval(200);
    QObject::connect(&holdTimer_, &QTimer::timeout, this, [this] { OnHoldTimer(); });
}

CToolBarEx::~CToolBarEx()
{
    if (menu_ != nullptr)
        delete menu_.data();
    DiscardHolder();
}

void CToolBarEx::DiscardHolder() { m_holder.reset(); }

bool CToolBarEx::MakeHolder(int group)
{
    // The holder is a toolbar used here as a store: it carries the commands and, after
    // LoadColorBitmap, the images of one group. At most one exists at a time, and a failed load
    // leaves none.
    DiscardHolder();
    auto holder = std::make_unique<CFlyoutToolBar>(window());
    if (!holder->LoadToolBar(group))
        return false;
    m_holder = std::move(holder);
    return true;
}

void CToolBarEx::AddFlyoutGroup(int button, int group, int textIndex)
{
    const int command = CommandOf(button);
    if (Button(button) == nullptr)
        return;
    // m_groupButtons and m_groupLabels are keyed by the command now on the button and must be
    // rewritten when the button changes its tool; m_groupIndexes is keyed by position and needs no
    // change. The group's own commands are read below from a short-lived holder.
    m_groupButtons.emplace_back(command, group);
    m_groupIndexes.emplace_back(button, group);
    if (textIndex >= 0)
        m_groupLabels.emplace_back(command, textIndex);
    if (!MakeHolder(group)) {
        DiscardHolder();
        return;
    }
    for (int i = 0; i < m_holder->ButtonCount(); ++i)
        m_groupTools.emplace_back(m_holder->CommandOf(i), group);
    DiscardHolder();
    // The mark is drawn into the images, so LoadColorBitmap must have run. The filter goes to the
    // button widgets that exist now, so SetRows has to come before this method too.
    MarkFlyoutButton(button);
    // Every press on the toolbar ends a dismissed menu's state.
    for (int i = 0; i < ButtonCount(); ++i)
        if (QToolButton* w = ButtonWidget(i))
            w->installEventFilter(this);
}

void CToolBarEx::mousePressEvent(QMouseEvent* event)
{
    m_groupMenuOpen = 0;
    CColorToolBar::mousePressEvent(event);
}

// A double click on the gripper of a floating bar docks it again when the
// button goes up, once the bar's own handling of the press has ended.
void CToolBarEx::mouseDoubleClickEvent(QMouseEvent* event)
{
    dockOnRelease_ = event->button() == Qt::LeftButton && isFloating() &&
                     GripperRect().contains(event->position().toPoint());
    CColorToolBar::mouseDoubleClickEvent(event);
}

// A left press on the gripper of a bar in a main window starts the bar's
// drag (the bar moves once the mouse does), which its release ends.
bool CToolBarEx::event(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // A fresh press cancels a docking that was still pending. The second press of a double
        // click arrives as its own event type and doesn't pass here, which keeps the flag set by
        // mouseDoubleClickEvent until the release.
        dockOnRelease_ = false;
        const auto* press = static_cast<QMouseEvent*>(event);
        dragged_ = press->button() == Qt::LeftButton && isMovable() &&
                   qobject_cast<QMainWindow*>(parentWidget()) != nullptr &&
                   GripperRect().contains(press->position().toPoint());
    }
    const bool handled = CColorToolBar::event(event);
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        dragged_) {
        // The base class has handled the release by now. The flag goes before DragEnded, so that
        // resizes caused there are laid out and not skipped by RowsWidget.
        dragged_ = false;
        DragEnded();
    }
    if (event->type() == QEvent::MouseButtonRelease && dockOnRelease_) {
        dockOnRelease_ = false;
        DockAgain();
    }
    return handled;
}

bool CToolBarEx::DragRunsIn(const QWidget* mainWindow)
{
    if (qobject_cast<const QMainWindow*>(mainWindow) == nullptr ||
        !QGuiApplication::mouseButtons().testFlag(Qt::LeftButton))
        return false;
    const QList<CToolBarEx*> bars = mainWindow->findChildren<CToolBarEx*>(Qt::FindDirectChildrenOnly);
    return std::any_of(bars.begin(), bars.end(), [](const CToolBarEx* bar) { return bar->dragged_; });
}

// Dropped, the bar is docked or floats: the docked bars' rows are arranged
// for the docks as they are now, and a floating bar lies inside the screen.
void CToolBarEx::DragEnded()
{
    if (QWidget* main = parentWidget())
        for (CColorToolBar* bar : main->findChildren<CColorToolBar*>(Qt::FindDirectChildrenOnly))
            bar->RearrangeRows();
    if (isFloating())
        FitIntoItsScreen(this);
}

// A floating bar is no larger than the available area of its screen; the
// buttons that do not fit go to its extension menu.
QSize CToolBarEx::sizeHint() const
{
    const QSize wish = CColorToolBar::sizeHint();
    const QScreen* on = isFloating() ? screen() : nullptr;
    return on != nullptr ? wish.boundedTo(on->availableGeometry().size()) : wish;
}

bool CToolBarEx::DockAgain()
{
    auto* main = qobject_cast<QMainWindow*>(parentWidget());
    if (main == nullptr || !isFloating())
        return false;
    // The area the bar floated from, which the main window keeps for it.
    Qt::ToolBarArea area = main->toolBarArea(this);
    // If the kept area is missing or not allowed, the first allowed side is taken in the order
    // top, left, right, bottom; a bar that allows none stays floating.
    if (area == Qt::NoToolBarArea || !isAreaAllowed(area)) {
        const Qt::ToolBarArea sides[] = {Qt::TopToolBarArea, Qt::LeftToolBarArea, Qt::RightToolBarArea,
                                         Qt::BottomToolBarArea};
        const auto side =
            std::find_if(std::begin(sides), std::end(sides), [this](Qt::ToolBarArea a) { return isAreaAllowed(a); });
        if (side == std::end(sides))
            return false;
        area = *side;
    }
    // isHidden tells the bar's own state, even while the main window isn't visible. It is read
    // before the move and put back after it, so a hidden bar stays hidden.
    const bool shown = !isHidden();
    main->addToolBar(area, this);
    setVisible(shown);
    return true;
}

void CToolBarEx::DrawFlyoutMark(QPixmap& image)
{
    if (image.isNull())
        return;
    const int w = image.width();
    const int h = image.height();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::black);
    const QPoint corners[3] = {QPoint(w - 5, h - 1), QPoint(w - 1, h - 1), QPoint(w - 1, h - 5)};
    p.drawPolygon(corners, 3);
}

void CToolBarEx::MarkFlyoutButton(int button)
{
    const int image = ImageIndexOf(button);
    if (image < 0)
        return;
    // These are copies, so the marks reach the bar only through SetNormalAndHot; the disabled
    // image gets no mark. Marking an image twice paints the same pixels again and changes nothing.
    QPixmap normal = NormalImage(image);
    QPixmap hot = HotImage(image);
    DrawFlyoutMark(normal);
    DrawFlyoutMark(hot);
    SetNormalAndHot(image, normal, hot);
    ApplyIcon(button);
}

bool CToolBarEx::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QToolButton*>(watched);
    if (w != nullptr && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The index is searched by widget, which works for the plain bar and for the grid alike. A
        // release that OnRelease claims ends here, and the button gets no click from it.
        int index = -1;
        for (int i = 0; i < ButtonCount(); ++i)
            if (ButtonWidget(i) == w)
                index = i;
        if (index >= 0) {
            if (event->type() == QEvent::MouseButtonPress)
                OnPress(index);
            else if (OnRelease(index))
                return true;
        }
    }
    return CColorToolBar::eventFilter(watched, event);
}

void CToolBarEx::OnPress(int index)
{
    m_groupMenuOpen = 0;
    menuThisPress_ = false;
    m_pressedButton = index;
    const int command = CommandOf(index);
    auto it = std::find_if(m_groupButtons.begin(), m_groupButtons.end(),
                           [command](const auto& e) { return e.first == command; });
    if (it == m_groupButtons.end())
        return;
    m_pressedGroup = it->second;
    auto lt = std::find_if(m_groupLabels.begin(), m_groupLabels.end(),
                           [command](const auto& e) { return e.first == command; });
    m_pressedLabels = lt == m_groupLabels.end() ? -1 : lt->second;
    holdTimer_.start();
}

// Answers true when the release is taken here and not by the button.
bool CToolBarEx::OnRelease(int index)
{
    // A release within the 200 ms stops the timer, and the press stays a plain click.
    holdTimer_.stop();
    // The menu opened by this press takes its release.
    if (menuThisPress_) {
        // The release is kept from the button, or it would count as a click and send the button's
        // own command after opening the menu.
        menuThisPress_ = false;
        if (QToolButton* w = ButtonWidget(index))
            w->setDown(false);
        return true;
    }
    // After a dismissed menu the click runs as usual, without the extra
    // command of a click on the checked tool.
    QAction* a = Button(index);
    if (m_holder == nullptr && a != nullptr && a->isChecked() && IsCheckGroup(index)) {
        // A click on the tool that is already active sends its command here. The button's click
        // that follows finds resentIndex_ set, and OnTriggered then only restores the check mark,
        // so the command goes out once.
        resentIndex_ = index;
        Send(CommandOf(index));
    }
    DiscardHolder();
    return false;
}

void CToolBarEx::OnTriggered(int index)
{
    if (resentIndex_ == index) {
        resentIndex_ = -1;
        CheckButton(CommandOf(index), true);
        return;
    }
    resentIndex_ = -1;
    CColorToolBar::OnTriggered(index);
}

void CToolBarEx::OnHoldTimer()
{
    DiscardHolder();
    holdTimer_.stop();
    m_groupMenuOpen = 1;
    if (!MakeHolder(m_pressedGroup)) {
        DiscardHolder();
        return;
    }
    m_holder->LoadColorBitmap(m_pressedGroup, m_crMask, m_cxImage, m_cyImage);
    QToolButton* button = ButtonWidget(m_pressedButton);
    if (button == nullptr)
        return;
    const QRect r(button->mapToGlobal(QPoint(0, 0)), button->size());
    QPoint at;
    bool rightAligned = false;
    auto* main = qobject_cast<QMainWindow*>(parentWidget());
    const Qt::ToolBarArea area = main != nullptr ? main->toolBarArea(this) : Qt::TopToolBarArea;
    // The menu opens below the button of a horizontal or floating bar and beside that of a
    // vertical one. In the right dock it opens leftwards: for a button covering x 1000 to 1036,
    // images 30 wide and a menu 60 wide, the position starts at 1007 and becomes 947 once the
    // items have given the menu its width.
    if (isFloating() || orientation() == Qt::Horizontal)
        at = r.bottomLeft() + QPoint(0, 1);
    else if (area == Qt::RightToolBarArea) {
        at = QPoint(r.right() + 1 - m_cxImage, r.top());
        rightAligned = true;
    } else
        at = r.topRight() + QPoint(1, 0);
    button->setDown(false);

    if (menu_ != nullptr)
        delete menu_.data();
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("GroupMenu"));
    menu->setStyle(MenuIcons(m_cxImage));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::vector<QString>* texts = labels_ && m_pressedLabels >= 0 ? labels_(m_pressedLabels) : nullptr;
    for (int i = 0; i < m_holder->ButtonCount(); ++i) {
        const int command = m_holder->CommandOf(i);
        const QString text = texts != nullptr && i < static_cast<int>(texts->size()) ? (*texts)[std::size_t(i)] : QString();
        QAction* item = menu->addAction(m_holder->IconOfImage(m_holder->ImageIndexOf(i)), text);
        item->setData(command);
        // Choosing an item just sends its command. The button takes on the tool when
        // SelectToolCommand or SwapFlyoutSelection is called for it.
        QObject::connect(item, &QAction::triggered, this, [this, command] { Send(command); });
    }
    if (rightAligned)
        at.rx() -= menu->sizeHint().width();
    menu_ = menu;
    // Set before popup, which returns at once, so the release of the same press finds the flag in
    // OnRelease.
    menuThisPress_ = true;
    menu->popup(at);
}

void CToolBarEx::SelectToolCommand(int command)
{
    // Sends no command; it brings the bar in line with a tool. A tool now on the bar is checked,
    // an unknown one is ignored, and one that hides in a group replaces the tool on that group's
    // button. If a button showing 5010 has group 185, command 5070 is taken from that group with
    // image 1.
    if (IndexOf(command) >= 0) {
        CheckButton(command, true);
        return;
    }
    auto tool = std::find_if(m_groupTools.begin(), m_groupTools.end(),
                             [command](const auto& e) { return e.first == command; });
    if (tool == m_groupTools.end())
        return;
    const int group = tool->second;
    auto idx = std::find_if(m_groupIndexes.begin(), m_groupIndexes.end(),
                            [group](const auto& e) { return e.second == group; });
    if (idx == m_groupIndexes.end() || !MakeHolder(group)) {
        DiscardHolder();
        return;
    }
    m_holder->LoadColorBitmap(group, m_crMask, m_cxImage, m_cyImage);
    m_pressedButton = idx->first;
    SwapFlyoutSelection(command);
}

void CToolBarEx::SwapFlyoutSelection(int command)
{
    m_groupMenuOpen = 0;
    m_chosenCommand = command;
    holdTimer_.stop();
    // Read before SetCommand changes it, because the group lists below are still keyed by this old
    // command.
    const int present = CommandOf(m_pressedButton);
    m_chosenIndex = m_holder != nullptr ? m_holder->IndexOf(command) : -1;
    if (m_chosenIndex >= 0 && Button(m_pressedButton) != nullptr) {
        const int source = m_holder->ImageIndexOf(m_chosenIndex);
        const int target = ImageIndexOf(m_pressedButton);
        // The order matters from here: the images come unmarked from the holder and get their
        // corner mark after the swap, and CheckButton looks the button up by the new command, so
        // SetCommand must have run.
        SetImages(target, m_holder->NormalImage(source), m_holder->HotImage(source), m_holder->DisabledImage(source));
        SetCommand(m_pressedButton, command);
        if (QAction* a = Button(m_pressedButton))
            a->setText(a->toolTip());
        MarkFlyoutButton(m_pressedButton);
        CheckButton(command, true);
        // From now on a press looks for the new command, so both lists take it over; without this,
        // holding the button would open no menu any more.
        for (auto& e : m_groupButtons)
            if (e.first == present)
                e.first = command;
        for (auto& e : m_groupLabels)
            if (e.first == present)
                e.first = command;
        update();
    }
    DiscardHolder();
}
