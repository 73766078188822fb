// The setup dialogs: terminal and editor setup, the LES and station lists with their edits.

#include "SatbFixture.h"

namespace torvan::test {
namespace {

TEST_F(SatbTest, FreshListsNumberEveryRecord) {
    term->Data() = satb::SSatbData();
    struct SCase {
        const char* name;
        unsigned command;
        int downs; // to the last record and beyond
        int firstRow, lastRow, column;
        std::string first, last;
    };
    const SCase cases[] = {
        {"LES list", satbcmd::kLesList, 263, 6, 18, 13,
         "  000    :               : ", "  263    :               : "},
        {"station list", satbcmd::kStationList, 70, 7, 18, 22, "  001    :  ", "  064    :  "},
    };
    for (const SCase& c : cases) {
        std::string first, last;
        Inside([&] { first = Row(c.firstRow); });
        for (int i = 0; i < c.downs; ++i)
            Queue({key::kDown});
        Inside([&] { last = Row(c.lastRow); });
        Queue({key::kEsc});
        Command(c.command);
        EXPECT_EQ(first.substr(c.column, c.first.size()), c.first) << c.name;
        EXPECT_EQ(last.substr(c.column, c.last.size()), c.last) << c.name;
    }
}

TEST_F(SatbTest, TerminalSetupShowsAndStoresEachChoice) {
    std::string row7before, row7after, row12;
    Inside([&] {
        row7before = At(30, 7, 9);
        row12 = At(30, 12, 10);
    });
    // Item 3, the date display form: its third choice.
    Queue({key::kDown, key::kDown, key::kEnter, key::kDown, key::kDown, key::kEnter});
    Inside([&] { row7after = At(30, 7, 9); });
    // Item 8 opens nothing; Enter is taken and nothing changes.
    Queue({key::kDown, key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter});
    Queue({key::kEsc});
    Command(satbcmd::kTermSetup);
    EXPECT_EQ(row7before, "YY-MM-DD ");
    EXPECT_EQ(row12, "Registered");
    EXPECT_EQ(row7after, "DD-MMM-YY");
    EXPECT_EQ(term->Data().settings[satb::kDateForm], 2);
    EXPECT_EQ(app->Fakes().FakeBeep().count, 0);
    EXPECT_FALSE(term->TemplateDialogOpen());
}

TEST_F(SatbTest, AChoiceDialogOpensOnTheCurrentSetting) {
    term->Data().settings[satb::kTabWidth] = 1;
    std::string row9;
    std::string attrs;
    // Editor setup item 5, tab width: its list opens on "2: 4 char"; one down is "3: 8 char".
    Queue({key::kDown, key::kDown, key::kDown, key::kDown, key::kEnter});
    Inside([&] { attrs = Attrs(8); });
    Queue({key::kDown, key::kEnter});
    Inside([&] { row9 = At(24, 9, 6); });
    Queue({key::kEsc});
    Command(satbcmd::kEditSetup);
    EXPECT_EQ(attrs.substr(44, 9), "111111111") << "row 8 holds the second item, selected";
    EXPECT_EQ(row9, "8 char");
    EXPECT_EQ(term->Data().settings[satb::kTabWidth], 2);
}

TEST_F(SatbTest, LesEditTakesCodeNameAndRemarksAndChargesOnlyThroughTheirDialog) {
    term->Data().les[0] = satb::SLes();
    // Enter on record 0; the code field gets 123 typed after nothing, the name, then the rate
    // field ignores letters and opens the charges on Space.
    Queue({key::kEnter, key::kDelete}); // the code field opens on "0"
    QueueText("123");
    Queue({key::kTab});
    QueueText("Eik");
    Queue({key::kTab});
    QueueText("9x");
    Queue({' '});
    // In the charges: rate 1, unit, service, then rate 2 as text that is no number.
    QueueText("12.5");
    Queue({key::kTab});
    QueueText("USD");
    Queue({key::kTab, key::kTab});
    QueueText("abc");
    Queue({key::kEnter});
    std::string rates;
    Inside([&] { rates = At(8 + 18, 5 + 4, 10) + "|" + At(8 + 18, 5 + 5, 10); });
    Queue({key::kTab, key::kTab});
    QueueText("North Sea");
    Queue({key::kEnter});
    std::string line;
    Inside([&] { line = At(13, 6, 46); });
    Queue({key::kEsc});
    Command(satbcmd::kLesList);
    const satb::SLes& les = term->Data().les[0];
    EXPECT_EQ(les.code, 123);
    EXPECT_EQ(les.name, "Eik");
    EXPECT_EQ(les.remarks, "North Sea");
    EXPECT_FLOAT_EQ(les.charge.rate1, 12.5f);
    EXPECT_EQ(les.charge.text1a, "USD");
    EXPECT_FLOAT_EQ(les.charge.rate2, 0.0f);
    EXPECT_EQ(rates, "12.50     |0.00      ");
    EXPECT_EQ(line, "  000    :        123    : Eik                ");
}

TEST_F(SatbTest, LesCodeBeyond32BitsIsStoredAsZero) {
    term->Data().les[1] = satb::SLes();
    Queue({key::kDown, key::kEnter, key::kDelete});
    QueueText("9999999999");
    Queue({key::kTab});
    QueueText("Burum");
    Queue({key::kEnter, key::kEsc});
    Command(satbcmd::kLesList);
    EXPECT_EQ(term->Data().les[1].code, 0);
    EXPECT_EQ(term->Data().les[1].name, "Burum");
}

TEST_F(SatbTest, AFieldMissingFromItsDialogFileKeepsTheRecordsText) {
    // The installed LES edit dialog without its last field, the remarks.
    QFile dlgFile(DataPath(QStringLiteral("NBDPLesEdit.dlg")));
    ASSERT_TRUE(dlgFile.open(QIODevice::ReadOnly));
    QByteArray bytes = dlgFile.readAll();
    dlgFile.close();
    bytes.chop(1);
    bytes.truncate(bytes.lastIndexOf('\n') + 1);
    ASSERT_TRUE(SaveFileAtomically(DataPath(QStringLiteral("NBDPLesEdit.dlg")), bytes));
    term->Data().les[0] = {5, "Eik", {}, "North Sea"};
    Queue({key::kEnter, key::kEnter, key::kEsc});
    Command(satbcmd::kLesList);
    EXPECT_EQ(term->Data().les[0].remarks, "North Sea");
    EXPECT_EQ(term->Data().les[0].code, 5);
    EXPECT_EQ(term->Data().les[0].name, "Eik");
}

TEST_F(SatbTest, StationEditWritesItsFourFields) {
    term->Data().stations[2] = satb::SStation();
    Queue({key::kDown, key::kDown, key::kEnter});
    QueueText("Brixham Agent");
    Queue({key::kTab});
    QueueText("51123456");
    Queue({key::kTab});
    QueueText("123456 BRX G");
    Queue({key::kTab});
    QueueText("Fish");
    Queue({key::kEnter});
    std::string line;
    Inside([&] { line = At(22, 9, 28); });
    Queue({key::kEsc});
    Command(satbcmd::kStationList);
    EXPECT_EQ(term->Data().stations[2],
              (satb::SStation{"Brixham Agent", "51123456", "123456 BRX G", "Fish"}));
    EXPECT_EQ(line, "  003    : Brixham Agent    ");
}

} // namespace
} // namespace torvan::test
