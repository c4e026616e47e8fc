// Points by typed coordinates: without a point, each press of the point
// button makes a new free point; with one, the point moves. Coordinates are
// expressions in display units (divided by the construction's unit scale).
#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class CConstructionDoc;
class CElement;
class CPointElement;
class QLineEdit;
class QPushButton;
class WorkingCopy;

class CPointCoordsDlg : public QDialog {
    Q_OBJECT
public:
    // point: a free point of the current list, or null to make new points.
    CPointCoordsDlg(CConstructionDoc& doc, CElement* point, QWidget* parent = nullptr);
    ~CPointCoordsDlg() override;

    // Button 1046: 1 when applied, 0 after an error.
    int Apply();
    bool Changed() const { return m_changed; }
    CPointElement* Point() const { return m_point; }

public slots:
    void accept() override;
    void reject() override;

private:
    CConstructionDoc& doc_;
    QLineEdit* m_xEdit = nullptr;
    QLineEdit* m_yEdit = nullptr;
    QLineEdit* m_zEdit = nullptr;
    QPushButton* m_applyButton = nullptr;
    QPushButton* m_okButton = nullptr;
    CPointElement* m_point = nullptr;
    std::unique_ptr<WorkingCopy> copy_;
    bool m_changed = false;
    QString m_xFirst, m_yFirst, m_zFirst;
};
