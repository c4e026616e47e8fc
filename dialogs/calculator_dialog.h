// The calculator: a modeless dialog in which the user types a formula over
// the construction's numbers (clicked numbers become the letters a, b, ...),
// evaluates it, and drops the result into the view by pressing the result
// and dragging: a calculated number that follows its references, or in
// parameter mode a free number. It also edits an existing calculated number.
#pragma once

#include "kernel/expression.h"
#include "view/calculator_letters.h"
#include "view/view_frame.h"

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class CCalculation;
class CColorEdit;
class CColorLabel;
class CConstructionDoc;
class ListCorrespondence;
class CElement;
class CStyledButton;
class QPushButton;

class CCalculatorDlg : public QDialog, public ModelessDialog, public CalculatorLetterSource {
public:
    CCalculatorDlg(ViewFrame* frame, QWidget* parent);
    ~CCalculatorDlg() override;

    // The entries (ShowForMode below: mode 0 calculate, 1 parameter, with no
    // edited number) and the editor of a calculated number (calculate mode).
    // The caller has set the tool mode (43 or 44) before.
    void ShowForEdit(CCalculation* number);

    // "=" and Enter.
    void OnEquals();
    // "C", and every showing: no references, no expression, no result.
    void Clear();
    // The insert buttons: the text replaces the selection; after a text
    // ending with "(" a ")" follows with the caret between the two.
    void InsertText(const QString& text);
    void InsertLetter(char letter);
    // The position of a number among the references, appended when it is not
    // one yet; -1 when 23 references exist already.
    int AddReference(CElement* number);
    // The mouse press on the result: the number is made and dragged.
    void DropResultAsNumber();

    // The construction's list was replaced: the references and the edited
    // number go over to their counterparts; without them the dialog lets
    // them go and its result is no longer valid.
    void CarryReferencesOver(const ListCorrespondence& map);

    int Mode() const { return m_mode; }
    bool ResultValid() const { return m_resultValid; }
    CCalculation* EditedNumber() const { return m_editedNumber; }
    const std::vector<CElement*>& References() const { return m_references; }

    // ModelessDialog
    bool IsShown() const override { return isVisible(); }
    void HideDialog() override { hide(); }
    void FocusDialog() override { activateWindow(); }
    void ShowForMode(int mode) override;

    // CalculatorLetterSource
    int ReferenceCount() const override { return static_cast<int>(m_references.size()); }
    CElement* Reference(int i) const override;

    void accept() override;  // Enter: "="
    void reject() override;  // Esc and the close button: hidden

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void PlaceOverView();
    void OnExpressionChanged();
    void UpdateResultCursor();
    void CaretTo(int position);
    CConstructionDoc* Construction() const;
    // The blank-free formula in lower case, as a number keeps it.
    std::string Formula() const;
    int ValueCount() const;
    // Commits the new formula of the edited number (one undo step).
    void CommitEdit();

    ViewFrame* frame_;
    QPushButton* m_closeButton = nullptr;
    CColorLabel* m_resultLabel = nullptr;
    CColorEdit* m_expressionEdit = nullptr;
    QPushButton* m_equalsButton = nullptr;
    QPushButton* m_clearButton = nullptr;
    CStyledButton* m_arcButton = nullptr;
    const char* m_letters = kCalculatorLetters;
    std::string m_variableLetters;
    std::vector<CElement*> m_references;
    TokenProgram m_tokens{};
    TokenProgram m_program{};
    std::string m_upperText;
    ValueTable m_values{};
    QString m_expression;
    bool m_resultValid = false;
    CCalculation* m_editedNumber = nullptr;
    int m_mode = 0;
};

// The one calculator, made by the main frame; null before and after.
CCalculatorDlg* CalculatorDialog();
void SetCalculatorDialog(CCalculatorDlg* dialog);
