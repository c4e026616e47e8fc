// The construction-list bar: a dockable bar beside the view that shows the
// active construction as numbered lines, selects elements by lines, opens an
// element's editor on a double click and copies the list as text.
#pragma once

#include "dialogs/controls/two_color_list_box.h"
#include "kernel/types.h"
#include "platform/font_record.h"

#include <QDockWidget>
#include <QString>

#include <unordered_map>
#include <vector>

class CConstructionDoc;
class CElement;
class CElementList;
class QAction;
class QMenu;

// Colours and font of the list, from the settings.
struct ListAppearance {
    COLORREF background = 0xFFFFFF;  // LCBckCol
    LogFont font;                    // FontLC
    COLORREF textColour = 0x000000;  // FontLC's colour: shown elements
    COLORREF hiddenColour = 0x00BEBE;  // EOCol: hidden elements until a construction gives its own
};

class CConstructionListBar : public QDockWidget {
    Q_OBJECT
public:
    static constexpr int kBarId = 123;
    static constexpr int kViewHidden = 32811;
    static constexpr int kCopyList = 32812;

    explicit CConstructionListBar(QWidget* parent = nullptr);
    ~CConstructionListBar() override;

    void ApplyLanguage();
    void ApplyAppearance(const ListAppearance& appearance);
    // Refills the list from the active construction; nothing while the bar is hidden.
    void RebuildList();
    QString FormatListLine(int number, const CElement* e) const;
    // The element shown on the 1-based line, or null.
    CElement* ElementOfListLine(int line) const;

    void OnViewHiddenElements();
    void OnCopyListToClipboard();

    CTwoColorListBox* List() const { return m_listBox; }
    QMenu* ContextMenu() const { return menu_; }
    bool m_showHidden = false;

    // A floating bar shows only once its main window is on the screen, so
    // that the window manager stacks it above the main window it belongs to.
    void setVisible(bool visible) override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void OnListDoubleClick(int line);
    void OnListSelectionChange();
    void RedrawActiveView() const;
    const QString& Description(int code) const;
    // The walk that numbers the lines: calls visit(element) for every element
    // that has a line, in line order.
    template <class Visit>
    void ForEachListed(const CElementList* list, Visit visit) const;

    CTwoColorListBox* m_listBox;
    QMenu* menu_;
    QAction* viewHidden_;
    QAction* copyList_;
    QColor background_;
    bool showWithMain_ = false;  // shown, floating, once the main window is exposed
    mutable std::unordered_map<int, QString> descriptions_;  // of this rebuild
};
