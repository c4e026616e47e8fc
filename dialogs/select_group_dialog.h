// The select-group dialog: ticked element kinds are added to the selection of
// the active construction.
#pragma once

#include <QDialog>

#include <cstdint>

class QCheckBox;

class CSelectGroupDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSelectGroupDlg(QWidget* parent = nullptr);
    void accept() override;

    static constexpr int kBoxes = 22;
    // One flag per check box, in control order 1205 .. 1226.
    std::int32_t m_checks[kBoxes] = {};
    // The element kind of check box i.
    static int KindOfBox(int i);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCheckBox* boxes_[kBoxes] = {};
};

// Runs the dialog modally over the active window; true when it ended with OK.
bool RunSelectGroupDialog();
