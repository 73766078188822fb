/*
 * Checks the application object through CTestApp, whose fakes record the message boxes, help calls
 * and profile writes that a run causes. Tests that need particular profile values build CTestApp
 * with false, write the values and then call Start, so that they are in place when the application
 * reads them. Others pass in a factory whose probe objects stand in for most of the equipment and
 * report timer calls and deletions. The ITU tests cover the loading of the table from bytes, the
 * lookups in a table set by hand, and its presence when the equipment is built.
 */
#include "support/FileBytes.h"
#include "support/TestApp.h"

#include "framework/GraphicsDlg.h"
#include "platform/Paths.h"
#include "shell/ConsoleDlg.h"
#include "shell/LogsDlg.h"
#include "shell/OwnShipDlg.h"

#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace torvan;
using torvan::test::CTestApp;
using torvan::test::Le32Records;

namespace {

// An equipment that counts its timer calls and notes when it is deleted.
class CProbeDlg : public CEquipmentDlg {
public:
    // deleted may be null when a test looks only at timer calls. Otherwise the vector must outlive
    // the object, since the destructor writes to it.
    CProbeDlg(int id, std::vector<int>* deleted) : CEquipmentDlg(id), deleted_(deleted) {}
    ~CProbeDlg() override {
        // The base part still exists here, so GetIdentifier can answer. Entries therefore stand in
        // the order of deletion.
        if (deleted_) deleted_->push_back(GetIdentifier());
    }
    void OnEquipmentTimer(unsigned id) override { fired.push_back(id); }
    std::vector<unsigned> fired;

private:
    std::vector<int>* deleted_;
};

SEquipmentFactory ProbeFactory(std::vector<int>* deleted) {
    SEquipmentFactory f;
    // The lambda keeps just the pointer, so the probes of one factory append to the same vector.
    f.create = [deleted](int id) -> std::unique_ptr<CEquipmentDlg> {
        return std::make_unique<CProbeDlg>(id, deleted);
    };
    return f;
}

// Hands the key straight to the window, so the result does not depend on which window has the
// focus.
void Key(CWindowObject& w, int qtKey) {
    QKeyEvent e(QEvent::KeyPress, qtKey, Qt::NoModifier);
    w.DeliverKeyPress(e);
}

} // namespace

TEST(App, EmptyProfileGivesTheDefaultsAndWritesNothing) {
    CTestApp t;
    const SOwnShipRecord& r = t.App().OwnShip();
    EXPECT_EQ(r.Name, "PRINCESS");
    EXPECT_EQ(r.CallSign, "GCGF");
    EXPECT_EQ(r.MMSINo, 232136000);
    EXPECT_EQ(r.GroupNo, 222222);
    EXPECT_EQ(r.SatCNo, 421120125);
    EXPECT_EQ(r.Phone, 1115143);
    EXPECT_EQ(r.SelCall, 46673);
    EXPECT_EQ(r.LatDeg, 36u);
    EXPECT_EQ(r.LatMin, 36u);
    EXPECT_EQ(r.LatSec, 41u);
    EXPECT_EQ(r.LatDir, "N");
    EXPECT_EQ(r.LongDeg, 14u);
    EXPECT_EQ(r.LongMin, 33u);
    EXPECT_EQ(r.LongSec, 47u);
    EXPECT_EQ(r.LongDir, "E");
    EXPECT_EQ(r.Speed, 25u);
    EXPECT_EQ(r.Gyro, 220u);
    EXPECT_EQ(t.App().GetFilePath(), ".");
    // Falling back to a default must not store it: a start that wrote defaults back would raise
    // this count.
    EXPECT_EQ(t.Fakes().FakeProfile().writes, 0);
    EXPECT_TRUE(t.Fakes().FakeBox().texts.isEmpty())
        << t.Fakes().FakeBox().texts.join('|').toStdString();
}

TEST(App, PositionAndAnswerbackTexts) {
    CTestApp t;
    EXPECT_EQ(t.App().GetLatitudeText(), "36:36:41N");
    // Longitude degrees are padded to three digits, 14 to 014, while latitude degrees have two.
    EXPECT_EQ(t.App().GetLongitudeText(), "014:33:47E");
    // The argument picks the number put before the call sign: 1 gives SelCall (46673), 0 gives
    // Phone (1115143).
    EXPECT_EQ(t.App().GetAnswerback(1), "46673 GCGF X");
    EXPECT_EQ(t.App().GetAnswerback(0), "1115143 GCGF X");
    EXPECT_EQ(t.App().GetSatCNumber(), 421120125);
    // With no direction letter the text ends after the seconds.
    t.App().MutableOwnShip().LatDir.clear();
    EXPECT_EQ(t.App().GetLatitudeText(), "36:36:41");
    EXPECT_EQ(t.App().GetHelpFilePath(), JoinPath(test::TreePath(), "hlp/Torvan.hlp"));
    EXPECT_EQ(t.App().GetBitmapPath(1), JoinPath(test::TreePath(), "Bmp/Name.bmp"));
    // A number without a picture name, here 7, gives the folder with its trailing slash and no
    // file.
    EXPECT_EQ(t.App().GetBitmapPath(7), JoinPath(test::TreePath(), "Bmp/"));
}

TEST(App, ProfileValuesOverrideDefaults) {
    CTestApp t(false);
    IProfile& p = t.Fakes().Profile();
    p.WriteString("Ship-Details", "Name", "ALBATROSS");
    p.WriteInt("Ship-Details", "LatDeg", 51);
    p.WriteString("TORVAN", "filepath", "/tmp/messages");
    t.Start();
    EXPECT_EQ(t.App().OwnShip().Name, "ALBATROSS");
    EXPECT_EQ(t.App().OwnShip().LatDeg, 51u);
    EXPECT_EQ(t.App().GetFilePath(), "/tmp/messages");
}

TEST(App, ShowEquipmentPlacesEachKindOfWindow) {
    CTestApp t;
    const QRect area = t.App().Console()->GetEquipmentArea();
    ASSERT_GT(area.width(), 0);

    t.App().ShowEquipment(9); // a graphics panel: as large as fits, aspect kept, centred
    // The pointer stays usable after another set is shown: the equipment object outlives its
    // window, and the IsWindow check below relies on that.
    auto* navtex = dynamic_cast<CGraphicsDlg*>(t.App().ShownWindow());
    ASSERT_NE(navtex, nullptr);
    const QSize picture(navtex->GetPictureWidth(), navtex->GetPictureHeight());
    ASSERT_FALSE(picture.isEmpty());
    EXPECT_EQ(navtex->WindowRect(), FitPanel(area, picture));

    t.App().ShowEquipment(10); // the empty window fills the area
    EXPECT_FALSE(navtex->IsWindow());
    EXPECT_EQ(t.App().ShownWindow()->WindowRect(), area);

    t.App().ShowEquipment(17); // the Logs window, not the object of identifier 17
    EXPECT_EQ(t.App().ShownWindow(), &t.App().LogsDlg());
    EXPECT_FALSE(t.App().GetEquipment(17)->IsWindow());
    EXPECT_EQ(t.App().ShownWindow()->WindowRect(), area);

    t.App().ShowEquipment(18);
    EXPECT_EQ(t.App().ShownWindow(), &t.App().OwnShipDlg());

    // Neither 2 nor 19 leaves a window shown: 2 closes the Own Ship window before it, and 19
    // starts from none.
    t.App().ShowEquipment(2);
    EXPECT_EQ(t.App().ShownWindow(), nullptr);
    t.App().ShowEquipment(19);
    EXPECT_EQ(t.App().ShownWindow(), nullptr);
}

TEST(App, PanelsFillTheAreaWithTheirAspectKept) {
    // The scale is the smaller ratio of area to picture. In the first row 1192/1000 = 1.192 is
    // less than 698/420 = 1.66, so the width fills and the height is 420 * 1.192 = 500.64, rounded
    // to 501. The 197 rows left over are halved down to 98, which puts the top at 70 + 98 = 168.
    struct Row {
        const char* name;
        QRect area;
        QSize picture;
        QRect expected;
    } rows[] = {
        {"1366x768 console, wide panel: width fills", QRect(174, 70, 1192, 698), QSize(1000, 420),
         QRect(174, 168, 1192, 501)},
        {"1920x1080 console, upscaled: height fills", QRect(174, 70, 1746, 1010), QSize(800, 600),
         QRect(373, 70, 1347, 1010)},
        {"area smaller than the picture: scaled down", QRect(10, 20, 500, 300), QSize(1000, 600),
         QRect(10, 20, 500, 300)},
        {"same aspect as the area", QRect(0, 0, 800, 400), QSize(400, 200), QRect(0, 0, 800, 400)},
        {"no picture", QRect(174, 70, 1192, 698), QSize(0, 0), QRect(174, 70, 0, 0)},
    };
    for (const Row& r : rows) {
        const QRect got = FitPanel(r.area, r.picture);
        EXPECT_EQ(got, r.expected) << r.name;
        // QRect::contains is false for a rectangle with neither width nor height, so the row
        // without a picture is exempt.
        EXPECT_TRUE(got.isEmpty() || r.area.contains(got)) << r.name;
    }
}

TEST(App, TimersRunWhileTheWindowIsHidden) {
    CTestApp t(ProbeFactory(nullptr));
    auto& probe = t.Equipment<CProbeDlg>(9);
    // Set before the window is first shown: the timer belongs to the object and not to its window.
    probe.SetEquipmentTimer(1, 1000);
    t.App().ShowEquipment(9);
    t.Ticks(4);
    t.App().ShowEquipment(2);
    t.Ticks(8);
    // Four ticks shown and eight hidden make twelve. The timer fires once in four ticks, hence
    // three calls.
    EXPECT_EQ(probe.fired, (std::vector<unsigned>{1, 1, 1}));
    // The result tells whether there was a timer to stop: 1 the first time, 0 once it is gone.
    EXPECT_EQ(probe.KillEquipmentTimer(1), 1);
    EXPECT_EQ(probe.KillEquipmentTimer(1), 0);
}

TEST(App, F12OpensHelpWhereEnabledAndEnterEscapeLeaveTheWindowOpen) {
    CTestApp t;
    t.App().ShowEquipment(10);
    CWindowObject* w = t.App().ShownWindow();
    Key(*w, Qt::Key_F12);
    Key(*w, Qt::Key_Return);
    Key(*w, Qt::Key_Escape);
    // A close may be posted and not done at once, so anything still waiting runs before the window
    // is checked.
    t.Pump().DrainPosted();
    // The help context is 25000 plus the identifier, so 10 gives 25010. The single entry also
    // shows that Enter and Escape asked for no help.
    EXPECT_EQ(t.Fakes().FakeHelp().contexts, (std::vector<int>{25010}));
    EXPECT_EQ(t.App().ShownWindow(), w);
    EXPECT_TRUE(w->IsWindow());
    EXPECT_EQ(t.Fakes().FakeHelp().lastFile, t.App().GetHelpFilePath());
}

TEST(App, ShutdownDeletesInReverseOrderOfCreation) {
    std::vector<int> deleted;
    {
        // The inner block ends the application before the list is checked, while the vector
        // outside is still alive to take the entries.
        CTestApp t(ProbeFactory(&deleted));
        t.App().ShowEquipment(4);
        EXPECT_EQ(t.App().CreationOrder(),
                  (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 10, 17}));
    }
    // Identifiers 10 and 17 are plain objects, not probes.
    EXPECT_EQ(deleted, (std::vector<int>{16, 15, 14, 13, 12, 11, 9, 8, 7, 6, 5, 4, 3}));
}

TEST(Itu, LoaderKeepsWholeRecordsOnly) {
    QTemporaryDir dir;
    const QString path = dir.filePath("ITU.dat");
    // A record is three little-endian 32-bit numbers (channel, transmit, receive), so 12 bytes.
    // The byte appended next begins a third record that is never completed and must be dropped.
    QByteArray bytes = Le32Records({{401, 41250, 43570}, {402, 41280, 43600}});
    bytes.append('\x7f');
    ASSERT_TRUE(SaveFileAtomically(path, bytes));
    const auto table = LoadItuTable(path);
    ASSERT_EQ(table.size(), 3u); // 25 bytes: two records and the terminator
    EXPECT_EQ(table[1].channel, 402);
    EXPECT_EQ(table[1].transmit, 41280);
    EXPECT_EQ(table[1].receive, 43600);
    // The loader closes the table with a record of channel -1. A file of 11 bytes, one short of a
    // record, and a missing file therefore both give size 1.
    EXPECT_EQ(table[2].channel, -1);
    ASSERT_TRUE(SaveFileAtomically(path, bytes.left(11)));
    EXPECT_EQ(LoadItuTable(path).size(), 1u);
    EXPECT_EQ(LoadItuTable(dir.filePath("missing.dat")).size(), 1u);
}

TEST(Itu, LookupsByMode) {
    CTestApp t;
    // These records run channel, transmit, receive, while SItuTriple runs channel, receive,
    // transmit. Channel 402 is listed twice to tell the first match from the last: FindItuChannel
    // takes 43600 and 41280 from the first.
    t.App().SetItuTableForTest({{401, 41250, 43570}, {402, 41280, 43600}, {402, 99, 98}});
    struct Row {
        const char* name;
        int mode;
        // Mode 0 fills in both frequencies, and modes 1 and 2 fill in just the channel. Mode 3
        // needs both frequencies in the same record, so 43600 with 41250, taken from two records,
        // fails. A failed lookup leaves the triple as given.
        SItuTriple given;
        int found;
        SItuTriple expected;
    } rows[] = {
        {"channel", 0, {402, 0, 0}, 1, {402, 43600, 41280}},
        {"receive", 1, {0, 43570, 0}, 1, {401, 43570, 0}},
        {"transmit", 2, {0, 0, 41280}, 1, {402, 0, 41280}},
        {"both", 3, {0, 43600, 41280}, 1, {402, 43600, 41280}},
        {"both, one wrong", 3, {0, 43600, 41250}, 0, {0, 43600, 41250}},
        {"unknown mode", 4, {401, 1, 2}, 0, {401, 1, 2}},
        {"no match", 0, {999, 5, 6}, 0, {999, 5, 6}},
    };
    for (const Row& row : rows) {
        SItuTriple tr = row.given;
        EXPECT_EQ(t.App().FindItuChannel(tr, row.mode), row.found) << row.name;
        EXPECT_EQ(tr.channel, row.expected.channel) << row.name;
        EXPECT_EQ(tr.receive, row.expected.receive) << row.name;
        EXPECT_EQ(tr.transmit, row.expected.transmit) << row.name;
    }
    std::int32_t rx = -5, tx = -6;
    t.App().GetItuFrequencies(402, rx, tx); // the last matching record wins
    EXPECT_EQ(rx, 98);
    EXPECT_EQ(tx, 99);
    // An unknown channel leaves the outputs alone, so rx still holds 98 from the call before.
    t.App().GetItuFrequencies(777, rx, tx);
    EXPECT_EQ(rx, 98);
    t.App().SetItuTableForTest({});
    SItuTriple tr{401, 0, 0};
    EXPECT_EQ(t.App().FindItuChannel(tr, 0), 0);
}

TEST(App, TheItuTableIsThereWhenTheEquipmentIsBuilt) {
    // Each object notes how many channels it could look up from its constructor.
    std::vector<std::size_t> seen;
    SEquipmentFactory f;
    f.create = [&seen](int id) -> std::unique_ptr<CEquipmentDlg> {
        // The factory runs while the application starts, so TheApp() must already answer here.
        seen.push_back(TheApp().ItuTable().size());
        SItuTriple t{401, 0, 0};
        // A failed lookup is noted as 0, which the check of the entries against 100 then catches.
        if (id == 4 && !TheApp().FindItuChannel(t, 0)) seen.back() = 0;
        return std::make_unique<CEquipmentDlg>(id);
    };
    CTestApp t(f);
    ASSERT_EQ(seen.size(), 13u);
    for (std::size_t n : seen)
        EXPECT_GT(n, 100u); // the installed table, not the terminator alone
}

TEST(App, AMissingTreeStartsWithEmptyPicturesAndAFontMessage) {
    QTemporaryDir empty;
    CTestApp t(false);
    t.Fakes().Profile().WriteString("TORVAN", "basepath", empty.path());
    t.Start();
    EXPECT_EQ(t.Fakes().FakeBox().texts,
              QStringList({"Could not load fonts", "Could not load fonts"}));
    // The toolbar takes its height from its picture, so without one it is 0.
    EXPECT_EQ(t.App().Console()->ToolbarHeight(), 0);
    EXPECT_EQ(t.App().ItuTable().size(), 1u);
    // A set whose picture is missing says which file, and its window holds that message over
    // the equipment area in place of a panel with no keys.
    t.App().ShowEquipment(4);
    EXPECT_EQ(t.App().ShownWindow()->WindowRect(), t.App().Console()->GetEquipmentArea());
    // Two font messages from the start and one for the picture; the missing ITU table raised none.
    ASSERT_EQ(t.Fakes().FakeBox().texts.size(), 3);
    EXPECT_TRUE(t.Fakes().FakeBox().texts.last().contains("hfssb.BMP"));
    t.App().ShowEquipment(10);
    EXPECT_EQ(t.App().ShownWindow()->WindowRect(), t.App().Console()->GetEquipmentArea());
}

TEST(App, OwnPositionAgesOnlyWhileFrozenAndASaveOfTheParametersRenewsIt) {
    CTestApp t;
    EXPECT_EQ(t.App().OwnPositionAge_s(), -1) << "the GPS keeps it current";
    t.App().FreezeOwnPosition(true);
    t.Seconds(90);
    EXPECT_EQ(t.App().OwnPositionAge_s(), 90);
    t.App().FreezeOwnPosition(true); // a second fault does not restart the count
    EXPECT_EQ(t.App().OwnPositionAge_s(), 90);
    // Saving counts as a fresh position: 30 seconds later the age is 30 and not 120, though the
    // position is still frozen.
    t.App().SaveShipDetails();
    t.Seconds(30);
    EXPECT_EQ(t.App().OwnPositionAge_s(), 30);
    t.App().FreezeOwnPosition(false);
    EXPECT_EQ(t.App().OwnPositionAge_s(), -1);
}
