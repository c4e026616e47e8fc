// The program's own icon, drawn by the resource generator in every size a
// desktop asks for and compiled in (":/icon/<size>.png").
#pragma once

#include <QIcon>

#include <vector>

// The sizes the generator draws, smallest first.
const std::vector<int>& ProgramIconSizes();

// Every size of the icon; null when the resources hold none.
QIcon ProgramIcon();
