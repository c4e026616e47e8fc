// The two questions of the regular polyhedron and regular polygon tools: which
// solid, and how many sides.
#pragma once

#include <QDialog>

class CStyledButton;
class QComboBox;
class QLabel;

class CPolyhedronTypeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPolyhedronTypeDlg(QWidget* parent = nullptr);
    CStyledButton* Button(int row) const { return buttons_[row]; }
    void accept() override;

    int m_solidCode = 10700;

private:
    CStyledButton* buttons_[5] = {};
};

class CPolygonSidesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPolygonSidesDlg(QWidget* parent = nullptr);
    QComboBox* List() const { return list_; }
    void accept() override;

    int m_sideCount = 6;

private:
    QComboBox* list_;
    QLabel* label_;
};

// Run the dialogs modally over the active window. The construction code of
// the chosen solid (10700 .. 10720), or the number of sides (3 .. 20); 0 when
// the user cancels.
int AskPolyhedronType();
int AskPolygonSides();
