#include "TestTerminal.h"

#include <QKeyEvent>

namespace torvan::test {
namespace {

TEST_F(TerminalTest, WritesAreClippedToTheViewAndTheGrid) {
    term->SetView(70, 20, 79, 22); // 10 wide, 3 high
    term->PutStringRel(8, 0, "abcd", 1);
    EXPECT_EQ(Row(20).substr(78, 2), "ab");
    term->PutCharRel(0, 3, 'x', 0); // below the view's last row, inside the grid: lands
    EXPECT_EQ(term->Cell(70, 23).ch, 'x');
    term->PutCharRel(0, 5, 'y', 0); // row 25 of the grid: dropped
    term->PutCharRel(-1, 0, 'y', 0);
    term->SetView(0, 0, 99, 30);
    term->PutStringRel(78, 24, "zzzz", 0); // inside the view, outside the grid
    term->PutCell(80, 0, 'y', 0);
    term->PutCell(-1, -1, 'y', 0);
    EXPECT_EQ(Row(24).substr(78), "zz");
    for (const QString& row : term->DumpScreen(false))
        EXPECT_FALSE(row.contains(QLatin1Char('y')));
}

TEST_F(TerminalTest, FrameWithTitleAndDocumentFrameWithRuler) {
    const std::string title = "setup";
    term->SetRulerAndStatus(false);
    term->DrawFrame(10, 5, 19, 6, &title);
    EXPECT_EQ(Row(4).substr(9, 12), "\xda\xc4SETUP\xc4\xc4\xc4\xc4\xbf");
    EXPECT_EQ(Row(5)[9], '\xb3');
    EXPECT_EQ(Row(7).substr(9, 12), "\xc0" + std::string(10, '\xc4') + "\xd9");
    term->SetRulerAndStatus(true);
    Queue({'1'}); // File, 1: New
    Key(key::kF1);
    EXPECT_EQ(Row(2).substr(0, 1), "\xda");
    EXPECT_NE(Row(2).find("<[1] UNTITLED1>"), std::string::npos);
    // the title starts at left + (W - length of the file name + 1) / 2
    EXPECT_EQ(Row(2).find("<[1] UNTITLED1>"), 1u + (78 - 9 + 1) / 2);
    EXPECT_EQ(Row(21).substr(1, 10), "---------+");
    EXPECT_EQ(Row(22)[0], '\xb3');
    EXPECT_EQ(Row(23)[79], '\xd9');
    // the status line of a fresh document, centred under the ruler
    const std::string status = "0 Char. [ Line    1/    1  Col.  1 ]";
    EXPECT_EQ(Row(22).substr(1 + (78 - static_cast<int>(status.size())) / 2, status.size()),
              status);
}

TEST_F(TerminalTest, KeyEventsTranslateThroughOneTable) {
    struct Case {
        int qtKey;
        Qt::KeyboardModifiers mods;
        const char* text;
        std::uint32_t code;
    } cases[] = {
        {Qt::Key_Left, {}, "", 9472},
        {Qt::Key_Right, {}, "", 9984},
        {Qt::Key_Up, {}, "", 9728},
        {Qt::Key_Down, {}, "", 10240},
        {Qt::Key_Return, {}, "\r", 3328},
        {Qt::Key_Escape, {}, "\x1b", 6912},
        {Qt::Key_Backspace, {}, "\b", 2048},
        {Qt::Key_Delete, {}, "", 11776},
        {Qt::Key_Shift, {}, "", 4096},
        {Qt::Key_F1, {}, "", 28672},
        {Qt::Key_F12, {}, "", 31488},
        {Qt::Key_F23, {}, "", 34304},
        {Qt::Key_Home, {}, "", 9216},
        {Qt::Key_End, {}, "", 8960},
        {Qt::Key_9, Qt::KeypadModifier, "9", 26880},
        {Qt::Key_3, Qt::KeypadModifier, "3", 25344},
        {Qt::Key_Tab, {}, "\t", 2304},
        {Qt::Key_Alt, Qt::AltModifier, "", 4608},
        {Qt::Key_Insert, {}, "", 11520},
        {Qt::Key_A, {}, "a", 'a'},
        {Qt::Key_9, {}, "9", '9'},
        {Qt::Key_Percent, {}, "%", '%'},
        {Qt::Key_PageUp, {}, "", 0},
        {Qt::Key_PageDown, {}, "", 0},
        {Qt::Key_F24, {}, "", 0},
    };
    for (const auto& c : cases) {
        term->keys.clear();
        QKeyEvent e(QEvent::KeyPress, c.qtKey, c.mods, QString::fromLatin1(c.text));
        term->DeliverKeyPress(e);
        if (c.code == 0)
            EXPECT_TRUE(term->keys.empty()) << c.qtKey;
        else {
            ASSERT_EQ(term->keys.size(), 1u) << c.qtKey;
            EXPECT_EQ(term->keys[0], c.code) << c.qtKey;
        }
    }
    term->keys.clear();
    QKeyEvent shiftUp(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    term->DeliverKeyRelease(shiftUp);
    ASSERT_EQ(term->keys.size(), 1u);
    EXPECT_EQ(term->keys[0], 2147487744u);
}

TEST_F(TerminalTest, AltFlagFollowsEachEventAndHotKeysPostCommands) {
    QKeyEvent alt(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    term->DeliverKeyPress(alt);
    EXPECT_TRUE(term->AltHeld());
    QKeyEvent altN(QEvent::KeyPress, Qt::Key_N, Qt::AltModifier, QStringLiteral("n"));
    term->DeliverKeyPress(altN);
    app->Pump().DrainPosted();
    ASSERT_EQ(term->commands.size(), 1u);
    EXPECT_EQ(term->commands[0], 30000u); // New
    // The Alt release went to another window: the next plain key clears the flag.
    QKeyEvent n(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, QStringLiteral("n"));
    term->DeliverKeyPress(n);
    app->Pump().DrainPosted();
    EXPECT_FALSE(term->AltHeld());
    EXPECT_EQ(term->commands.size(), 1u);
    EXPECT_EQ(Doc().lines[0], "n"); // typed into the new document
    term->DeliverKeyPress(alt);
    QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    term->DeliverKeyRelease(altUp);
    EXPECT_FALSE(term->AltHeld());
    // The key-code path (driver, tests) has Alt released too, delivered as on the Qt path:
    // it clears the flag and reaches no handler.
    term->keys.clear();
    Key(key::kAlt);
    EXPECT_TRUE(term->AltHeld());
    Key(key::kAltReleased);
    EXPECT_FALSE(term->AltHeld());
    EXPECT_EQ(term->keys, std::vector<std::uint32_t>{key::kAlt});
    Key('s');
    EXPECT_EQ(term->commands.size(), 1u); // no hot key: typed
    EXPECT_EQ(Doc().lines[0], "ns");
}

TEST_F(TerminalTest, RenderingShowsAttributesAndTheCaret) {
    term->PutCell(0, 5, 'A', 0);
    term->PutCell(1, 5, ' ', 1);
    term->PutCell(2, 5, ' ', 2);
    const QSize cell = term->CellSize();
    ASSERT_GT(cell.width(), 2);
    const QImage image = term->Render();
    const QRect inverse = term->CellRect(1, 5);
    EXPECT_EQ(image.pixelColor(inverse.center()), QColor(Qt::white));
    const QRect under = term->CellRect(2, 5);
    const int y = term->GridOrigin().y() + 6 * cell.height() - 2;
    EXPECT_EQ(image.pixelColor(under.center().x(), y), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(under.center().x(), y - 2), QColor(Qt::black));
    // one cell write invalidates that cell only
    term->PutCell(7, 9, 'x', 0);
    EXPECT_EQ(term->LastInvalidated(), term->CellRect(7, 9));
    // the caret: a bar at the foot of its cell
    term->ShowCaret();
    term->PlaceCaret(10, 10);
    EXPECT_EQ(term->CaretPixel(), QPoint(term->GridOrigin().x() + 10 * cell.width(),
                                         term->GridOrigin().y() + 11 * cell.height() - 2));
    const QImage withCaret = term->Render();
    EXPECT_EQ(withCaret.pixelColor(term->CaretPixel() + QPoint(1, 0)), QColor(Qt::white));
}

TEST_F(TerminalTest, DumpShowsRowsAsUnicodeAndAttributeDigits) {
    term->PutCell(0, 3, 0xda, 1);
    term->PutCell(1, 3, 0xc4, 2);
    const QStringList screen = term->DumpScreen(false);
    ASSERT_EQ(screen.size(), 25);
    EXPECT_TRUE(screen[3].startsWith(QStringLiteral("\u250C\u2500 ")));
    EXPECT_TRUE(term->DumpScreen(true)[3].startsWith(QStringLiteral("120")));
}

TEST_F(TerminalTest, WaitForAKeyEndsWithTheWindowAPauseDoesNot) {
    auto now = [this] { return app->Fakes().FakeClock().Now(); };
    const auto start = now();
    term->PauseSeconds(3);
    EXPECT_EQ(now() - start, 3);
    Queue({'k'});
    EXPECT_EQ(term->WaitKey(), static_cast<std::uint32_t>('k'));
    EXPECT_EQ(term->WaitKey(), 0u); // the script is over
    // Another set shown in the middle of a pause: the pause runs its full time.
    app->Pump().Post([this] { app->App().ShowEquipment(9); });
    term->PauseSeconds(8);
    EXPECT_EQ(now() - start, 3 + 8);
    EXPECT_FALSE(term->WindowAlive());
    // ... and so does a pause that starts with the window gone, while a wait for a key ends
    term->PauseSeconds(2);
    EXPECT_EQ(now() - start, 3 + 8 + 2);
    Queue({'k'});
    EXPECT_EQ(term->WaitKey(), 0u);
    app->Pump().ClearScript();
    // the window shown again: waits for a key work again
    app->App().ShowEquipment(kTestTerminalId);
    Queue({'x'});
    EXPECT_EQ(term->WaitKey(), static_cast<std::uint32_t>('x'));
}

TEST_F(TerminalTest, APauseEndsWhenTheTerminalObjectGoes) {
    // The pause runs inside the pump; the object deleted by a nested step (shut-down) ends it
    // without the loop touching the object again.
    auto other = std::make_unique<CTestTerminalDlg>(kTestTerminalId);
    CTestTerminalDlg* raw = other.get();
    app->Pump().Post([&] { other.reset(); });
    const auto start = app->Fakes().FakeClock().Now();
    raw->PauseSeconds(60);
    EXPECT_EQ(other, nullptr);
    EXPECT_LT(app->Fakes().FakeClock().Now() - start, 60);
}

TEST_F(TerminalTest, ThreeLineMessageAnswersYesOrNoByFocus) {
    Queue({key::kEnter});
    EXPECT_EQ(term->ShowMessage3("one", "two", "three"), kTemplateOk);
    std::vector<std::string> shown;
    term->handler = [&](unsigned, int phase, std::uint32_t, CTemplateDlg&) {
        if (phase == 1) shown = {Row(9), Row(10), Row(11)};
        return -1;
    };
    Queue({key::kTab, key::kEnter});
    EXPECT_EQ(term->ShowMessage3("one", "two", "three"), kTemplateCancel);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].substr(16, 3), "one");
    EXPECT_EQ(shown[2].substr(16, 5), "three");
}

} // namespace
} // namespace torvan::test

namespace torvan::test {
namespace {

// The face follows the cell size: at two window sizes a letter fills most of its cell, the
// block and the box pieces reach the cell's edges so that frames join, and the cell geometry
// is the one the window size gives.
TEST_F(TerminalTest, GlyphsFillTheirCellsAtEveryWindowSize) {
    for (const QSize window : {QSize(1346, 660), QSize(1900, 960)}) {
        term->MoveWindow(QRect(QPoint(0, 0), window));
        const QSize cell(window.width() / 80, window.height() / 25 - 1);
        ASSERT_EQ(term->CellSize(), cell) << window.width();
        EXPECT_EQ(term->GridOrigin(),
                  QPoint(window.width() % 80 / 2, (window.height() % 25 + 25) / 2));
        const QRect letter = term->GlyphInkRect('H');
        EXPECT_GE(letter.height(), cell.height() * 6 / 10) << window.width();
        EXPECT_GE(letter.width(), cell.width() / 2) << window.width();
        const QRect full(QPoint(0, 0), cell);
        EXPECT_EQ(term->GlyphInkRect(219), full) << "full block";
        const QRect across = term->GlyphInkRect(196), down = term->GlyphInkRect(179);
        EXPECT_EQ(across.left(), 0);
        EXPECT_EQ(across.right(), cell.width() - 1);
        EXPECT_EQ(down.top(), 0);
        EXPECT_EQ(down.bottom(), cell.height() - 1);
        EXPECT_EQ(term->GlyphInkRect(205).width(), cell.width()) << "double line across";
        EXPECT_EQ(term->GlyphInkRect(186).height(), cell.height()) << "double line down";
        // a drawn frame: the corner meets the line beside it and the one below it
        const std::string title = "box";
        term->DrawFrame(10, 5, 30, 8, &title);
        term->PutCell(40, 5, 0xC9, 0); // ╔═
        term->PutCell(41, 5, 0xCD, 0);
        term->PutCell(40, 6, 0xBA, 0); // ║
        const QImage image = term->Render();
        if (qEnvironmentVariableIsSet("TORVAN_SNAP_DIR")) {
            term->PutStringAbs(12, 6, "Solid text: THE QUICK BROWN FOX 0123456789", 0);
            term->PutStringAbs(12, 7, "Inverse", 1);
            term->PutStringAbs(20, 7, "Underlined", 2);
            // every box piece and block, once alone and once in a row
            for (int b = 176; b <= 223; ++b) {
                term->PutCell(2 + (b - 176), 14, static_cast<unsigned char>(b), 0);
                term->PutCell(2 + 2 * (b - 176) % 76, 16 + 2 * (b - 176) / 76 * 2,
                              static_cast<unsigned char>(b), 0);
            }
            const QImage shot = term->Render();
            const QString dir = qEnvironmentVariable("TORVAN_SNAP_DIR");
            shot.save(dir + QStringLiteral("/terminal_%1.png").arg(window.width()));
            shot.copy(QRect(term->CellRect(0, 13).topLeft(), term->CellRect(26, 20).bottomRight()))
                .scaled(shot.width(), shot.height() * 3 / 4)
                .save(dir + QStringLiteral("/terminal_%1_boxes.png").arg(window.width()));
        }
        auto white = [&](QPoint p) { return qGray(image.pixel(p)) > 127; };
        const QRect corner = term->CellRect(9, 4), right = term->CellRect(10, 4),
                    below = term->CellRect(9, 5);
        const int midY = corner.top() + cell.height() / 2, midX = corner.left() + cell.width() / 2;
        EXPECT_TRUE(white({corner.right(), midY}));
        EXPECT_TRUE(white({right.left(), midY}));
        EXPECT_TRUE(white({midX, corner.bottom()}));
        EXPECT_TRUE(white({midX, below.top()}));
    }
}

// A caret move repaints the cell it leaves and the one it enters; a cell write its cell; a
// write of what a cell already holds nothing.
TEST_F(TerminalTest, CaretMovesAndCellWritesInvalidateTheirCellsOnly) {
    term->Render(); // a paint empties the record of invalidations
    term->ShowCaret();
    term->PlaceCaret(3, 4);
    term->Render();
    term->PlaceCaret(4, 4);
    EXPECT_EQ(term->Invalidations(),
              (std::vector<QRect>{term->CellRect(3, 4), term->CellRect(4, 4)}));
    term->Render();
    term->PutCell(7, 9, 'x', 0);
    term->PutCell(7, 9, 'x', 0);
    EXPECT_EQ(term->Invalidations(), std::vector<QRect>{term->CellRect(7, 9)});
    // what a partial paint shows is what a full one shows
    term->PutCell(7, 9, 'y', 1);
    const QImage partial = term->Render(); // only the changed cells copied afresh
    const QRect place = term->WindowRect();
    term->MoveWindow(place.adjusted(0, 0, 80, 25)); // a new size: every cell painted afresh
    term->MoveWindow(place);
    const QImage full = term->Render();
    EXPECT_EQ(partial.size(), full.size());
    EXPECT_TRUE(partial == full);
}

// New cells go to the window without the frame and join it at the next paint that finds them
// unchanged: whatever mix of new, just-settled and framed rows a paint meets, it shows what a
// paint of a freshly laid-out window shows.
TEST_F(TerminalTest, PaintsOfNewAndSettledCellsShowWhatAFreshPaintShows) {
    const QRect place = term->WindowRect();
    auto fresh = [&] {
        term->MoveWindow(place.adjusted(0, 0, 80, 25));
        term->MoveWindow(place);
        return term->Render();
    };
    auto fill = [&](char base, int attrShift) {
        for (int row = 0; row < CTerminalDlg::kRows; ++row) {
            std::string line;
            for (int col = 0; col < CTerminalDlg::kCols; ++col)
                line += static_cast<char>(base + (row + col) % 26);
            term->PutStringAbs(0, row, line, (row + attrShift) % 3);
        }
    };
    fill('A', 0);
    term->Render(); // every cell new
    term->Render(); // every cell settles into the frame
    fill('a', 1);   // a whole new screen
    const QImage allNew = term->Render();
    EXPECT_TRUE(allNew == fresh()) << "a new screen";
    term->Render();
    term->PutCell(5, 2, '#', 1); // a few rows with a new cell among framed ones
    term->PutCell(70, 2, '%', 2);
    term->PutCell(0, 24, '&', 0);
    const QImage mixed = term->Render();
    const QImage settled = term->Render();
    const QImage reference = fresh();
    EXPECT_TRUE(mixed == reference) << "new cells among framed rows";
    EXPECT_TRUE(settled == reference) << "the new cells settled into the frame";
}

} // namespace
} // namespace torvan::test

namespace torvan::test {
namespace {

// The base dialogs through their typed calls: what each shows and what each gives back.
TEST_F(TerminalTest, TypedBaseDialogs) {
    int left = -1, top = -1;
    std::string row;
    term->handler = [&](unsigned id, int phase, std::uint32_t, CTemplateDlg& dlg) {
        if (id == tpl::kYesNo1 && phase == 1) {
            left = dlg.left;
            top = dlg.top;
            row = Row(dlg.top + 1)
                      .substr(static_cast<std::size_t>(dlg.left),
                              static_cast<std::size_t>(dlg.right - dlg.left + 1));
        }
        return -1;
    };
    Queue({key::kEnter});
    EXPECT_EQ(term->AskYesNo("Delete it ?", 15, 3), kTemplateOk);
    EXPECT_EQ(left, 15); // the file places it at 20, 8
    EXPECT_EQ(top, 3);
    const std::size_t at = row.find("Delete it ?");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(static_cast<int>(at), (static_cast<int>(row.size()) - 1 - 11) / 2); // centred
    Queue({key::kTab, key::kEnter});
    EXPECT_EQ(term->AskYesNo("Delete it ?"), kTemplateCancel);
    EXPECT_EQ(term->AskYesNo("Delete it ?"), 0u); // no key comes: the wait ends

    QueueText("42");
    Queue({key::kEnter});
    EXPECT_EQ(term->AskLineNumber(), 42);
    Queue({key::kEsc});
    EXPECT_EQ(term->AskLineNumber(), std::nullopt);

    QueueText("memo");
    Queue({key::kEnter});
    EXPECT_EQ(term->AskFileName("old"), "memo");
    Queue({key::kEnter});
    EXPECT_EQ(term->AskFileName("old"), "old"); // the field left empty keeps the name

    Queue({key::kEnter}); // an empty folder: nothing to choose
    EXPECT_EQ(term->ChooseFile(), std::nullopt);
}

} // namespace
} // namespace torvan::test
