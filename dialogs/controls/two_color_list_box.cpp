/*
 * Shows text lines in a list view whose delegate picks each line's colour from its selection state
 * and its flag. Lines and flags sit in two parallel vectors in the model, and the widest line's
 * extent and the line height sit in the list, where the delegate reads them as the size of each
 * item. Adding or replacing lines, or changing the font, updates that extent, and a relayout then
 * adjusts the scroll range. A filling flag is raised around the list's own resets so that
 * linesSelected stays quiet.
 */
#include "dialogs/controls/two_color_list_box.h"

#include "dialogs/controls/colorref.h"
#include "dialogs/controls/focus_rect.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

namespace {
constexpr int kBorderWidth = 1;  // the system's thin border
}

int TwoColorLineModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(lines_.size());
}

QVariant TwoColorLineModel::data(const QModelIndex& index, int role) const
{
    // The row is checked against the lines alone, so the flag lookup below relies on both vectors
    // having equal length.
    if (!index.isValid() || index.row() >= int(lines_.size()))
        return {};
    if (role == Qt::DisplayRole)
        return lines_[std::size_t(index.row())];
    if (role == Qt::UserRole)
        return uint(flags_[std::size_t(index.row())]);
    return {};
}

int TwoColorLineModel::Append(const QString& text, std::uint32_t flag)
{
    const int row = int(lines_.size());
    // Views must hear of the new row before the vectors grow, and both vectors must have grown
    // before endInsertRows lets views read it.
    beginInsertRows(QModelIndex(), row, row);
    lines_.push_back(text);
    flags_.push_back(flag);
    endInsertRows();
    return row;
}

void TwoColorLineModel::Clear()
{
    if (lines_.empty())
        return;
    beginResetModel();
    lines_.clear();
    flags_.clear();
    endResetModel();
}

// Takes both vectors as they come, so the caller must pass one flag per line; SetLines pads or
// cuts the flags first.
void TwoColorLineModel::Replace(std::vector<QString> lines, std::vector<std::uint32_t> flags)
{
    beginResetModel();
    lines_ = std::move(lines);
    flags_ = std::move(flags);
    endResetModel();
}

// Paints one line as a filled rectangle plus text, reading the list's colours at paint time, so a
// colour set by the owner takes effect at the next repaint.
class TwoColorLineDelegate : public QStyledItemDelegate {
public:
    explicit TwoColorLineDelegate(CTwoColorListBox* list) : QStyledItemDelegate(list), list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const bool flagged = index.data(Qt::UserRole).toUInt() != 0;
        const COLORREF back = selected ? list_->m_crSelectedBack : list_->m_crBackground;
        // Selection wins over the flag: a selected line looks the same whether flagged or not.
        const COLORREF text = selected ? list_->m_crSelectedText
                                       : (flagged ? list_->m_crFlaggedText : list_->m_crPlainText);
        painter->fillRect(option.rect, ColorRefToQColor(back));
        painter->setPen(ColorRefToQColor(text));
        painter->setFont(list_->font());
        const QFontMetrics fm(list_->font());
        // This drawText overload takes the baseline, so the ascent is added to put the top of the
        // text at the top of the line.
        painter->drawText(option.rect.left(), option.rect.top() + fm.ascent(), index.data().toString());
        // Lines never show a focus rectangle.
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Each line reports the widest extent, which fits the uniform item sizes set on the view
        // and lets horizontal scrolling reach the end of the longest line.
        return QSize(list_->m_maxExtent, list_->lineHeight_);
    }

private:
    CTwoColorListBox* list_;
};

CTwoColorListBox::CTwoColorListBox(QWidget* parent) : QListView(parent), delegate_(new TwoColorLineDelegate(this))
{
    const QPalette pal = QApplication::palette();
    m_crSelectedBack = QColorToColorRef(pal.color(QPalette::Active, QPalette::Highlight));
    m_crSelectedText = QColorToColorRef(pal.color(QPalette::Active, QPalette::HighlightedText));
    setModel(&model_);
    setItemDelegate(delegate_);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fills the advance table and line height, which AddLine and the delegate need from the start.
    SetListFont(font());
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex&) { emit lineDoubleClicked(currentIndex().isValid() ? currentIndex().row() : -1); });
}

CTwoColorListBox::~CTwoColorListBox()
{
    // The view lets go of the model while it still exists, since members are destroyed before the
    // QListView base; filling_ keeps this from emitting linesSelected.
    filling_ = true;
    setModel(nullptr);
}

int CTwoColorListBox::AddLine(const QString& text, std::uint32_t flag)
{
    UpdateHorizontalExtent(text);
    return model_.Append(text, flag);
}

void CTwoColorListBox::Clear()
{
    filling_ = true;
    model_.Clear();
    filling_ = false;
    m_maxExtent = 0;
    ExtentChanged();
}

bool CTwoColorListBox::SetLines(std::vector<QString> lines, std::vector<std::uint32_t> flags)
{
    // Missing flags become 0 and surplus ones are dropped, keeping one flag per line.
    flags.resize(lines.size(), 0);
    if (lines == model_.Lines() && flags == model_.Flags()) {
        // The lines stay, but as after a refill no line is selected.
        filling_ = true;
        // Also clears the current index, so no caret line remains.
        selectionModel()->clear();
        filling_ = false;
        return false;
    }
    // Must come before the move below, which takes the lines away.
    m_maxExtent = WidestExtent(lines);
    filling_ = true;
    model_.Replace(std::move(lines), std::move(flags));
    filling_ = false;
    ExtentChanged();
    return true;
}

// Returns 0 for no lines. With bounds 200, 150 and 90, if the first line measures 160, the loop
// stops at 150 and the other two are never measured.
int CTwoColorListBox::WidestExtent(const std::vector<QString>& lines) const
{
    // Measured in the order of the quick estimates, until no line left can be
    // wider than the widest measured.
    std::vector<std::pair<int, int>> bounds;  // estimate, line
    bounds.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        bounds.emplace_back(WidthBound(lines[i]), int(i));
    std::sort(bounds.begin(), bounds.end(), std::greater<>());
    int widest = 0;
    const QFontMetrics fm(font());
    for (const auto& [bound, line] : bounds) {
        if (bound <= widest)
            break;
        widest = std::max(widest, fm.horizontalAdvance(lines[std::size_t(line)]) + 3 * kBorderWidth);
    }
    return widest;
}

void CTwoColorListBox::SetListFont(const QFont& font)
{
    // Must precede WidestExtent, which measures with font() and with the advance table rebuilt
    // below.
    setFont(font);
    const QFontMetrics fm(font);
    lineHeight_ = fm.height();
    advances_.assign(256, 0);
    for (int c = 32; c < 256; ++c)
        advances_[std::size_t(c)] = fm.horizontalAdvance(QChar(c));
    // The lines shown are as wide as the new font makes them.
    m_maxExtent = WidestExtent(model_.Lines());
    ExtentChanged();
}

QString CTwoColorListBox::LineText(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return model_.Lines()[std::size_t(index)];
}

std::uint32_t CTwoColorListBox::LineFlag(int index) const
{
    if (index < 0 || index >= Count())
        return 0;
    return model_.Flags()[std::size_t(index)];
}

std::vector<int> CTwoColorListBox::SelectedLines() const
{
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        rows.push_back(index.row());
    // The selection model gives indexes in no promised order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int CTwoColorListBox::WidthBound(const QString& text) const
{
    // The advance sum bounds the drawn width from above but for kerning and
    // rounding, which the margin covers; characters without a quick advance
    // give no bound.
    int estimate = 0;
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        if (u >= 256)
            return std::numeric_limits<int>::max();
        estimate += advances_[u];
    }
    // An advance sum of 192 gives 192 + 3 + 2 + 3 = 200.
    return estimate + estimate / 64 + 2 + 3 * kBorderWidth;
}

void CTwoColorListBox::UpdateHorizontalExtent(const QString& text)
{
    // Most short lines end here without a font measurement; the extent only grows in this method.
    if (WidthBound(text) <= m_maxExtent)
        return;
    const int width = QFontMetrics(font()).horizontalAdvance(text) + 3 * kBorderWidth;
    if (width > m_maxExtent) {
        m_maxExtent = width;
        ExtentChanged();
    }
}

void CTwoColorListBox::ExtentChanged()
{
    // Qt merges repeated requests into one layout when events are next processed, so adding many
    // lines in a row stays cheap.
    scheduleDelayedItemsLayout();
}

void CTwoColorListBox::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_contextMenu == nullptr)
        return;
    // popup returns at once, without waiting for a choice.
    m_contextMenu->popup(event->globalPos());
    event->accept();
}

void CTwoColorListBox::paintEvent(QPaintEvent* event)
{
    // The temporary painter ends with this statement, before the base class opens its own on the
    // same viewport.
    QPainter(viewport()).fillRect(viewport()->rect(), ColorRefToQColor(m_crBackground));
    QListView::paintEvent(event);
    // With no line to carry the focus, a rectangle where the first line would be shows it.
    if (Count() == 0 && hasFocus()) {
        QPainter painter(viewport());
        DrawFocusRect(painter, QRect(0, 0, viewport()->width(), lineHeight_), ColorRefToQColor(m_crBackground));
    }
}

void CTwoColorListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    // Selection changes made by code outside a refill are announced too, not just the user's.
    if (!filling_)
        emit linesSelected();
}
