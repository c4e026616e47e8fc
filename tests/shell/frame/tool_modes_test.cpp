#include "shell/tool_modes.h"

#include <gtest/gtest.h>

TEST(ToolModes, CommandOfEveryMode) { EXPECT_EQ(ToolModeCommand(0), 5000); }
