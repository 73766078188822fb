// The headless driver against a terminal: a pull-down opened by one line takes the following
// lines as its input, and the screen and attribute dumps show what the operator sees.

#include "app/Driver.h"
#include "TestTerminal.h"

#include <QTextStream>

using namespace torvan;

TEST(TerminalDriver, ScriptDrivesAPulldownAndDumpsTheScreen) {
    CDriver driver(test::TestTerminalFactory());
    QString output;
    QTextStream out(&output);
    const int rc = driver.Run(QStringLiteral("show %1\n"
                                             "key F1\n"
                                             "dump screen\n"
                                             "expect 1: New\n"
                                             "dump attrs\n"
                                             "expect 1111\n"
                                             "key Esc\n"
                                             "dump screen\n"
                                             "dump shown\n"
                                             "expect %1\n")
                                  .arg(test::kTestTerminalId),
                              out);
    EXPECT_EQ(rc, 0) << output.toStdString();
    // The screen dump is 25 rows of UTF-8 text with the frames as box-drawing characters.
    const QStringList lines = output.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 25);
    EXPECT_TRUE(output.contains(QStringLiteral("File"))) << output.toStdString();
    EXPECT_TRUE(output.contains(QChar(0x2500)) || output.contains(QChar(0x2550)))
        << output.toStdString();
}

TEST(TerminalDriver, AWaitLeftOpenAtTheEndOfTheScriptEnds) {
    CDriver driver(test::TestTerminalFactory());
    QString output;
    QTextStream out(&output);
    EXPECT_EQ(driver.Run(QStringLiteral("show %1\nkey F1\n").arg(test::kTestTerminalId), out), 0);
    EXPECT_EQ(driver.App().ShownIdentifier(), test::kTestTerminalId);
}
