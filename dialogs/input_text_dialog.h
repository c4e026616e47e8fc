// A small modal dialog that asks for one line of text.
#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

class CInputTextDlg : public QDialog {
    Q_OBJECT
public:
    CInputTextDlg(const QString& title, const QString& prompt, const QString& initial, QWidget* parent = nullptr);

    QString Text() const;
    QLineEdit* Edit() const { return edit_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* label_;
    QLineEdit* edit_;
};

// The answer with white space trimmed at both ends after OK; the initial text,
// untouched, after Cancel, the close box or Esc.
QString AskText(const QString& title, const QString& prompt, const QString& initial);
