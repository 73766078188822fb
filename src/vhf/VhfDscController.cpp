// The VHF screens of the DSC controller, one record each.

#include "vhf/VhfDscController.h"

#include "dsc/DscTables.h"

#include <algorithm>

namespace torvan {

using namespace vhf;
using dsc::Format;
using dsc::SJump;
using dsc::SScreen;

namespace {

// The countdown as the wait screens show it: whole minutes and tens of seconds.
std::string MinutesLine(const char* prefix, int remaining_s) {
    // The digit after the point counts tens of seconds, not tenths of a minute: 95 s gives "1.3
    // min" and 125 s gives "2.0 min". A negative countdown shows as "0.0 min".
    const int r = std::max(0, remaining_s);
    return Format("%s%d.%d min", prefix, r / 60, r % 60 / 10);
}

// Line 1 of the ready and in-progress steps of screen 19, by the call-type menu index.
const char* CallLine(int menuIndex) {
    // Medical and neutral craft calls share the all-ships line; an index without a case of its own
    // is shown as an individual call.
    switch (menuIndex) {
    case dsc::kAllShips:
    case dsc::kMedical:
    case dsc::kNeutral:
        return "ALL SHIP CALL   CH70";
    case dsc::kGroup:
        return "GROUP CALL      CH70";
    case dsc::kArea:
        return "GEOGRAPHIC AREA CH70";
    default:
        return "INDIVIDUAL CALL CH70";
    }
}

std::string ChannelQuestion(int working) {
    // dsc::kNone means that no working channel is set and must not reach the number format.
    // Channel 16 reads "Channel ? 0016".
    return working == dsc::kNone ? std::string("Channel ? NONE")
                                 : Format("Channel ? %04d", working);
}

// The number of choices of a selection list (its codes up to the null one).
template <std::size_t N> constexpr int Choices(const char* const (&list)[N]) {
    // Entries come in pairs with the code at the odd index, so the loop looks at 1, 3, 5 and so
    // on. With codes at 1, 3 and 5 and null at 7 the result is 3. The bound is tested before the
    // element, so a list without a null code ends at its last full pair.
    int n = 0;
    while (2 * n + 1 < static_cast<int>(N) && list[2 * n + 1])
        ++n;
    return n;
}

constexpr bool SetupTargetsExist() {
    // The position choice opens an entry field instead of a screen, so its screen number is not
    // checked.
    for (const SSetupChoice& c : kSetupChoices)
        if (c.action != kSetupPosition && !dsc::check::IsScreen(c.screen)) return false;
    return true;
}
constexpr bool CallTypeTargetsExist() {
    // Step 0 is allowed here: it means that the screen's own entry is enough and no second jump
    // follows.
    for (const SCallTypeEnt& e : kCallTypeEnt)
        if (!dsc::check::IsScreen(e.screen) || e.step < 0 || e.step > dsc::kMaxStep) return false;
    return true;
}
constexpr bool SystemChoicesInRange() {
    // returnIndex is later used as the row at which the system list opens, so it has to be an
    // existing row. Step 0 is refused because it is the menu itself, and choosing it would open
    // the list again.
    for (const SSystemChoice& c : kSystemChoices)
        if (c.returnIndex < 0 || c.returnIndex >= Choices(kSystemList) || c.step < 1 ||
            c.step > dsc::kMaxStep)
            return false;
    return true;
}

// The menus and the tables that answer them have one row per choice.
static_assert(Choices(kSetupList) == static_cast<int>(kSetupChoices.size()));
// Both tables are indexed by the call-type menu row. A row added to the menu alone would be
// clamped to the last table entry at run time, so the mismatch is stopped at compile time.
static_assert(Choices(kCallTypeList) == static_cast<int>(kCallTypeEnt.size()));
static_assert(Choices(kCallTypeList) == static_cast<int>(kFormatNames.size()));
static_assert(Choices(kSystemList) == static_cast<int>(kSystemChoices.size()));
static_assert(SetupTargetsExist() && CallTypeTargetsExist() && SystemChoicesInRange());

} // namespace

CVhfDscController::CVhfDscController(IDscClient& client, const CVhfRadio& radio)
    : CDscController(client, false), radio_(radio) {
    // The shared controller works from these tables, so they are set here before any screen is
    // entered.
    telecom1_ = kTelecom1List;
    tables_ = dsc::SDscTables{dsc::kTransitions, dsc::kTimedTransitions, kTexts};
    call_.relayUtc = 0;
}

bool CVhfDscController::InTransmittingStep() const {
    for (const dsc::SScreenStep& s : kTransmittingSteps)
        if (OnScreen(s.screen, s.step)) return true;
    return false;
}

// Shared by the distress alert (screen 1), the call (19) and the relay (31); the screen number
// decides which message is built, so the controller must already be on the sending screen. Each of
// these screens releases the transmitter again in its next step.
void CVhfDscController::TransmitOn70() {
    KeyTransmitter(true);
    client_.Channel(kDscChannel);
    SendOn(Screen() == 1 ? DistressAlert() : OutgoingCall(), 0);
}

void CVhfDscController::AddWorking(traffic::SDscCall& call) const {
    // The call keeps its channel field untouched when no working channel is set or when the number
    // is not a VHF channel.
    if (working_ != dsc::kNone && traffic::IsVhfChannel(working_)) call.channel = working_;
}

void CVhfDscController::BackTo16() {
    KeyTransmitter(false);
    client_.Channel(kCallingChannel);
}

void CVhfDscController::OnTransmissionCut() {
    // A transmission that is cut short ends like a completed distress alert: transmitter released,
    // radio on the calling channel. Otherwise the radio would be left keyed on channel 70.
    BackTo16();
}

void CVhfDscController::SetupChoice(int choice) {
    // Both the digit shortcuts and the list selection come through here; an index outside the
    // table does nothing.
    if (choice < 0 || choice >= static_cast<int>(kSetupChoices.size())) return;
    const SSetupChoice& c = kSetupChoices[static_cast<std::size_t>(choice)];
    switch (c.action) {
    case kSetupPosition:
        EnterPosition(dsc::EPositionField::kComposedDistress, true);
        break;
    case kSetupSystem:
        // Coming from the set-up menu, the system list starts at its first row, not at the row
        // remembered from an earlier visit.
        systemReturn_ = 0;
        GoTo({dsc::kCallScreen, c.screen});
        break;
    default:
        GoTo({dsc::kCallScreen, c.screen});
        break;
    }
}

void CVhfDscController::ComposeScreen19(int step) {
    const int type = call_.callType;
    switch (step) {
    case 0:
        if (type == dsc::kAllShips)
            SetLines("Telecom2: No information", ChannelQuestion(working_));
        else if (type == dsc::kMedical)
            SetLines("Telecom2: Medical trans", ChannelQuestion(working_));
        else if (type == dsc::kNeutral)
            SetLines("Telecom2: Neutral craft", ChannelQuestion(working_));
        else
            SetLines(ChannelQuestion(working_), "");
        break;
    case 1:
        SetLines(working_ == dsc::kNone ? std::string("Working channel <NONE>")
                                        : Format("Working channel <%04d>", working_),
                 Format("input digits = %04d", entry_ % 10000));
        break;
    case 2:
        SetLines(filing_ ? " * Ready for filing *" : "* Ready for Calling *",
                 CallLine(call_.callTypeIndex));
        break;
    case 3:
        SetLines("* Call in progress *", CallLine(call_.callTypeIndex));
        break;
    // The waiting step. Its time is fresh because OnCountdown refreshes the display at step 4.
    default:
        SetLines("* Wait for ack BQ *", MinutesLine("Next         ", Countdown()));
        break;
    }
}

void CVhfDscController::ComposeScreen31(int step) {
    // The same four steps serve both relays; just the wording follows the call type here. Step 3
    // is reached for display by the selective relay, since entering it with a relay to all leads
    // straight to screen 0.
    const bool all = call_.callType == dsc::kRelayAll;
    switch (step) {
    case 0:
        SetLines(filing_ ? "* Ready for filing *" : "* Ready for calling *",
                 all ? "DIST RELAY ALL CH70" : "DIST RELAY SEL CH70");
        break;
    case 1:
        SetLines(all ? "DISTRESS RELAY ALL" : "DISTRESS RELAY SELECTIVE", DistressIdLine());
        break;
    case 2:
        SetLines("* Call in progress *", all ? "DIST RELAY ALL" : "DIST RELAY SELECTIVE");
        break;
    default:
        SetLines("* Wait for relay ack *", MinutesLine("Dist:         ", Countdown()));
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// The screens

using V = CVhfDscController;

// The handlers stand in the order enter, (unused here), compose, key, list selection and
// digit-field width; a null one means that the screen adds nothing there. A handler returns 1 when
// it has dealt with the event. An enter handler returns 1 when it has already jumped elsewhere, so
// the step it was called for is no longer current.
constexpr SScreen<V> V::kScreens[] = {
    // 0, the watch display: channel 70, and key 2 toggles "auto".
    {0, nullptr, nullptr,
     [](V& c, int) {
         c.SetLines("Watch VHF CH70", c.autoWatch_ ? "auto" : "manual");
         return 1;
     },
     [](V& c, int, int key) {
         if (key != 2) return 0;
         c.autoWatch_ = !c.autoWatch_;
         return 1;
     },
     nullptr, nullptr},
    // 1, the distress alert goes out on channel 70 and ends on 16.
    {1,
     [](V& c, int step) {
         // Step 2 sends and step 3 releases, so the two must be entered in this order.
         if (step == 2) c.TransmitOn70();
         if (step == 3) c.BackTo16();
         return 0;
     },
     nullptr, nullptr, nullptr, nullptr, nullptr},
    // 2, the set-up menu; a digit chooses at once.
    {2,
     [](V& c, int step) {
         if (step == 0) c.OpenList(kSetupList, 0);
         return 0;
     },
     nullptr, nullptr,
     [](V& c, int, int key) {
         // Keys above 9, such as CANCEL and ENT, are no shortcuts and are left unconsumed.
         if (key < 0 || key > 9) return 0;
         for (int i = 0; i < static_cast<int>(kSetupChoices.size()); ++i)
             if (kSetupChoices[static_cast<std::size_t>(i)].shortcut == key) {
                 // A shortcut does not pass through the list selection, so the list is closed
                 // here, before the choice moves to another screen.
                 c.CloseList();
                 c.SetupChoice(i);
                 return 1;
             }
         return 0;
     },
     [](V& c, int, int index) {
         c.SetupChoice(index);
         return 1;
     },
     nullptr},
    // 3, the call type.
    {3,
     [](V& c, int step) {
         // The stored index is clamped to this menu's rows, so the list opens on a valid row even
         // if the index is out of range.
         if (step == 1)
             c.OpenList(kCallTypeList, std::clamp(c.call_.callTypeIndex, 0,
                                                  dsc::ListCount(kCallTypeList) - 1));
         return 0;
     },
     nullptr,
     [](V& c, int step) {
         if (step != 0) return 0;
         const int index =
             std::clamp(c.call_.callTypeIndex, 0, static_cast<int>(kFormatNames.size()) - 1);
         c.SetLines(" * VHF call message *",
                    Format("Format ? %s", kFormatNames[static_cast<std::size_t>(index)]));
         return 1;
     },
     [](V& c, int step, int key) {
         // ENT counts here just while no list is open.
         if (step != 0 || key != dsc::kKeyEnt || c.list_) return 0;
         const int index =
             std::clamp(c.call_.callTypeIndex, 0, static_cast<int>(kCallTypeEnt.size()) - 1);
         const SCallTypeEnt& e = kCallTypeEnt[static_cast<std::size_t>(index)];
         // On this set the menu index is the call type.
         c.call_.callType = index;
         // A negative category in the table means no preset: the category already in the call
         // stays.
         if (e.category >= 0) c.call_.category = e.category;
         c.GoTo({dsc::kCallScreen, e.screen});
         // The screen has to come first, as the step jump applies to the screen just entered. Step
         // 0 needs no second jump.
         if (e.step) c.GoTo({dsc::kStep, e.step});
         return 1;
     },
     [](V& c, int step, int index) {
         if (step != 1) return 0;
         c.call_.callTypeIndex = index;
         // Index and type are set together, since the screens read one or the other: CallLine
         // takes the index, ComposeScreen19 the type.
         c.call_.callType = index;
         c.GoTo({dsc::kStep, 0});
         return 1;
     },
     nullptr},
    // 8, call composition: on to the working channel, or to the modem question for data.
    {8, nullptr, nullptr, nullptr,
     [](V& c, int step, int key) {
         if (step != 4 || key != dsc::kKeyEnt) return 0;
         c.GoTo({dsc::kCallScreen, 19});
         return 1;
     },
     [](V& c, int step, int index) {
         if (step == 5) {
             c.call_.telecom1 = index;
             // Row 2 goes on to step 6 of this screen, and the modem is then chosen at step 7; the
             // other rows go to the working channel at once.
             c.GoTo(index == 2 ? SJump{dsc::kStep, 6} : SJump{dsc::kScreen, 19});
             return 1;
         }
         if (step == 7) {
             c.call_.modem = index;
             c.GoTo({dsc::kScreen, 19});
             return 1;
         }
         return 0;
     },
     nullptr},
    // 10, the all-ships call goes on to the working channel.
    {10, nullptr, nullptr, nullptr,
     [](V& c, int step, int key) {
         if (step != 2 || key != dsc::kKeyEnt) return 0;
         c.GoTo({dsc::kCallScreen, 19});
         return 1;
     },
     [](V& c, int step, int index) {
         if (step != 3) return 0;
         // Unlike screen 8, no row leads to a modem question here.
         c.call_.telecom1 = index;
         c.GoTo({dsc::kScreen, 19});
         return 1;
     },
     nullptr},
    // 11, the relay composition goes on to the relay transmission.
    {11, nullptr, nullptr, nullptr,
     [](V& c, int step, int key) {
         if (step != 8 || key != dsc::kKeyEnt) return 0;
         c.GoTo({dsc::kCallScreen, 31});
         return 1;
     },
     nullptr, nullptr},
    // 19, the working channel and the transmission on channel 70.
    {19,
     [](V& c, int step) {
         if (step == 0 || step == 1) {
             // The entry starts as the current working channel, or 0 for none, so confirming step
             // 1 without typing keeps the channel.
             c.LoadEntry(c.working_ == dsc::kNone ? 0 : c.working_);
         } else if (step == 2) {
             // The typed number becomes the working channel here, before step 3 sends the call. A
             // number outside the channel plan leaves the previous one in force; CanTransit
             // refuses ENT for it at step 1 as well.
             if (IsPlanChannel(c.entry_)) c.working_ = c.entry_;
         } else if (step == 3) {
             c.TransmitOn70();
         } else if (step == 4) {
             // The transmitter is released for all call types, but BackTo16 is not used: types
             // that go to the working channel are tuned there and return to the watch screen,
             // while the others stay at this step and wait for the acknowledgement.
             c.KeyTransmitter(false);
             if (GoesToWorkingChannel(c.call_.callType)) {
                 c.client_.Channel(c.working_);
                 c.GoTo({dsc::kCallScreen, 0});
                 return 1;
             }
         }
         return 0;
     },
     nullptr,
     [](V& c, int step) {
         c.ComposeScreen19(step);
         return 1;
     },
     nullptr, nullptr,
     [](const V&, int step) { return step == 1 ? dsc::kChannelField : 0; }},
    // 22, the print-out menu (its first choice is shared).
    {22,
     [](V& c, int) {
         c.OpenList(kPrintOutMenuList, 0);
         return 0;
     },
     nullptr, nullptr, nullptr,
     [](V& c, int, int index) {
         // Row 0 is not consumed, as the shared code answers it; row 1 opens screen 43.
         if (index != 1) return 0;
         c.GoTo({dsc::kScreen, 43});
         return 1;
     },
     nullptr},
    // 23, the sound menu is the key click list.
    {23,
     [](V& c, int) {
         // This screen has no display of its own: entering it leads on to screen 41, and the
         // return of 1 reports the jump.
         c.GoTo({dsc::kScreen, 41});
         return 1;
     },
     nullptr, nullptr, nullptr, nullptr, nullptr},
    // 24, the File menu (its choices are shared).
    {24,
     [](V& c, int) {
         c.OpenList(kFileList,
                    std::clamp(c.settings_.fileChoice, 0, dsc::ListCount(kFileList) - 1));
         return 0;
     },
     nullptr, nullptr, nullptr, nullptr, nullptr},
    // 25, the system and RT settings; the channel and power steps show the radio.
    {25,
     [](V& c, int step) {
         // Opens at the remembered row, so coming back from a setting does not start at the top
         // again.
         if (step == 0) c.OpenList(kSystemList, c.systemReturn_);
         return 0;
     },
     nullptr,
     [](V& c, int step) {
         const int channel = c.radio_.Channel();
         // The text is built from the radio's present channel, not the working channel. Simplex
         // channel 16 without the low-power limit reads "INTL CH:016-TX SIMP HI".
         if (step == 13) {
             c.SetLines(Format("INTL CH:%03d-TX ", channel) +
                            (IsSimplex(channel) ? "SIMP" : "DUP ") +
                            (IsLowPowerOnly(channel) ? " LOW" : " HI"),
                        "protected sel[MODE][CH]");
             return 1;
         }
         if (step == 14) {
             c.SetLines("Tx power: CH60 CH14 CH88",
                        c.radio_.HighPower() ? "protected  912  914  891"
                                             : "protected  104  109  105");
             return 1;
         }
         return 0;
     },
     nullptr,
     [](V& c, int step, int index) {
         if (step != 0 || index < 0 || index >= static_cast<int>(kSystemChoices.size())) return 0;
         const SSystemChoice& s = kSystemChoices[static_cast<std::size_t>(index)];
         // The row is stored before the jump; GoBack and the next opening of the list rely on it.
         c.systemReturn_ = s.returnIndex;
         c.GoTo({dsc::kStep, s.step});
         return 1;
     },
     nullptr},
    // 31, the relay transmission on channel 70.
    {31,
     [](V& c, int step) {
         if (step == 2) {
             c.TransmitOn70();
         } else if (step == 3) {
             // Both relays go back to channel 16; a relay to all ships needs no
             // acknowledgement.
             c.BackTo16();
             // The channel is restored before this test, so both relays end on 16. The relay to
             // all then leaves for the watch screen, and the selective one stays at step 3 with
             // its countdown.
             if (c.call_.callType == dsc::kRelayAll) {
                 c.GoTo({dsc::kCallScreen, 0});
                 return 1;
             }
         }
         return 0;
     },
     nullptr,
     [](V& c, int step) {
         // Later steps are not composed here, which lets ComposeDisplay fall back to the text
         // table.
         if (step > 3) return 0;
         c.ComposeScreen31(step);
         return 1;
     },
     nullptr, nullptr, nullptr},
    // 45, the telephone call: a filed one is stored, not sent, and waits at its ready step.
    {45,
     [](V& c, int step) {
         if (step == 4 && c.filing_) {
             // Disarming the timed transition keeps the screen from moving on to the sending step
             // by itself. An unfiled call keeps its timer.
             c.walk_.armed = false;
             c.walk_.timed = nullptr;
         }
         return 0;
     },
     nullptr, nullptr, nullptr, nullptr, nullptr},
};

std::span<const SScreen<V>> CVhfDscController::Screens() {
    // The check stops the build if a screen number appears twice, as a screen's behaviour belongs
    // in a single record.
    static_assert(dsc::EachScreenOnce(std::span<const SScreen<V>>(kScreens)),
                  "a VHF screen has two records");
    return kScreens;
}

// ---------------------------------------------------------------------------------------------
// The ten operations: the shared behaviour first, then the VHF screens' records.

int CVhfDscController::GoTo(const SJump& record) {
    // If the shared jump reports 1, the VHF enter handler is not run. The handlers themselves call
    // GoTo, so one jump can lead to others before this returns.
    if (CDscController::GoTo(record)) return 1;
    return Enter(Screens(), *this);
}

void CVhfDscController::GoBack() {
    // Going back during channel entry first clears the number, and the step is left on the next
    // press. With the number already 0 the first press leaves.
    if (OnScreen(19, 1) && entry_ != 0) {
        LoadEntry(0);
        Refresh();
        return;
    }
    // The row moves up by one, stopping at 0, before the shared step back. The order matters
    // because entering step 0 of screen 25 opens the list at this row: from 3 it would open at 2.
    if (Screen() == 25) systemReturn_ = std::max(0, systemReturn_ - 1);
    CDscController::GoBack();
}

int CVhfDscController::CanTransit(const dsc::STransition& record) {
    // The VHF rules can just narrow the shared ones: a transition refused there is never allowed
    // here.
    if (!CDscController::CanTransit(record)) return 0;
    if (record.screen == 19 && record.key == dsc::kKeyEnt) {
        // ENT cannot pass the channel question without a working channel, nor the entry step with
        // a number outside the channel plan, so the call is not sent with either.
        if (record.fromStep == 0 && working_ == dsc::kNone) return 0;
        if (record.fromStep == 1 && !IsPlanChannel(entry_)) return 0;
    }
    return 1;
}

int CVhfDscController::ComposeDisplay() {
    // The first source that fills the display wins: shared screens, then the VHF records, then the
    // fixed texts. A compose handler that returns 0 therefore hands its step to the table.
    if (CDscController::ComposeDisplay()) return 1;
    if (Compose(Screens(), *this)) return 1;
    return ComposeFromTable() ? 1 : 0;
}

void CVhfDscController::OnLeaveStep(int screen, int step) {
    // Unlike the other operations, leaving runs both parts, since the shared call gives no result
    // to stop on.
    CDscController::OnLeaveStep(screen, step);
    Leave(Screens(), *this, screen, step);
}

int CVhfDscController::OnKey(int key) {
    // The radiotelephone keys (20 and above) are the radio's; the panel takes them.
    if (key >= dsc::kFirstModelKey) return 0;
    if (CDscController::OnKey(key)) return 1;
    const int consumed = Key(Screens(), *this, key);
    // Refreshes just for a consumed key, so that changes such as the auto/manual toggle on screen
    // 0 show at once.
    if (consumed) Refresh();
    return consumed;
}

int CVhfDscController::OnDigit(int digit) {
    if (CDscController::OnDigit(digit)) return 1;
    const int width = Width(Screens(), *this);
    if (width == dsc::kChannelField) {
        // Digits come in on the right of the four-digit field; the first one typed after
        // entering the step starts a new number, a fifth one is ignored.
        if (cursor_ >= 4) return 1;
        // On entry the field holds the loaded working channel while cursor_ is 0, so the first
        // digit has to replace it and not extend it.
        if (cursor_ == 0) entry_ = 0;
        // Typing 1 and then 6 gives 0 * 10 + 1 = 1 and 1 * 10 + 6 = 16, shown as 0016. The
        // remainder by 1000 drops the leading digit, so the number cannot grow beyond four digits.
        entry_ = entry_ % 1000 * 10 + digit;
        ++cursor_;
        return 1;
    }
    // A width of zero or less means that the step takes no digits, and the key stays unconsumed.
    if (width <= 0) return 0;
    TypeDigit(digit, width);
    return 1;
}

int CVhfDscController::OnListSelect(int index) {
    // A selection answered by the shared code does not reach the VHF record, which is how menus
    // such as screen 22 split their rows.
    if (CDscController::OnListSelect(index)) return 1;
    return Select(Screens(), *this, index);
}

void CVhfDscController::OnCountdown(int remaining) {
    CDscController::OnCountdown(remaining);
    // A selective relay moves on to screen 6 once 50 or less is left; at 51 it is merely redrawn.
    // A negative countdown does not trigger the jump. The return skips the refresh below, since
    // the relay's wait screen has been left.
    if (OnScreen(31, 3) && Countdown() >= 0 && Countdown() <= 50) {
        // The relay waits for its acknowledgement like the distress alert does.
        GoTo({dsc::kCallScreen, 6});
        return;
    }
    // These two steps show the remaining time, so their text has to be composed again as it runs
    // down.
    if (OnScreen(19, 4) || OnScreen(31, 3)) Refresh();
}

void CVhfDscController::DescribeModel(QStringList& lines) const {
    const bool on = IsOn();
    QStringList lit;
    // Labels without a lit text are skipped, as they have nothing to show in red; the rest are
    // listed by that lit text.
    for (int i = 0; i < static_cast<int>(kLabels.size()); ++i)
        if (kLabels[static_cast<std::size_t>(i)].lit && radio_.IsLabelLit(i, on))
            lit << QString::fromLatin1(kLabels[static_cast<std::size_t>(i)].lit);
    // The radio's watch and channel modes are used directly as indices into the name tables, so a
    // new mode needs a name there too. With no label lit the last line is the bare word "labels".
    lines << QStringLiteral("channel ") + radio_.ChannelText(on)
          << QStringLiteral("working %1").arg(working_)
          << QStringLiteral("watch ") +
                 QLatin1String(kWatchNames[static_cast<std::size_t>(radio_.WatchMode())])
          << QStringLiteral("power ") +
                 (radio_.HighPower() ? QStringLiteral("high") : QStringLiteral("low"))
          << QStringLiteral("tx %1").arg(radio_.Transmitting() ? 1 : 0)
          << QStringLiteral("mode ") +
                 QLatin1String(kChannelModeNames[static_cast<std::size_t>(radio_.ChannelMode())])
          << (lit.isEmpty() ? QStringLiteral("labels")
                            : QStringLiteral("labels ") + lit.join(QLatin1Char(' ')));
}

} // namespace torvan
