// The free-number editor: value, minimum and maximum of one free number, and
// a slider that moves the value between them while the construction follows.
#pragma once

#include <QDialog>
#include <QFont>
#include <QString>

#include <memory>

class CConstructionDoc;
class CElement;
class CFreeNumber;
class QLineEdit;
class QSlider;
class WorkingCopy;

class CFreeNumberDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSliderMax = 500;

    // number: a free number of the construction's current list.
    CFreeNumberDlg(CConstructionDoc& doc, CElement* number, QWidget* parent = nullptr);
    ~CFreeNumberDlg() override;

    // The number edited: its counterpart in the working copy.
    CFreeNumber* Number() const { return m_number; }
    void PlaceSlider();

public slots:
    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnSlider(int position);
    // The slider's end of the range: the stored one, or the edit's
    // expression once the edit has had the focus.
    double RangeEnd(bool maximum) const;

    CConstructionDoc& doc_;
    QLineEdit* m_minEdit = nullptr;
    QLineEdit* m_maxEdit = nullptr;
    QSlider* m_valueSlider = nullptr;
    QLineEdit* m_valueEdit = nullptr;
    CFreeNumber* m_number = nullptr;
    std::unique_ptr<WorkingCopy> copy_;
    QString m_valueText, m_minText, m_maxText;
    bool m_valueTouched = false, m_minTouched = false, m_maxTouched = false;
};
