/*
 * Mirrors the active construction in a list box. One walk, ForEachListed, decides which elements
 * get a line and in which order; filling the list, finding the element of a line and turning
 * selected lines into selected elements all use it, so they agree as long as the list was rebuilt
 * after the last change. m_showHidden steers that walk, and RebuildList sets the menu's check mark
 * from it. The remaining code delays a floating bar until the main window is exposed, fits it into
 * its screen and redraws the view when the bar moves or changes size.
 */
#include "dialogs/construction_list_bar.h"

#include "dialogs/controls/colorref.h"
#include "dialogs/dialog_texts.h"
#include "kernel/helpers.h"
#include "model/document.h"
#include "model/elements/calculation.h"
#include "model/elements/iteration.h"
#include "platform/win1252.h"
#include "view/app_state.h"
#include "view/window_fit.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QWindow>

namespace {

// The name must hold a value, as it is dereferenced unchecked; callers test it first.
QString CleanName(const std::optional<std::string>& name)
{
    std::string cleaned;
    TrimTrailingEquals(&cleaned, *name);
    return Win1252ToQString(cleaned);
}

}  // namespace

CConstructionListBar::CConstructionListBar(QWidget* parent) : QDockWidget(parent)
{
    setObjectName(QStringLiteral("ConstructionListBar"));
    setAllowedAreas(Qt::AllDockWidgetAreas);
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable | QDockWidget::DockWidgetClosable);
    m_listBox = new CTwoColorListBox(this);
    m_listBox->setObjectName(ControlName(kBarId));
    m_listBox->setFrameShape(QFrame::StyledPanel);
    m_listBox->m_crBackground = 0xFFFFFF;
    setWidget(m_listBox);

    menu_ = new QMenu(this);
    menu_->setObjectName(ControlName(147));
    viewHidden_ = menu_->addAction(QStringLiteral("View hidden elements"));
    viewHidden_->setObjectName(ControlName(kViewHidden));
    viewHidden_->setCheckable(true);
    menu_->addSeparator();
    copyList_ = menu_->addAction(QStringLiteral("Copy list to clipboard"));
    copyList_->setObjectName(ControlName(kCopyList));
    connect(viewHidden_, &QAction::triggered, this, [this] { OnViewHiddenElements(); });
    connect(copyList_, &QAction::triggered, this, [this] { OnCopyListToClipboard(); });
    m_listBox->SetContextMenu(menu_);

    connect(m_listBox, &CTwoColorListBox::lineDoubleClicked, this, [this](int line) { OnListDoubleClick(line); });
    connect(m_listBox, &CTwoColorListBox::linesSelected, this, [this] { OnListSelectionChange(); });
    resize(250, 100);
}

CConstructionListBar::~CConstructionListBar()
{
    // The list box is a child and outlives this destructor body; cutting its signals here keeps a
    // late one from calling handlers of a bar that is already partly destroyed.
    m_listBox->disconnect(this);
}

void CConstructionListBar::ApplyLanguage()
{
    setWindowTitle(DialogText(60000));
    viewHidden_->setText(DialogText(60020));
    copyList_->setText(DialogText(60025));
}

void CConstructionListBar::ApplyAppearance(const ListAppearance& a)
{
    m_listBox->m_crBackground = a.background;
    // Lines are flagged 1 for shown elements and 0 for hidden ones, so the flagged colour is that
    // of shown elements and the plain colour that of hidden ones.
    m_listBox->m_crFlaggedText = a.textColour;
    m_listBox->m_crPlainText = a.hiddenColour;
    QPalette pal = m_listBox->palette();
    pal.setColor(QPalette::Base, ColorRefToQColor(a.background));
    pal.setColor(QPalette::Text, ColorRefToQColor(a.textColour));
    m_listBox->setPalette(pal);
    m_listBox->SetListFont(LogFontToQFont(a.font));
    // Replaces the plain colour with the construction's own when one is active. On a hidden bar it
    // does nothing, and the next showing rebuilds the list.
    RebuildList();
    if (!isHidden())
        m_listBox->viewport()->repaint();
}

const QString& CConstructionListBar::Description(int code) const
{
    // Looks a code's text up once per rebuild, however many elements share the code. The returned
    // reference stays good while entries are added, but not past the clear in RebuildList.
    auto it = descriptions_.find(code);
    if (it == descriptions_.end())
        it = descriptions_.emplace(code, TheAppState()->ConstructionDescription(code)).first;
    return it->second;
}

template <class Visit>
void CConstructionListBar::ForEachListed(const CElementList* list, Visit visit) const
{
    int number = 0;
    for (CElement* e = list->head; e != nullptr; e = list->NextTopLevel(e, 0, 0)) {
        if (!e->defined || e->auxiliary)
            continue;
        ++number;
        if (e->shown || m_showHidden)
            if (!visit(number, e))
                return;
    }
}

void CConstructionListBar::RebuildList()
{
    if (isHidden())
        return;
    // Dropped on each rebuild, so that texts fetched before a language change do not linger.
    descriptions_.clear();
    std::vector<QString> lines;
    std::vector<std::uint32_t> flags;
    CConstructionDoc* doc = TheAppState()->ActiveConstruction;
    if (doc != nullptr && doc->elements != nullptr) {
        m_listBox->m_crPlainText = doc->hiddenColour;
        ForEachListed(doc->elements, [&](int number, CElement* e) {
            lines.push_back(FormatListLine(number, e));
            flags.push_back(e->shown ? 1 : 0);
            return true;
        });
    }
    // The same lines again are kept, with no line selected (a drag step changes none).
    if (!m_listBox->SetLines(std::move(lines), std::move(flags)))
        m_listBox->viewport()->update();
    {
        // Brings the check mark in line with m_showHidden, which may have been set directly,
        // without the action reporting a change.
        const QSignalBlocker block(viewHidden_);
        viewHidden_->setChecked(m_showHidden);
    }
}

// Builds one line from number, description, name and parents. Number 3 named C, with the parents A
// and an unnamed one, gives " 3. ", the description, then " C [ A,_ ]". The blank in front is part
// of the text and is stripped again when the list is copied.
QString CConstructionListBar::FormatListLine(int number, const CElement* e) const
{
    QString line;
    line.reserve(64);
    line += QLatin1Char(' ');
    line += QString::number(number);
    line += QLatin1String(". ");
    line += Description(e->code);
    if (e->name) {
        line += QLatin1Char(' ');
        line += CleanName(e->name);
    }
    // An element of code 11900 shows its depth, as in " [n=5]", in place of its parents.
    if (e->code != 11900) {
        for (int i = 0; i < e->parentCount; ++i) {
            line += i == 0 ? QLatin1String(" [ ") : QLatin1String(",");
            const CElement* parent = e->Parent(i);
            if (parent != nullptr && parent->name)
                line += CleanName(parent->name);
            else
                line += QLatin1Char('_');
        }
        if (e->parentCount > 0)
            line += QLatin1String(" ]");
    }
    if (e->code == 10555) {
        // The code alone vouches for the type here and in the branch below; both casts are
        // unchecked.
        const auto* calculation = static_cast<const CCalculation*>(e);
        line += QLatin1Char(' ');
        if (calculation->formula)
            line += Win1252ToQString(*calculation->formula);
    } else if (e->code == 11900) {
        line += QLatin1String(" [n=");
        line += QString::number(static_cast<const CIteration*>(e)->iterationDepth);
        line += QLatin1Char(']');
    }
    return line;
}

CElement* CConstructionListBar::ElementOfListLine(int line) const
{
    CConstructionDoc* doc = TheAppState()->ActiveConstruction;
    if (doc == nullptr || doc->elements == nullptr)
        return nullptr;
    // Counts the visited lines and ignores the element's number, since the two differ once a
    // hidden element is skipped.
    int count = 0;
    CElement* found = nullptr;
    ForEachListed(doc->elements, [&](int, CElement* e) {
        if (++count == line) {
            found = e;
            return false;
        }
        return true;
    });
    return found;
}

void CConstructionListBar::OnViewHiddenElements()
{
    // The flag is flipped here and the check mark follows it in RebuildList, not the other way
    // round.
    m_showHidden = !m_showHidden;
    RebuildList();
}

void CConstructionListBar::OnCopyListToClipboard()
{
    QString text;
    for (int i = 0; i < m_listBox->Count(); ++i) {
        QString line = m_listBox->LineText(i);
        int start = 0;
        while (start < line.size() && line[start].isSpace())
            ++start;
        text += QStringView(line).mid(start);
        text += QLatin1Char('\r');
    }
    QApplication::clipboard()->setText(text);
}

void CConstructionListBar::OnListDoubleClick(int line)
{
    CConstructionDoc* doc = TheAppState()->ActiveConstruction;
    if (doc == nullptr || line < 0)
        return;
    // The list box counts lines from 0, ElementOfListLine from 1.
    if (CElement* e = ElementOfListLine(line + 1))
        doc->EditElementProperties(e);
}

void CConstructionListBar::OnListSelectionChange()
{
    CConstructionDoc* doc = TheAppState()->ActiveConstruction;
    // Lines select elements only in tool mode 0; in another mode the construction's selection is
    // left alone.
    if (doc == nullptr || doc->elements == nullptr || TheAppState()->ToolMode != 0)
        return;
    doc->elements->SelectAll(0, 1);
    // One walk for every selected line.
    const std::vector<int> selected = m_listBox->SelectedLines();
    std::size_t next = 0;
    int count = 0;
    ForEachListed(doc->elements, [&](int, CElement* e) {
        if (next >= selected.size())
            return false;
        if (selected[next] == count) {
            e->selected = 1;
            ++next;
        }
        ++count;
        return true;
    });
    RedrawActiveView();
}

void CConstructionListBar::RedrawActiveView() const
{
    CConstructionDoc* doc = TheAppState()->ActiveConstruction;
    if (doc != nullptr && doc->view != nullptr)
        doc->view->Redraw();
}

// Mapped before the main window (the stored layout is restored before the
// main window shows), a floating bar would lie under it.
void CConstructionListBar::setVisible(bool visible)
{
    QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QWindow* mainWindow = main != nullptr ? main->windowHandle() : nullptr;
    // The bar waits only if it is to be shown, floats and its main window is not exposed yet.
    // Hiding it makes this false, which also cancels a showing still pending.
    showWithMain_ = visible && isFloating() && main != nullptr && !(mainWindow != nullptr && mainWindow->isExposed());
    if (!showWithMain_) {
        QDockWidget::setVisible(visible);
        return;
    }
    // The main window's own window is made when it first shows.
    main->installEventFilter(this);
    if (main->windowHandle() != nullptr)
        main->windowHandle()->installEventFilter(this);
}

bool CConstructionListBar::eventFilter(QObject* watched, QEvent* event)
{
    QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (main == nullptr || !showWithMain_)
        return QDockWidget::eventFilter(watched, event);
    if (watched == main && event->type() == QEvent::Show && main->windowHandle() != nullptr) {
        // The first Show event is the earliest point at which the native window is sure to exist,
        // and only that window receives Expose events.
        main->windowHandle()->installEventFilter(this);
    } else if (watched == main->windowHandle() && event->type() == QEvent::Expose && main->windowHandle()->isExposed()) {
        main->removeEventFilter(this);
        watched->removeEventFilter(this);
        // Shown beside the main window, it leaves the keyboard there.
        QMetaObject::invokeMethod(
            this, [this] {
                // The bar may have been hidden between the expose event and this call.
                if (!showWithMain_)
                    return;
                setAttribute(Qt::WA_ShowWithoutActivating);
                // The main window is exposed by now, so this call takes the direct path and clears
                // showWithMain_.
                setVisible(true);
                setAttribute(Qt::WA_ShowWithoutActivating, false);
            },
            Qt::QueuedConnection);
    }
    return QDockWidget::eventFilter(watched, event);
}

// A floating bar dragged by its title is fitted where it is dropped.
bool CConstructionListBar::event(QEvent* event)
{
    const bool handled = QDockWidget::event(event);
    if ((event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::NonClientAreaMouseButtonRelease) &&
        isFloating())
        FitIntoItsScreen(this);
    return handled;
}

void CConstructionListBar::showEvent(QShowEvent* event)
{
    QDockWidget::showEvent(event);
    // A spontaneous show comes from the window system, for instance after minimising; the list was
    // kept up to date meanwhile, as the bar did not count as hidden.
    if (event->spontaneous())
        return;
    // Floated or shown floating, not while the mouse drags it.
    if (isFloating() && !windowFlags().testFlag(Qt::X11BypassWindowManagerHint))
        FitIntoItsScreen(this);
    // Shown again, however: the lines follow the construction.
    RebuildList();
}

void CConstructionListBar::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    RedrawActiveView();
}

void CConstructionListBar::moveEvent(QMoveEvent* event)
{
    QDockWidget::moveEvent(event);
    RedrawActiveView();
}
