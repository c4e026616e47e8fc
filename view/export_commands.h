// The construction window's export commands: the picture to the clipboard,
// a bitmap file, a DXF drawing and a printed page; and the printer set-up.
#pragma once

class CChildFrame;
class CommandMap;
class ViewFrame;

void RegisterExportCommands(CChildFrame& window, ViewFrame& frame, CommandMap& commands);
// Print options (32783): the pointer tool, then the set-up of the shared printer.
void RegisterPrintSetupCommand(ViewFrame& frame, CommandMap& commands);

// The command handlers.
void CopyImageToClipboard(CChildFrame& window, ViewFrame& frame);
void SaveImageAsBitmap(CChildFrame& window, ViewFrame& frame);
void SaveAsDxf(CChildFrame& window, ViewFrame& frame);
void PrintView(CChildFrame& window, ViewFrame& frame);
