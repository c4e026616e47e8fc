// The iteration dialog, which collects the rows of a new iteration in the
// application's iteration record while the user clicks them in the view, and
// the number-of-iterations dialog.
#pragma once

#include <QDialog>
#include <QRect>
#include <QString>

#include <functional>

class CConstructionDoc;
class CElement;
class CElementList;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct IterationRecord;

// ---- The table.
// Rows before the first empty one (at most 100).
int IterationRowsInUse(const IterationRecord& record);
int IterationRowLength(const IterationRecord& record, int row);
// The row's line of the dialog: "<initialText>: 1,2,3" for row 0, "I2: 1',2'" for row 2.
QString IterationRowText(const IterationRecord& record, int row, const QString& initialText);
// Takes the element index out of the row when there, else appends it while
// the row holds fewer than 99 entries.
void ToggleIterationRowEntry(IterationRecord& record, int row, int index);
// Deletes the current row; row 0 empties the table (the count number kept).
void DeleteIterationRow(IterationRecord& record, int depthSetting);
// At least two rows, all as long as row 0, each column of one kind, every
// entry an element of the list, and an image that depends on an initial
// object. Numbers the list.
bool IterationCreationAllowed(const IterationRecord& record, CElementList* list);
// The count a typed text gives: at least 1, at most the depth limit of the
// table's rows.
int IterationCountOf(const QString& text, const IterationRecord& record);
// Builds the iteration of the table and commits it (one undo step); null
// when the creation rule fails.
CElement* CreateIterationElement(CConstructionDoc& construction, IterationRecord& record);

// ---- The number-of-iterations dialog (edit 1167 shows the record's count).
class CIterationCountDlg : public QDialog {
    Q_OBJECT
public:
    explicit CIterationCountDlg(int count, QWidget* parent = nullptr);
    QString Text() const;
    QLineEdit* Edit() const { return edit_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    int count_;
    QLineEdit* edit_;
};
// Runs it; true after OK, with the typed text.
bool AskIterationCountText(int count, QString* text);

// ---- The iteration dialog.
class CIterationDlg : public QDialog {
    Q_OBJECT
public:
    // view: the active construction's window (the first placement centres on it).
    CIterationDlg(CConstructionDoc* construction, QWidget* view, std::function<void()> help,
                  QWidget* parent = nullptr);

    void RefreshRows();
    QListWidget* List() const { return list_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

public slots:
    void reject() override;

private:
    void OnSelChange();
    void NewRow();
    void DeleteRow();
    void PickCount();
    void CreateIteration();
    void OnOK();
    void OnCancel();
    void Redraw();
    // Keeps the dialog's place for the next opening.
    void Remember();

    CConstructionDoc* doc_;
    QWidget* view_;
    std::function<void()> help_;
    QListWidget* list_;
    QPushButton* edit_;
    QPushButton* newRow_;
    QPushButton* deleteRow_;
    QPushButton* count_;
    QPushButton* create_;
    QPushButton* cancel_;
    bool placed_ = false;
    QPoint placedAt_;  // where the program put the frame
};

// Runs the dialog for the active construction; true when it ends with OK
// (the tool then takes clicks for the current row or the count).
bool RunIterationDialog(QWidget* view, std::function<void()> help);
