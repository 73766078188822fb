// The driver in real time: the same script language on the Qt clock and the real event loop.

#include "app/Driver.h"

#include <QElapsedTimer>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace torvan;

// Runs whole scripts, each on a driver of its own, and checks the return code, the output and the
// time taken. A refused line does not stop a script: the tick row returns 1, yet its output still
// holds the state dumped by the line after it.
TEST(RealTimeDriver, ScriptsRunOnTheRealLoop) {
    struct Row {
        const char* name;
        const char* script;
        int rc;
        std::vector<const char*> output; // texts the output holds
        // Also sets the upper limit, which is 5000 ms more: the row with "seconds 2" must take
        // from 2000 up to 7000 ms.
        int atLeast_ms;                  // wall-clock time the run takes at least
        std::vector<const char*> absent = {};
    } rows[] = {
        {"a click posted to the panel turns the set on",
         "show 4\nclick 16\ndump state\nexpect power 1\n",
         0,
         {"power 1"},
         0},
        {"posted keys drive a pull-down and a wait for a key takes the next lines",
         "show 15\nkey F3\ndump screen\nexpect Call Operation\nkey Esc\ndump screen\n",
         0,
         {"Call Operation"},
         0},
        {"a wait for a key left open at the end ends", "show 15\nkey F3\n", 0, {}, 0},
        {"seconds lets wall-clock time pass from the start time the script sets",
         "clock 2026-05-01 08:00:00\nshow 4\nseconds 2\nclick 16\ndump log\n",
         0,
         {"08:00:0", "HFSSB\tSSB RadioTelephone turned on"},
         2000,
         {"08:00:00\tHFSSB", "08:00:01\tHFSSB"}},
        {"tick is refused with a message",
         "show 4\ntick 4\ndump state\n",
         1,
         {"FAIL line 2: tick needs virtual time", "power 0"},
         0},
    };
    for (const Row& r : rows) {
        CDriver driver(CDriver::EMode::RealTime);
        QString out;
        QTextStream stream(&out);
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(driver.Run(QString::fromUtf8(r.script), stream), r.rc) << r.name << "\n"
                                                                         << out.toStdString();
        EXPECT_GE(t.elapsed(), r.atLeast_ms) << r.name;
        EXPECT_LT(t.elapsed(), r.atLeast_ms + 5000) << r.name;
        // The click comes after two seconds of waiting from 08:00:00, so an entry stamped 08:00:00
        // or 08:00:01 would mean the clock had not moved with the wait. The expected "08:00:0"
        // leaves the last digit open for a slow machine.
        for (const char* text : r.absent)
            EXPECT_FALSE(out.contains(QString::fromUtf8(text))) << r.name << "\n"
                                                                << out.toStdString();
        for (const char* text : r.output)
            EXPECT_TRUE(out.contains(QString::fromUtf8(text))) << r.name << "\n"
                                                               << out.toStdString();
    }
}
