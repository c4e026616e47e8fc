// The redefine tool (mode 7) and the edit, delete and hide/show tools (50,
// 51, 52), installed into the tool-click dispatcher.
#pragma once

struct ToolClick;

void RedefineStep(ToolClick& click);
void EditToolStep(ToolClick& click);
void DeleteToolStep(ToolClick& click);
void HideShowToolStep(ToolClick& click);

// Installs the four steps (their commands become available).
void InstallEditTools();
