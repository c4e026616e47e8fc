// An edit control and a label whose background and text colours the owner
// chooses; the colours go through the palette.
#pragma once

#include "kernel/types.h"

#include <QLabel>
#include <QLineEdit>

class CColorEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CColorEdit(QWidget* parent = nullptr);
    void SetTextColor(COLORREF colour);
    void SetBkColor(COLORREF colour);
    COLORREF m_crBack;
    COLORREF m_crText = 0x000000;

private:
    void ApplyColours();
};

class CColorLabel : public QLabel {
    Q_OBJECT
public:
    explicit CColorLabel(QWidget* parent = nullptr);
    void SetTextColor(COLORREF colour);
    void SetBkColor(COLORREF colour);
    COLORREF m_crBack;
    COLORREF m_crText = 0x000000;

private:
    void ApplyColours();
};
