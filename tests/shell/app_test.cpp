#include "shell/app.h"

#include <gtest/gtest.h>

TEST(App, StartsWithNoConstruction)
{
    CGeometryApp app;
    app.InitApplicationState();
    EXPECT_EQ(app.CountConstructions(), 0);
    EXPECT_EQ(app.VersionNumber, 7001);
}
