// Test main for executables that need a QApplication: every process gets a
// settings folder of its own so that no test sees another's settings, and the
// X server CTest gave it, if any.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace {

// CTest names the display it allotted as "id:d<number>,slots:1".
void TakeAllottedDisplay()
{
    const char* allotted = std::getenv("CTEST_RESOURCE_GROUP_0_DISPLAYS");
    if (!allotted)
        return;
    const std::string text(allotted);
    const std::size_t at = text.find("id:d");
    if (at == std::string::npos)
        return;
    const std::size_t from = at + 4;
    const std::size_t to = text.find_first_not_of("0123456789", from);
    const std::string number = text.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (!number.empty())
        setenv("DISPLAY", (":" + number).c_str(), 1);
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    TakeAllottedDisplay();
    QTemporaryDir config;
    if (config.isValid())
        setenv("XDG_CONFIG_HOME", config.path().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
