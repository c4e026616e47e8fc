// What the element editors share: the copy of the construction's list that a
// modal editor installs for its lifetime (the view shows it live), language
// texts, numbers as text and the placement over the construction's view.
#pragma once

#include "dialogs/dialog_texts.h"

#include "kernel/types.h"

#include <QString>

#include <string>

class CConstructionDoc;
class CElement;
class CElementList;
class QDialog;
class QWidget;

class WorkingCopy {
public:
    // Copies the current list, installs the copy and recomputes it.
    explicit WorkingCopy(CConstructionDoc& doc);
    // A copy neither committed nor restored is restored.
    ~WorkingCopy();
    WorkingCopy(const WorkingCopy&) = delete;
    WorkingCopy& operator=(const WorkingCopy&) = delete;

    // The copy's counterpart of an element of the saved list.
    CElement* Counterpart(CElement* source);
    // Recomputes the copy (all elements, the construction's angle mode and
    // unit scale).
    void Recompute();
    // Installs the copy for good: recomputed, one undo record.
    void Commit();
    // Puts the saved list back and deletes the copy.
    void Restore();
    bool Open() const { return work_ != nullptr; }

    CElementList* Saved() const { return saved_; }
    CElementList* Work() const { return work_; }
    CConstructionDoc& Doc() const { return doc_; }

private:
    CConstructionDoc& doc_;
    CElementList* saved_ = nullptr;
    CElementList* work_ = nullptr;
};

// FormatNumber as a Qt string; stripped, one decimal stays ("2,0").
QString NumberText(double x, int decimals, bool stripZeros);
// The largest size of a number typed into a dialog. Whatever follows from
// typed numbers (scaled coordinates, products, measures) stays far from
// overflowing, so the construction can always be written and read back.
inline constexpr double kLargestTypedNumber = 1e15;
// Unit scales and axis lengths a construction keeps.
inline constexpr double kSmallestUnitScale = 0.01;
inline constexpr double kLargestUnitScale = kLargestTypedNumber;
// The largest step of a free number and of new parameters.
inline constexpr double kLargestStep = 1e9;

// A typed expression (a decimal comma or point) evaluated with the
// construction's angle mode; false when it is no valid expression or its
// value is not finite or larger than kLargestTypedNumber.
bool EvaluateText(const QString& text, int angleMode, double* value);
// A typed number the construction can keep: finite and not larger than
// kLargestTypedNumber.
bool TypedNumberUsable(double v);
// The construction's view window as a widget, or null.
QWidget* ViewWidget(const CConstructionDoc& doc);
// Centres the dialog on the construction's view and moves it down by dy.
void PlaceOverView(QDialog* dialog, const CConstructionDoc& doc, int dy);
