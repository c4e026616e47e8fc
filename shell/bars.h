// The bars of the main window, full screen and viewer mode: the frame's
// methods live in bars.cpp; this header names the commands they answer.
#pragma once

constexpr int kCmdToggleMainBar = 59392;
constexpr int kCmdToggleToolsBar = 116;
constexpr int kCmdToggleStatusBar = 59393;
constexpr int kCmdToggleFlyoutMode = 32864;
constexpr int kCmdToggleViewerMode = 32798;
constexpr int kCmdViewerBarLeave = 32861;
constexpr int kCmdToggleFullScreen = 32774;
constexpr int kCmdToggleListBar = 32799;
constexpr int kCmdSelectGroup = 32882;
constexpr int kCmdStepByStep = 32818;
constexpr int kCmdOptions = 32778;
