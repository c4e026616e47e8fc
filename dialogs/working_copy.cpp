/*
 * Lets a dialog edit a copied element list while the saved one waits to be put back, and holds
 * helpers for typed numbers and dialog placement. The constructor makes the copy current; after
 * that either Commit hands it to the document or Restore deletes it. Both clear work_, which marks
 * the copy as closed and turns later calls into no-ops.
 */
#include "dialogs/working_copy.h"

#include "kernel/expression.h"
#include "kernel/helpers.h"
#include "model/document.h"
#include "model/element_list.h"
#include "platform/win1252.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

WorkingCopy::WorkingCopy(CConstructionDoc& doc) : doc_(doc), saved_(doc.elements)
{
    work_ = new CElementList;
    work_->CopyFrom(saved_, 0);
    doc_.InstallList(work_);
    Recompute();
}

WorkingCopy::~WorkingCopy()
{
    // Leaving the scope without a commit, by a cancel or an early return, undoes the edit.
    if (work_ != nullptr)
        Restore();
}

CElement* WorkingCopy::Counterpart(CElement* source)
{
    if (source == nullptr || work_ == nullptr)
        return nullptr;
    // The copy numbered the saved list; the copy stands at the same places.
    return work_->FindByIndex(source->index, 1);
}

void WorkingCopy::Recompute()
{
    if (work_ != nullptr)
        work_->RecomputeAll(doc_.angleMode, doc_.unitScale, 0, nullptr, nullptr);
}

void WorkingCopy::Commit()
{
    if (work_ == nullptr)
        return;
    CElementList* list = work_;
    // Cleared before the hand-over, so that the destructor neither restores the saved list nor
    // deletes the one the document now has.
    work_ = nullptr;
    doc_.ReplaceElementList(list, 1);
}

void WorkingCopy::Restore()
{
    if (work_ == nullptr)
        return;
    // The saved list is current again before the copy goes, so nothing
    // draws or picks from a deleted list.
    doc_.InstallList(saved_);
    doc_.UpdateViews();
    delete work_;
    work_ = nullptr;
}

QString NumberText(double x, int decimals, bool stripZeros)
{
    std::string s;
    FormatNumber(&s, x, decimals, stripZeros ? 1 : 0, 0);
    return QString::fromStdString(s);
}

bool EvaluateText(const QString& text, int angleMode, double* value)
{
    // The evaluator reads a decimal comma as well as a point.
    double v = 0.0;
    if (!EvaluateExpression(QStringToWin1252(text), &v, static_cast<AngleMode>(angleMode)) || !TypedNumberUsable(v))
        return false;
    *value = v;
    // Written only on success; after a failure the caller's value is unchanged.
    return true;
}

bool TypedNumberUsable(double v) { return std::isfinite(v) && std::fabs(v) <= kLargestTypedNumber; }

QWidget* ViewWidget(const CConstructionDoc& doc) { return dynamic_cast<QWidget*>(doc.view); }

void PlaceOverView(QDialog* dialog, const CConstructionDoc& doc, int dy)
{
    // The size must be final before the centring below uses it.
    dialog->adjustSize();
    QRect area;
    if (QWidget* view = ViewWidget(doc); view != nullptr && view->isVisible())
        area = QRect(view->mapToGlobal(QPoint(0, 0)), view->size());
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    QRect r = dialog->frameGeometry();
    r.moveCenter(area.center() + QPoint(0, dy));
    // Kept on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        // On a screen 1024 wide starting at 0, a dialog 300 wide gets a left edge of at most 723.
        // The inner maximum keeps the clamp's bounds in order when the dialog is wider than the
        // screen, which then starts at the left edge.
        r.moveLeft(std::clamp(r.left(), s.left(), std::max(s.left(), s.right() - r.width())));
        r.moveTop(std::clamp(r.top(), s.top(), std::max(s.top(), s.bottom() - r.height())));
    }
    dialog->move(r.topLeft());
}
