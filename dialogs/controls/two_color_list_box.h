// A list whose lines each carry a flag that picks one of two text colours.
// The lines live in a model of plain strings, so a list of many thousand lines
// costs no widget per line.
#pragma once

#include "kernel/types.h"

#include <QAbstractListModel>
#include <QListView>
#include <QString>

#include <cstdint>
#include <vector>

class QMenu;
class TwoColorLineDelegate;

class TwoColorLineModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const std::vector<QString>& Lines() const { return lines_; }
    const std::vector<std::uint32_t>& Flags() const { return flags_; }
    int Append(const QString& text, std::uint32_t flag);
    void Clear();
    void Replace(std::vector<QString> lines, std::vector<std::uint32_t> flags);

private:
    std::vector<QString> lines_;
    std::vector<std::uint32_t> flags_;  // one per line
};

class CTwoColorListBox : public QListView {
    Q_OBJECT
public:
    explicit CTwoColorListBox(QWidget* parent = nullptr);
    ~CTwoColorListBox() override;

    // Colours the owner may set directly; a repaint shows them.
    COLORREF m_crBackground = 0x000000;
    COLORREF m_crFlaggedText = 0xFF0000;
    COLORREF m_crPlainText = 0x808080;
    COLORREF m_crSelectedBack;
    COLORREF m_crSelectedText;

    // The menu shown on a right click (not owned); null shows none.
    void SetContextMenu(QMenu* menu) { m_contextMenu = menu; }
    QMenu* ContextMenu() const { return m_contextMenu; }

    // Appends a line; returns its index.
    int AddLine(const QString& text, std::uint32_t flag);
    // Removes every line and forgets the widest line.
    void Clear();
    // Replaces every line at once and leaves no line selected; lines equal to
    // the present ones are kept. Returns false when the lines stayed.
    bool SetLines(std::vector<QString> lines, std::vector<std::uint32_t> flags);
    // Gives the list its font; every line takes the height of "Wg" in it, and
    // the widest line is measured again.
    void SetListFont(const QFont& font);

    int Count() const { return model_.rowCount(); }
    QString LineText(int index) const;
    std::uint32_t LineFlag(int index) const;
    int MaxExtent() const { return m_maxExtent; }
    int LineHeight() const { return lineHeight_; }
    // Selected line indices, ascending.
    std::vector<int> SelectedLines() const;

signals:
    // A double click; the argument is the current (caret) line, -1 for none.
    void lineDoubleClicked(int index);
    // The user changed the selection of lines.
    void linesSelected();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;

private:
    friend class TwoColorLineDelegate;
    void UpdateHorizontalExtent(const QString& text);
    int WidthBound(const QString& text) const;
    // The extent of the widest of the lines in the list's font.
    int WidestExtent(const std::vector<QString>& lines) const;
    void ExtentChanged();

    TwoColorLineModel model_;
    TwoColorLineDelegate* delegate_;
    QMenu* m_contextMenu = nullptr;
    int m_maxExtent = 0;
    bool filling_ = false;  // lines are being replaced: no selection notice
    int lineHeight_ = 0;
    // Advance of each character below 256 in the list's font: a quick upper
    // estimate that spares measuring lines that cannot be the widest.
    std::vector<int> advances_;
};
