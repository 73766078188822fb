// The below-deck unit menu: screens, inputs and what each stores.

#include "SatbFixture.h"

#include "satb/SatbMenu.h"

namespace torvan::test {
namespace {

// The box of NBDPCommSetup.dlg as installed: its left column and top row.
constexpr int kBoxLeft = 4, kBoxTop = 3;
// Screen row 19, which is box row 16, where the menu has its input field.
constexpr int kInputRow = kBoxTop + 16;

// One operator input: text typed into the field, or a number of Right presses on a choice
// field, then Enter.
struct SInput {
    // Empty text with no Right presses means Enter alone, which takes the field as it stands.
    std::string text;
    int rights = 0;
};

// The menu is gone by the time Run returns, so what the screen showed is copied into the members
// below while the dialog is still open, and the tests read those copies.
class SatbMenuTest : public SatbTest {
protected:
    // Opens the menu, gives the inputs, notes the screen, then leaves with Esc.
    int Run(const std::vector<SInput>& inputs) {
        // Stays -1, which is no screen of the menu, if the step that notes the screen never runs.
        int screen = -1;
        for (const SInput& in : inputs) {
            QueueText(in.text);
            for (int i = 0; i < in.rights; ++i)
                Queue({key::kRight});
            Queue({key::kEnter});
        }
        // Keys and steps share one queue and run in order, so this sees the menu after the last
        // input and before Esc closes it. Capturing by reference is sound because Command drains
        // the queue before Run returns.
        Inside([&] {
            screen = term->MenuScreen();
            inputRow = Row(kInputRow);
            inputAttrs = Attrs(kInputRow);
            caret = term->CaretCell();
            box.clear();
            // Box row r lands in box[r - 1], so box[15] is the input row and box[14] the line just
            // above it.
            for (int r = 1; r <= 16; ++r)
                box.push_back(At(kBoxLeft + 1, kBoxTop + r, CSatbDlg::kMenuWidth));
        });
        Queue({key::kEsc});
        result = 0;
        Command(satbcmd::kBdeuSetup);
        return screen;
    }
    std::string inputRow, inputAttrs;
    std::vector<std::string> box;
    QPoint caret;
    unsigned result = 0;
};

TEST_F(SatbMenuTest, EachScreenTakesItsInputOrRejectsIt) {
    using D = satb::SSatbData;
    // The screen is the one showing after the last input: the same one again after a rejected
    // value, the page to return to after a stored one. A null holds means that only the screen is
    // checked.
    struct SCase {
        const char* name;
        std::vector<SInput> inputs;
        int screen;
        std::function<bool(const D&, const CSatbDlg&)> holds;
    };
    const SCase cases[] = {
        {"IOR stored",
         {{"1"}, {"1"}, {"3"}},
         0,
         [](const D& d, auto&) { return d.satellite == 3; }},
        {"satellite E reads as automatic",
         {{"1"}, {"1"}, {"E"}},
         0,
         [](const D& d, auto&) { return d.satellite == 0; }},
        {"satellite 5 rejected",
         {{"1"}, {"1"}, {"5"}},
         2,
         [](const D& d, auto&) { return d.satellite == 2; }},
        {"small e rejected on the main menu", {{"e"}}, 0, nullptr},
        {"self test shows the main menu again", {{"5"}}, 0, nullptr},
        {"Incoming for line 4",
         {{"2"}, {"4"}, {"1"}, {"", 1}},
         3,
         [](const D& d, auto&) { return d.operability[3] == 1 && d.operability[0] == 0; }},
        {"key lock Valid for line 2",
         {{"2"}, {"2"}, {"2"}, {"", 1}},
         3,
         [](const D& d, auto&) { return d.keyLock[1] == 1 && d.keyLock[3] == 0; }},
        {"line 7 rejected", {{"2"}, {"9"}}, 3, nullptr},
        {"data key lock stores nothing",
         {{"2"}, {"7"}, {"", 1}},
         3,
         [](const D& d, auto&) { return d.keyLock == std::array<std::int32_t, 6>{}; }},
        {"telex page", {{"2"}, {"8"}}, 8, nullptr},
        {"tel page exit", {{"2"}, {"1"}, {"E"}}, 3, nullptr},
        {"nature 0 rejected",
         {{"3"}, {"3"}, {"0"}},
         12,
         [](const D& d, auto&) { return d.nature == 8; }},
        {"nature 10 rejected",
         {{"3"}, {"3"}, {"10"}},
         12,
         [](const D& d, auto&) { return d.nature == 8; }},
        {"nature 9 stored",
         {{"3"}, {"3"}, {"9"}},
         9,
         [](const D& d, auto&) { return d.nature == 9; }},
        {"course 360 rejected",
         {{"3"}, {"4"}, {"360"}},
         13,
         [](const D& d, auto&) { return d.course == 0; }},
        {"course 359 stored",
         {{"3"}, {"4"}, {"359"}},
         9,
         [](const D& d, auto&) { return d.course == 359; }},
        {"speed field holds two digits",
         {{"3"}, {"5"}, {"100"}},
         9,
         [](const D& d, auto&) { return d.speed == 10; }},
        {"course 999 rejected",
         {{"3"}, {"4"}, {"999"}},
         13,
         [](const D& d, auto&) { return d.course == 0; }},
        {"speed 99 stored",
         {{"3"}, {"5"}, {"99"}},
         9,
         [](const D& d, auto&) { return d.speed == 99; }},
        {"ship name as typed",
         {{"3"}, {"1"}, {"SEA  HAWK  "}},
         9,
         [](const D&, const CSatbDlg& t) { return t.AbbreviatedShipName() == "SEA  HAWK  "; }},
        {"non-maritime",
         {{"3"}, {"2"}, {"", 1}},
         9,
         [](const D&, const CSatbDlg& t) { return !t.Maritime(); }},
        {"preferred LES for POR", {{"4"}, {"1"}, {"2"}}, 17, nullptr},
        {"access codes store nothing", {{"4"}, {"1"}, {"1"}, {"12"}}, 15, nullptr},
        {"area type 2 rejected", {{"4"}, {"2"}, {"2"}}, 18, nullptr},
        {"Navarea", {{"4"}, {"2"}, {"4"}}, 19, nullptr},
        {"network exit", {{"4"}, {"E"}}, 0, nullptr},
    };
    for (const SCase& c : cases) {
        // Every case starts from defaults, so no stored value leaks into the next one. Satellite 2
        // differs from the 3 and 0 that the accepted inputs store, which shows whether a rejected
        // 5 left it alone.
        term->Data() = satb::SSatbData();
        term->Data().satellite = 2;
        EXPECT_EQ(Run(c.inputs), c.screen) << c.name;
        if (c.holds) {
            EXPECT_TRUE(c.holds(term->Data(), *term)) << c.name;
        }
        // A menu left open would take the keys meant for the next case.
        EXPECT_FALSE(term->TemplateDialogOpen()) << c.name;
    }
}

TEST_F(SatbMenuTest, ARejectedInputClearsTheFieldAndKeepsTheFocus) {
    Run({{"1"}, {"1"}, {"5"}});
    // The field of the satellite screen: box column 15, two cells, empty and focused.
    EXPECT_EQ(inputRow.substr(kBoxLeft + 15, 2), "  ");
    EXPECT_EQ(inputAttrs.substr(kBoxLeft + 15, 2), "11");
    EXPECT_EQ(caret, QPoint(kBoxLeft + 15, kInputRow));
    // The prompt fills box columns 1 to 14, which is why the field begins at column 15.
    EXPECT_EQ(box[15].substr(0, 14), "SATELLITE(0)- ");
}

// The terminal with the numbers of the menu's fields as each key left them.
class CSatbFieldProbe : public CSatbDlg {
public:
    // The base handler goes first, so the numbers are those of the controls it left behind,
    // including any it has just made. Other dialogs are passed over and cannot overwrite them.
    int OnTemplateDialog(unsigned id, int phase, std::uint32_t k, CTemplateDlg& dlg) override {
        const int r = CSatbDlg::OnTemplateDialog(id, phase, k, dlg);
        if (id == satbtpl::kCommSetup) {
            numbers.clear();
            for (const auto& c : dlg.controls)
                numbers.push_back(c->number);
        }
        return r;
    }
    std::vector<int> numbers;
};

TEST_F(SatbMenuTest, EachScreenFocusesItsOwnNewField) {
    // The factory takes makeTerminal when the application is launched, so the running one has to
    // end before the probe can replace its terminal.
    Shutdown();
    makeTerminal = [] { return std::make_unique<CSatbFieldProbe>(); };
    Launch();
    auto* probe = dynamic_cast<CSatbFieldProbe*>(term);
    ASSERT_NE(probe, nullptr);
    // Four screens in a row, each made after the last one's controls were freed.
    Run({{"2"}, {"4"}, {"1"}});
    // The heading has 11 characters and is padded with 59 spaces to the full menu width of 70.
    EXPECT_EQ(box[14], std::string("[Tel No. 4]").append(59, ' '));
    EXPECT_EQ(inputRow.substr(kBoxLeft + 1, 13), "Operability: ");
    EXPECT_EQ(inputRow.substr(kBoxLeft + 14, 15), "Normal Incoming");
    // Six focused cells cover "Normal", and the seventh is the gap before "Incoming".
    EXPECT_EQ(inputAttrs.substr(kBoxLeft + 14, 7), "1111110") << "the choice is focused";
    // Tab moves between the two fields of the access code screen, both ways.
    QueueText("4");
    // The inputs 4, 1 and 1 lead through screens 15 and 16 to screen 17, which has the two code
    // fields. The first has the focus on arrival, so one Tab reaches the second.
    Queue({key::kEnter});
    QueueText("1");
    Queue({key::kEnter});
    QueueText("1");
    Queue({key::kEnter, key::kTab});
    QPoint second, first, back;
    std::vector<int> numbers;
    Inside([&] {
        second = term->CaretCell();
        numbers = probe->numbers;
    });
    // From the last field Tab wraps round to the first, and Up from the first wraps back to the
    // last.
    Queue({key::kTab});
    Inside([&] { first = term->CaretCell(); });
    Queue({key::kUp});
    Inside([&] { back = term->CaretCell(); });
    Queue({key::kEsc});
    Command(satbcmd::kBdeuSetup);
    // Since the number cannot tell the two fields apart, the caret cell is what shows which one
    // has the focus.
    EXPECT_EQ(numbers, (std::vector<int>{0, 0})) << "every field of the menu is number 0";
    EXPECT_EQ(second, QPoint(kBoxLeft + 22, kInputRow));
    EXPECT_EQ(first, QPoint(kBoxLeft + 8, kInputRow));
    EXPECT_EQ(back, QPoint(kBoxLeft + 22, kInputRow)) << "Up goes back to the other field";
}

TEST_F(SatbMenuTest, EOnTheMainMenuEndsWithOkAndTheLinesScroll) {
    // The keys are queued first because the dialog runs until it is closed and takes its input
    // from the queue.
    Queue({'E', key::kEnter});
    EXPECT_TRUE(term->RunTemplateDialog(satbtpl::kCommSetup, nullptr) == kTemplateOk);
    // Each opening starts on the main menu below the lines of the visit before.
    Run({{"1"}, {"1"}, {"3"}, {"1"}, {"1"}});
    EXPECT_EQ(term->MenuLines().size(), 16u);
    // The prompt shows the 3 stored earlier in this visit, while the older line checked below
    // still shows the 0 it was written with.
    EXPECT_EQ(box[15].substr(0, 17), "SATELLITE(3)-    ");
    EXPECT_EQ(box[14], std::string("[Satellite]").append(59, ' '));
    // 35 lines written in the two openings: the newest 16 start with the first satellite page.
    EXPECT_EQ(box[0], std::string("[Satellite]").append(59, ' '))
        << "the oldest lines have gone off the top";
    EXPECT_EQ(box[1].substr(0, 14), "SATELLITE(0)- ");
}

// MenuEnter is called directly with a screen, the field text and the choice index, so no terminal
// is needed. The result names the next screen and, where something is stored, what and which
// value.
TEST(SatbMenuOutcome, TableOfEnterActions) {
    using satb::EMenuStore;
    using satb::MenuEnter;
    using satb::SMenuOutcome;
    struct SCase {
        int screen;
        const char* text;
        int choice;
        SMenuOutcome outcome;
    };
    const SCase cases[] = {
        {0, "E", 0, {satb::kMenuEnd}},
        {0, "E  ", 0, {satb::kMenuEnd}},
        {0, "e", 0, {}},
        {0, "", 0, {}},
        {0, "4", 0, {15}},
        {2, "", 0, {0, EMenuStore::Satellite, 0}},
        {2, "4", 0, {0, EMenuStore::Satellite, 4}},
        {2, "99999999999", 0, {}},
        {3, "6", 0, {4, EMenuStore::TelLine, 5}},
        {5, "", 1, {3, EMenuStore::Operability, 1}},
        {11, "", 0, {9, EMenuStore::Maritime, 1}},
        {13, "0", 0, {9, EMenuStore::Course, 0}},
        {16, "4", 0, {17, EMenuStore::Region, 3}},
        {16, "5", 0, {}},
        {19, "", 0, {15}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(MenuEnter(c.screen, c.text, c.choice), c.outcome)
            << "screen " << c.screen << " input '" << c.text << "'";
}

} // namespace
} // namespace torvan::test
