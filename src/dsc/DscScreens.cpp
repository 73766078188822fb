// The screens both models share, one record each: call composition (8), all ships (10),
// telephone call (45), geographic area (50), the settings lists (20, 27, 41, 42), the EEROM
// prompt (43), the daily self-test (48), the filing prompt (51), screens not provided (54),
// the position entry (37) and the distress screens (1, 6, 11, 12, 44). The models add the
// transmissions (MF/HF 30 and 52, VHF 31) and their own screens.

#include "dsc/DscController.h"

#include "dsc/DscTables.h"

#include <algorithm>
#include <cstdlib>

namespace torvan {

using namespace dsc;

namespace {

// The highest nature the digit keys and DOWN reach on screen 1, and the point where the nature of
// screen 11 wraps to 0. Nature 9, the EPIRB emission, lies above it on purpose and comes from
// NatureOfChoice.
constexpr int kLastNatureDigit = 8;

// Positions are signed whole numbers, degrees times 100 plus minutes, with south and west
// negative: -3545 and 13930 give 35 45 S and 139 30 E. The signs are taken off before the
// division, since / and % would carry them into both parts. Zero reads as N or E. The format must
// take two integers and a character for each half.
std::string PositionText(const char* format, int latitude, int longitude) {
    const int lat = std::abs(latitude);
    const int lon = std::abs(longitude);
    return Format(format, lat / 100, lat % 100, latitude < 0 ? 'S' : 'N', lon / 100, lon % 100,
                  longitude < 0 ? 'W' : 'E');
}

// The nature of distress chosen from the list: "  UND" is undesignated (8), "EPB" the EPIRB
// emission (9), every other choice i is nature i - 1.
int NatureOfChoice(int index) {
    // The list puts UND first while the nature field counts it as 8, hence the shift: choice 1
    // (FIR) is nature 0 and choice 8 (ABA) is nature 7. A choice below 0 reads as undesignated,
    // one above 9 as EPIRB.
    if (index <= 0) return 8;
    if (index >= 9) return 9;
    return index - 1;
}

// Splits hours times 100 plus minutes, so 930 gives 9 and 30. The second remainder keeps the hours
// to two digits: 12345 shows 23 and 45.
std::string Hhmm(const char* format, int hhmm) {
    return Format(format, hhmm / 100 % 100, hhmm % 100);
}

// A position holds one hemisphere of each pair: a value stored in one clears the other.
void StoreHemisphere(int& stored, int& opposite, int value) {
    // A zero is stored but leaves the opposite field alone. Passing through NORTH with 0 while
    // SOUTH holds 3545 therefore keeps the southern latitude.
    stored = value;
    if (value) opposite = 0;
}

} // namespace

using C = CDscController;

// After its number, a record holds the hooks for entering a step, leaving a step, composing the
// two lines, a key, a list choice, and the number of digits the step types; nullptr stands where
// the screen has none. The lambdas capture nothing, so the state they work on is reached through
// the controller passed in.
constexpr SScreen<C> C::kScreens[] = {
    // 0, the idle display: leaving everything that was under way.
    {0,
     [](C& c, int) {
         // Filing mode, which the File menu (24) switches on, ends here at the latest, and so does
         // the test lamp that screen 48 lights with its result.
         c.SetDistressLamp(false);
         c.SetTestLamp(false);
         c.filing_ = 0;
         c.ClearHistory();
         return 0;
     },
     nullptr, nullptr, nullptr, nullptr, nullptr},
    // 1, the distress alert of the DISTRESS key; the models transmit at step 2.
    {1,
     [](C& c, int step) {
         // The position is taken at step 0 alone. A digit key enters step 1 again through
         // OnDistressKey, and that must not take a new position each time.
         c.SetDistressLamp(true);
         if (step == 0) c.TakeDistressPosition();
         return step <= 1 ? 1 : 0;
     },
     nullptr,
     [](C& c, int step) { return c.ComposeDistress(step); },
     [](C& c, int step, int key) { return c.OnDistressKey(step, key); },
     nullptr, nullptr},
    // 6, waiting for the distress acknowledgement: the display keeps what it showed.
    {6, nullptr, nullptr, [](C&, int) { return 0; }, nullptr, nullptr, nullptr},
    // 8, individual, group, area, position request and polling calls.
    {8,
     [](C& c, int step) {
         switch (step) {
         // The address is copied as it is, kNone included, because the table also leads from step
         // 0 straight to step 2, which writes entry_ back. Loading 0 for an absent address here
         // would turn "none" into address 0.
         case 0: c.entry_ = c.call_.address; break;
         case 1:
             // An area call has no number to type, so step 1 becomes the area entry. Screen 50 has
             // no entering hook, which is why the value for its first step, north, is loaded here.
             if (c.call_.callType == kArea) {
                 c.LoadEntry(c.call_.areaNorth);
                 c.GoTo({kCallScreen, 50});
                 return 1;
             }
             // Typing starts from 0 when there is no address yet, since kNone is a marker and not
             // a number to edit.
             c.LoadEntry(c.call_.address == kNone ? 0 : c.call_.address);
             break;
         case 2: c.call_.address = c.entry_; break;
         case 3: c.OpenList(kCategoryList, c.call_.category); break;
         case 5: c.OpenList(c.telecom1_, c.call_.telecom1); break;
         case 7: c.OpenList(kModemList, c.call_.modem); break;
         default: break;
         }
         return 0;
     },
     nullptr,
     [](C& c, int step) {
         const SCall& k = c.call_;
         const bool address =
             k.callType == kIndividual || k.callType == kPosRequest || k.callType == kPolling;
         // The clamp keeps the index within the four names, whatever the field holds: a category
         // of 7 reads as Routine.
         const std::string category = kCategoryNames[std::clamp(k.category, 0, 3)];
         const std::string telecom = ListName(c.telecom1_, k.telecom1);
         // "Modem type ? <...>" holds no modem name whole: it loses its blanks first.
         const std::string modem = DropBlanks(
             "Modem type ? <" + std::string(ListName(kModemList, k.modem)) + ">", {12, 10});
         switch (step) {
         case 0:
         case 2: {
             // Steps 0 and 2 show the same two lines, and the question mark tells which one is
             // being asked: the address at step 0, the category at step 2.
             const bool ask = step == 0;
             std::string l0;
             if (address) l0 = AddressText(ask ? "Address ? " : "Address : ", k.address);
             else if (k.callType == kGroup)
                 l0 = AddressText(ask ? "Group AD ? " : "Group AD : ", k.address);
             else if (k.callType == kArea)
                 l0 = std::string(ask ? "Ocean AD?" : "Ocean AD:") + c.AreaParts();
             c.SetLines(l0, (ask ? "Category : " : "Category ? ") + category);
             return 1;
         }
         case 1:
             // The typed number is padded to nine places. A group address takes eight digits, so
             // 12345678 shows as 012345678; the other addresses take nine.
             c.SetLines(address || k.callType == kGroup ? AddressText("Address  ", k.address) : "",
                        Format("input digits = %09d", c.entry_));
             return 1;
         case 4: {
             // Position request and polling calls have a fixed first telecommand, so their text
             // replaces the name of the chosen one. The lower line offers a modem for telecommand
             // 2 and otherwise says that there is no second telecommand.
             std::string l0 = "Telecom1? " + telecom;
             if (k.callType == kPosRequest) l0 = "Telecom1:Position Requst";
             if (k.callType == kPolling) l0 = "Telecom1: Polling";
             c.SetLines(l0, k.telecom1 == 2 ? modem : std::string("Telecom2: No information"));
             return 1;
         }
         case 6:
             c.SetLines("Telecom1 : <" + telecom + ">", modem);
             return 1;
         default:
             return 0;
         }
     },
     nullptr,
     [](C& c, int step, int index) {
         // Step 3, the category, is the one choice taken here. For the telecommand and modem lists
         // of steps 5 and 7 the hook returns 0 and stores nothing.
         if (step != 3) return 0;
         c.call_.category = index;
         c.GoTo({kStep, 4});
         return 1;
     },
     [](const C& c, int step) { return step == 1 ? (c.call_.callType == kGroup ? 8 : 9) : 0; }},
    // 10, the all-ships call.
    {10,
     [](C& c, int step) {
         // Step 1 opens the category list and step 3 the telecommand list, each on the value now
         // set, so that confirming at once changes nothing.
         if (step == 1) c.OpenList(kCategoryList, c.call_.category);
         if (step == 3) c.OpenList(c.telecom1_, c.call_.telecom1);
         return 0;
     },
     nullptr,
     [](C& c, int step) {
         const std::string category = kCategoryNames[std::clamp(c.call_.category, 0, 3)];
         const std::string telecom = ListName(c.telecom1_, c.call_.telecom1);
         if (step == 0) {
             // Position 8 is the blank after "Telecom1", the character that can be given up when a
             // long telecommand name overfills the line.
             c.SetLines("Category ? " + category, DropBlanks("Telecom1 : " + telecom, {8}));
             return 1;
         }
         if (step == 2) {
             c.SetLines("Category : " + category, DropBlanks("Telecom1 ?<" + telecom, {8}));
             return 1;
         }
         return 0;
     },
     nullptr,
     [](C& c, int step, int index) {
         if (step != 1) return 0;
         c.call_.category = index;
         c.GoTo({kStep, 2});
         return 1;
     },
     nullptr},
    // 11, the distress relay composition.
    {11,
     [](C& c, int step) {
         SCall& k = c.call_;
         // Loaded at step 0 because the table leads from there to step 1, for typing, and also
         // straight to step 2, which reads entry_. An absent identity is loaded as 0, and a 0
         // found at step 2 then means that nothing was typed.
         if (step == 0) c.LoadEntry(k.distressId == kNone ? 0 : k.distressId);
         // A distress identity that is none stays none unless one is typed.
         if (step == 2 && (k.distressId != kNone || c.entry_ != 0)) k.distressId = c.entry_;
         // The list opens on its first choice, undesignated, and not on the nature now set.
         if (step == 3) c.OpenList(kNatureList, 0);
         if (step == 5) {
             c.EnterPosition(EPositionField::kRelay, false);
             return 1;
         }
         // Step 6 loads the time as well as step 7, because the table also leads from 6 straight
         // to 8. Without this, step 8 would store whatever entry_ last held as the distress time.
         if (step == 6 || step == 7) c.LoadEntry(k.relayUtc);
         if (step == 8) k.relayUtc = c.entry_;
         return 0;
     },
     nullptr,
     [](C& c, int step) { return c.ComposeDistress(step); },
     [](C& c, int step, int key) { return c.OnDistressKey(step, key); },
     [](C& c, int step, int index) {
         if (step != 3) return 0;
         c.call_.nature = NatureOfChoice(index);
         // The choice is finished by acting as the ENT key, so the move to step 4 stays in the
         // transition table and is not written a second time here.
         c.Dispatch(kKeyEnt);
         return 1;
     },
     [](const C&, int step) { return step == 1 ? 9 : step == 7 ? 4 : 0; }},
    // 12, the coast station of a selective relay.
    {12,
     [](C& c, int) {
         // The entry holds seven digits, while the address may be a nine-digit one left from
         // another call. The remainder keeps the last seven: 123456789 is loaded as 3456789.
         c.LoadEntry(c.call_.address == kNone ? 0 : c.call_.address % PowerOfTen(7));
         return 0;
     },
     // The coast station is taken when its entry is left with ENT; ENT without typing keeps
     // the address it had.
     [](C& c, int) {
         // Leaving with another key, such as CANCEL, must not change the address.
         if (c.lastKey_ != kKeyEnt) return;
         // This repeats the calculation of the entering hook to learn whether anything was typed.
         // Storing entry_ without the comparison would cut an untouched 123456789 down to 3456789
         // and turn an absent address into 0.
         const int shown = c.call_.address == kNone ? 0 : c.call_.address % PowerOfTen(7);
         if (c.entry_ != shown) c.call_.address = c.entry_;
     },
     [](C& c, int step) { return c.ComposeDistress(step); },
     nullptr, nullptr,
     [](const C&, int step) { return step == 1 ? 7 : 0; }},
    // 20, automatic acknowledgement.
    {20,
     [](C& c, int step) {
         // The list runs opposite to the stored flag: comply 1 is choice 0, Able, and comply 0 is
         // choice 1, Unable. The choice hook below turns it back in the same way, so the two must
         // be changed together.
         if (step == 0) c.OpenList(kComplyList, c.settings_.comply == 1 ? 0 : 1);
         else c.OpenList(kUnableList, c.settings_.unableReason);
         return 0;
     },
     nullptr, nullptr, nullptr,
     [](C& c, int step, int index) {
         if (step == 0) {
             c.settings_.comply = index == 0 ? 1 : 0;
             // Able needs nothing more and ends at the idle display; Unable goes on to step 1 to
             // ask for the reason.
             c.GoTo(index == 0 ? SJump{kScreen, 0} : SJump{kStep, 1});
         } else {
             c.settings_.unableReason = index;
             c.GoTo({kScreen, 0});
         }
         return 1;
     },
     nullptr},
    // 22, the print-out menu: its first choice is shared, the others are the model's.
    {22, nullptr, nullptr, nullptr, nullptr,
     [](C& c, int, int index) {
         if (index != 0) return 0;
         c.GoTo({kScreen, 42});
         return 1;
     },
     nullptr},
    // 24, the File menu.
    {24, nullptr, nullptr, nullptr, nullptr,
     [](C& c, int, int index) {
         c.settings_.fileChoice = index;
         if (index == 0) {
             // In filing mode the composed calls end at "Ready for filing" where they would
             // otherwise show "Ready for calling". It is set before the jump to screen 3, so the
             // composition that follows already finds it on.
             c.filing_ = 1;
             c.call_.callTypeIndex = 1;
             // The MF/HF menu counts the test call first; on the VHF set the menu index is
             // the call type itself.
             c.call_.callType = c.mfhf_ ? c.call_.callTypeIndex - 1 : c.call_.callTypeIndex;
             c.GoTo({kScreen, 3});
         } else if (index == 3) {
             c.GoTo({kCallScreen, 39});
         } else {
             c.GoTo({kCallScreen, 54});
         }
         return 1;
     },
     nullptr},
    // 27, the alarm settings.
    {27,
     [](C& c, int step) {
         if (step == 0) c.OpenList(kAlarmList, 0);
         if (step == 1) c.OpenList(kOrdinaryAlarmList, c.settings_.ordinaryAlarm);
         if (step == 2) c.OpenList(kDistressAlarmList, c.settings_.distressAlarmType);
         return 0;
     },
     nullptr, nullptr, nullptr,
     [](C& c, int step, int index) {
         if (step == 0) {
             // Choice 0, ON/OFF, leads to the ordinary alarm list at step 1, and choice 1, Type,
             // to the distress alarm list at step 2. The step then decides below which of the two
             // settings the index is stored in.
             c.GoTo({kCallStep, index == 0 ? 1 : 2});
         } else {
             (step == 1 ? c.settings_.ordinaryAlarm : c.settings_.distressAlarmType) = index;
             c.GoTo({kCallScreen, 0});
         }
         return 1;
     },
     nullptr},
    // 37, the position entry.
    {37,
     [](C& c, int step) {
         const SPositionEntry& p = c.position_;
         // The order of the fields is the order of the steps and must match the cases of the
         // leaving hook below. The range test keeps a step outside 0 to 4 from reading past the
         // array.
         const int fields[] = {p.north, p.south, p.east, p.west, p.utc};
         if (step >= 0 && step <= 4) c.LoadEntry(fields[step]);
         return 0;
     },
     [](C& c, int step) {
         SPositionEntry& p = c.position_;
         // Storing on leaving lets UP and DOWN move between the fields without losing digits. The
         // fields hold plain magnitudes, with the hemisphere given by which one is set.
         switch (step) {
         case 0: StoreHemisphere(p.north, p.south, c.entry_); break;
         case 1: StoreHemisphere(p.south, p.north, c.entry_); break;
         case 2: StoreHemisphere(p.east, p.west, c.entry_); break;
         case 3: StoreHemisphere(p.west, p.east, c.entry_); break;
         case 4: p.utc = c.entry_; break;
         default: break;
         }
     },
     [](C& c, int) {
         c.ComposePosition();
         return 1;
     },
     [](C& c, int step, int key) {
         if (key != kKeyEnt) return 0;
         // The leaving hook is called by hand so that the field still being typed is in position_
         // before ExitPosition ends the entry. In the other order its digits would come too late.
         c.OnLeaveStep(37, step);
         c.ExitPosition(false);
         return 1;
     },
     nullptr,
     [](const C&, int step) {
         if (step == 2 || step == 3) return 5; // longitude dddmm
         // Latitude (ddmm) and UTC (hhmm) take four digits; a step outside the five fields takes
         // none.
         return step >= 0 && step <= 4 ? 4 : 0;
     }},
    // 41, key click.
    {41,
     [](C& c, int) {
         c.OpenList(kKeyClickList, c.settings_.keyClick);
         return 0;
     },
     nullptr, nullptr, nullptr,
     [](C& c, int, int index) {
         c.settings_.keyClick = index;
         c.GoTo({kScreen, 0});
         return 1;
     },
     nullptr},
    // 42, print-out mode.
    {42,
     [](C& c, int) {
         c.OpenList(kPrintOutList, c.settings_.printOut);
         return 0;
     },
     nullptr, nullptr, nullptr,
     [](C& c, int, int index) {
         c.settings_.printOut = index;
         c.GoTo({kScreen, 0});
         return 1;
     },
     nullptr},
    // 43, the EEROM print prompt.
    {43, nullptr, nullptr,
     [](C& c, int) {
         c.SetLines("Print out text of EEROM", "Print out:[ENT]");
         return 1;
     },
     nullptr, nullptr, nullptr},
    // 44, the composed distress call.
    {44,
     [](C& c, int step) {
         if (step == 1) c.OpenList(kNatureList, 0);
         if (step == 3) {
             c.EnterPosition(EPositionField::kComposedDistress, true);
             return 1;
         }
         return 0;
     },
     nullptr,
     [](C& c, int step) { return c.ComposeDistress(step); },
     nullptr,
     [](C& c, int step, int index) {
         if (step != 1) return 0;
         c.call_.nature = NatureOfChoice(index);
         // As on screen 11, ENT is dispatched after the choice and the table makes the move, here
         // from step 1 to step 2. The nature has to be set first, since what follows already shows
         // it.
         c.Dispatch(kKeyEnt);
         return 1;
     },
     nullptr},
    // 45, the telephone call through a coast station.
    {45,
     [](C& c, int step) {
         SCall& k = c.call_;
         switch (step) {
         // Copied raw for the same reason as the address on screen 8: the table can go from step 0
         // directly to step 2, which stores entry_, and an absent coast station must come through
         // that as absent.
         case 0: c.entry_ = k.coastAddress; break;
         case 1: c.LoadEntry(k.coastAddress == kNone ? 0 : k.coastAddress); break;
         case 2:
             k.coastAddress = c.entry_;
             // The edit copy is refreshed here and not just at step 3, since step 2 can lead
             // straight to step 4. Step 4 would otherwise replace the number with an older edit.
             k.phoneEdit = k.phone;
             break;
         // An empty number starts as a full row of zeros, giving the editor digits to overwrite.
         case 3: k.phoneEdit = k.phone.empty() ? std::string(kPhoneDigits, '0') : k.phone; break;
         // The edited number becomes the call's number here. Until step 4 is reached, phone keeps
         // its former value.
         case 4: k.phone = k.phoneEdit; break;
         default: break;
         }
         return 0;
     },
     nullptr,
     [](C& c, int) { return c.ComposePstn(); },
     nullptr, nullptr,
     [](const C&, int step) { return step == 1 ? 7 : step == 3 ? kPhoneField : 0; }},
    // 48, the daily self-test.
    {48,
     [](C& c, int step) {
         // The timed table moves the test on, from step 0 after 3 seconds and from step 1 after 4
         // more. The lamp lights with the result and goes out when the idle display is entered.
         if (step == 2) c.SetTestLamp(true);
         return 0;
     },
     nullptr,
     [](C& c, int step) {
         if (step == 0) c.SetLines(c.mfhf_ ? "MF/HF DSC SELF-TEST" : "VHF DSC SELF-TEST", "");
         if (step == 1) c.SetLines("  * Test in progress *", " Please wait !");
         if (step == 2)
             c.SetLines("* Completed * Daily test",
                        c.mfhf_ ? "MF/HF DSC : GOOD" : "VHF DSC : GOOD");
         return 1;
     },
     nullptr, nullptr, nullptr},
    // 50, the geographic area.
    {50, nullptr, nullptr,
     [](C& c, int) {
         c.ComposeArea();
         return 1;
     },
     [](C& c, int, int key) { return c.OnAreaKey(key); },
     nullptr,
     [](const C&, int step) { return step == 4 || step == 6 ? 3 : 2; }},
    // 51, where ENT at a ready step leads in filing mode.
    {51, nullptr, nullptr,
     [](C& c, int) {
         c.SetLines("File Name and Number", "");
         return 1;
     },
     nullptr, nullptr, nullptr},
    // 55, a received call on the two lines, a page at a time (DOWN and UP).
    {55, nullptr, nullptr,
     [](C& c, int) {
         const auto& pages = c.rxPages_;
         // This test must stay ahead of the clamp: with no pages the upper bound would be -1,
         // below the lower bound 0, which std::clamp does not allow.
         if (pages.empty()) return 0;
         const auto& page = pages[static_cast<std::size_t>(
             std::clamp(c.rxPage_, 0, static_cast<int>(pages.size()) - 1))];
         c.SetLines(page[0], page[1]);
         return 1;
     },
     nullptr, nullptr, nullptr},
    // 56, the received-call memory: the newest first, EDIT turns to the other list.
    {56,
     [](C& c, int) {
         using EList = dscrx::CReceivedCalls::EList;
         c.rxIndex_ = 0;
         // The distress list comes first, unless it is empty and the other list has calls. With
         // both empty the distress list stays selected.
         c.rxList_ = c.received_.List(EList::Distress).empty() &&
                             !c.received_.List(EList::Other).empty()
                         ? EList::Other
                         : EList::Distress;
         return 0;
     },
     nullptr,
     [](C& c, int) {
         const dscrx::TPage page = c.received_.ListPage(c.rxList_, c.rxIndex_);
         c.SetLines(page[0], page[1]);
         return 1;
     },
     nullptr, nullptr, nullptr},
    // 54, the answer to menu entries that are not provided.
    {54, nullptr, nullptr,
     [](C& c, int) {
         c.SetLines("To be Implemented", "in the next copy");
         return 1;
     },
     nullptr, nullptr, nullptr},
};

// The span looks into the static table, so it stays valid for the whole run and nothing is copied.
std::span<const SScreen<CDscController>> CDscController::SharedScreens() {
    static_assert(EachScreenOnce(std::span<const SScreen<C>>(kScreens)),
                  "a shared screen has two records");
    return kScreens;
}

// ---------------------------------------------------------------------------------------
// The distress screens' lines and keys

int CDscController::ComposeDistress(int step) {
    // One function serves screens 1, 11, 12 and 44, chosen by walk_.screen. It returns 1 when it
    // has set the lines and 0 for steps it has no text for, such as 3 and 5 of screen 11, where a
    // list and the position entry take over.
    const SCall& c = call_;
    switch (walk_.screen) {
    case 1:
        switch (step) {
        case 0: {
            const int at = DistressTime();
            // The sign of the degrees cannot tell the hemisphere at 0 degrees, so a flag is tested
            // beside it: 0 degrees 30 minutes with quickSouth set shows 00 30S, where the sign
            // alone would give N.
            SetLines("DISTRESS CALL",
                     Format("%02d %02d%c %03d %02d%c at %02d:%02d", std::abs(c.quickLatDeg),
                            c.quickLatMin, c.quickLatDeg < 0 || c.quickSouth ? 'S' : 'N',
                            std::abs(c.quickLongDeg), c.quickLongMin,
                            c.quickLongDeg < 0 || c.quickWest ? 'W' : 'E', at / 100, at % 100));
            return 1;
        }
        case 1:
            SetLines("DISTRESS CALL   nature ?", NatureName());
            return 1;
        case 2:
            SetLines("* Call in progress *", mfhf_ ? "DISTRESS CALL" : "DISTRESS CALL    CH 70 ");
            return 1;
        case 3:
            SetLines("* Wait for dist ack *", RemainingText("Next "));
            return 1;
        default:
            return 0;
        }
    case 11:
        switch (step) {
        case 0:
            SetLines("Distress ship ID ?", c.distressId == kNone
                                               ? std::string("        NO INFORMATION")
                                               : Format("             %09d", c.distressId));
            return 1;
        case 1:
            SetLines(AddressText("Address ", c.distressId), Format("input digits =%09d", entry_));
            return 1;
        case 2:
            SetLines("Nature of distress ?", NatureName());
            return 1;
        case 4:
            SetLines("Distress Position ?",
                     PositionText("         %02d %02d%c %02d %02d%c", c.relayLat, c.relayLong));
            return 1;
        case 6:
            SetLines("Distress UTC ? ", c.relayUtc == 0 ? std::string("    NO INFORMATION")
                                                        : Hhmm("         <%02d:%02d>", c.relayUtc));
            return 1;
        case 7:
            SetLines(Hhmm("Distress UTC : <%02d:%02d>", c.relayUtc),
                     Hhmm("          UTC ? %02d:%02d", entry_));
            return 1;
        case 8:
            SetLines("Distress telecom ?", mfhf_ ? "" : "       SIMPLEX TP");
            return 1;
        default:
            return 0;
        }
    case 12:
        if (step == 0) {
            SetLines("Coast station address ?", c.address == kNone
                                                    ? std::string("    No information")
                                                    : Format("      %09d", c.address));
            return 1;
        }
        if (step == 1) {
            // The upper line keeps the stored address while the lower one shows the typing. The
            // seven typed digits are padded to nine, which adds the two leading zeros of a coast
            // station identity: 4310001 shows as 004310001.
            SetLines(AddressText("Address ? ", c.address), Format("input digits =%09d", entry_));
            return 1;
        }
        return 0;
    case 44:
        switch (step) {
        case 0:
            SetLines("Nature of Distress", NatureName());
            return 1;
        case 2:
            // A longitude of 100 degrees or more makes the line one too long: the blank before
            // the question mark goes.
            SetLines(DropBlanks(PositionText("Position ? %02d %02d%c %02d %02d%c", c.distressLat,
                                             c.distressLong),
                                {8}),
                     Hhmm("UTC ? %02d:%02d", c.distressUtc));
            return 1;
        case 4:
            // The simplex telephone text belongs to the VHF set; on MF/HF the step returns 0
            // without setting lines.
            if (mfhf_) return 0;
            SetLines("Telecom1: Simplex TP", "");
            return 1;
        case 6:
            SetLines(filing_ ? " * Ready for filing *" : " * Ready for calling *",
                     " DISTRESS CALL CH70");
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

int CDscController::OnDistressKey(int step, int key) {
    if (walk_.screen == 1) {
        // A digit key's code is its digit and also the nature, so key 3 is Grounding. Key 9 is not
        // taken, which keeps the EPIRB emission out of this direct choice.
        if ((step == 0 || step == 1) && key >= 0 && key <= kLastNatureDigit) {
            // Each digit chooses the nature and gives the operator five seconds more.
            call_.nature = key;
            GoTo({kStep, 1});
            return 1;
        }
        if (step == 2 && key == kKeyUp && call_.nature > 0) {
            // Anything above 9 counts as 9, so UP from the EPIRB emission gives 8 and from 8 gives
            // 7. At 0 the key is not taken.
            call_.nature = std::min(call_.nature, kLastNatureDigit + 1) - 1;
            return 1;
        }
        if (step == 2 && key == kKeyDown && call_.nature < kLastNatureDigit) {
            ++call_.nature;
            return 1;
        }
        return 0;
    }
    // CANCEL, EDIT and ENT are passed over with 0, so that they can still leave the step through
    // the transition table; any other key moves to the next nature.
    if (walk_.screen == 11 && step == 2 && key != kKeyCancel && key != kKeyEdit && key != kKeyEnt) {
        // Steps 0, 1, ... 8 and round to 0, also from the EPIRB emission (9).
        call_.nature = call_.nature >= kLastNatureDigit ? 0 : call_.nature + 1;
        return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------------------
// Geographic area (screen 50)

int& CDscController::AreaField(int step) {
    // Steps 0 to 7 in the order the area entry shows them.
    static constexpr int SCall::*kFields[] = {
        &SCall::areaNorth, &SCall::areaNorthExt, &SCall::areaSouth, &SCall::areaSouthExt,
        &SCall::areaEast,  &SCall::areaEastExt,  &SCall::areaWest,  &SCall::areaWestExt};
    // The result is a reference into call_, so callers both read and store through it. Even steps
    // are the values and odd ones their extents; the clamp makes a step outside 0 to 7 use the
    // nearest field.
    return call_.*kFields[std::clamp(step, 0, 7)];
}

// Moves within screen 50 by setting the step directly. LoadEntry replaces entry_, so the caller
// must have stored the typed value with AreaField first.
void CDscController::AreaStep(int step) {
    walk_.step = step;
    LoadEntry(AreaField(step));
}

int CDscController::OnAreaKey(int key) {
    const int step = walk_.step;
    if (key == kKeyDown) {
        // Stored before the switch, since the branches below test the stored values and AreaStep
        // then overwrites entry_.
        AreaField(step) = entry_;
        switch (step) {
        case 0:
            if (entry_ == 0) {
                call_.areaNorth = 0;
                AreaStep(2);
            } else {
                AreaStep(1);
            }
            break;
        case 2:
            // An extent is asked for when its value is not zero. With south 0 the entry goes from
            // step 2 to east at step 4, passing over step 3; north and east work alike, and a zero
            // west stays at step 6 as the last.
            AreaStep(call_.areaSouth ? 3 : 4);
            break;
        case 4:
            AreaStep(call_.areaEast ? 5 : 6);
            break;
        case 6:
            if (call_.areaWest) AreaStep(7);
            break;
        case 7:
            break;
        default:
            AreaStep(step + 1);
            break;
        }
        return 1;
    }
    if (key == kKeyUp) {
        // At the first field UP is taken but has nowhere to go, so nothing is stored or reloaded.
        if (step == 0) return 1;
        AreaField(step) = entry_;
        // From a value the way back is to the previous value, over its extent: 4 goes to 2. From
        // an extent it is to its own value: 5 goes to 4.
        AreaStep(step == 2 || step == 4 || step == 6 ? step - 2 : step - 1);
        return 1;
    }
    if (key == kKeyEnt) {
        AreaField(step) = entry_;
        // Both jumps are needed. Step 2 of screen 8 stores entry_ as the address, and entry_ still
        // holds area digits; entering at step 0 first reloads it with the address, which step 2
        // then writes back unchanged.
        GoTo({kScreen, 8});
        GoTo({kStep, 2});
        return 1;
    }
    return 0;
}

std::string CDscController::AreaParts() const {
    const SCall& c = call_;
    // South counts when it is not zero, otherwise north, and likewise west before east; the
    // extents follow the same choice. North 35 with extent 5 and east 139 with extent 10 give
    // "N35E139da 5do10", fifteen characters whatever the values within their digits.
    std::string s = c.areaSouth ? Format("S%2d", c.areaSouth) : Format("N%2d", c.areaNorth);
    s += c.areaWest ? Format("W%3d", c.areaWest) : Format("E%3d", c.areaEast);
    s += Format("da%2d", c.areaSouth ? c.areaSouthExt : c.areaNorthExt);
    s += Format("do%2d", c.areaWest ? c.areaWestExt : c.areaEastExt);
    return s;
}

void CDscController::ComposeArea() {
    // Steps 2n and 2n + 1 type the value and then the extent of the field pair n (north, south,
    // east, west); the one being typed shows in place of its stored value. A step past the
    // last reads as the last.
    static constexpr const char* kLowerLines[] = {
        "NORTH=%02d %03d   S  E  W", "N  South=%02d %03d    E  W", "N  S  East=%03d %03d     W",
        "N  S  E  West=%03d %03d   "};
    const int step = walk_.step >= 0 && walk_.step < 7 ? walk_.step : 7;
    const int pair = step / 2;
    const char* format = kLowerLines[pair];
    // The stored half comes from AreaField and the typed half from entry_. At step 5 the pair is
    // 2, so the line shows the stored east value followed by the extent being typed.
    const std::string l1 = step % 2 == 0 ? Format(format, entry_, AreaField(2 * pair + 1))
                                         : Format(format, AreaField(2 * pair), entry_);
    SetLines("Area <" + AreaParts() + " >", l1);
}

void CDscController::ComposePosition() {
    const SPositionEntry& p = position_;
    std::string l0 = "Position<";
    // A zero south or west means the other hemisphere, which works because StoreHemisphere leaves
    // at most one of a pair set when a value is typed.
    l0 += p.south ? DegMin("%02d %02dS ", p.south) : DegMin("%02d %02dN ", p.north);
    l0 += p.west ? DegMin("%02d %02dW>", p.west) : DegMin("%02d %02dE>", p.east);
    // A negative entry shows as zeros. The same split serves degrees and minutes and hours and
    // minutes: 13930 gives 139 and 30.
    const int a = std::max(0, entry_) / 100;
    const int b = std::max(0, entry_) % 100;
    // Without a time to enter, blanks take the place of the UTC label, so both forms of a line
    // have the same length.
    const bool utc = p.withUtc;
    std::string l1;
    switch (walk_.step) {
    case 0:
        l1 = Format(utc ? "NORTH=%02d %02d S  E  W  UTC" : "NORTH=%02d %02d S  E  W     ", a, b);
        break;
    case 1:
        l1 = Format(utc ? "N SOUTH=%02d %02d  E  W  UTC" : "N SOUTH=%02d %02d  E  W     ", a, b);
        break;
    case 2:
        l1 = Format(utc ? "N  S  EAST=%03d %02d W  UTC" : "N  S  EAST=%03d %02d W     ", a, b);
        break;
    case 3:
        l1 = Format(utc ? "N  S  E  WEST=%03d %02d UTC" : "N  S  E  WEST=%03d %02d    ", a, b);
        break;
    default:
        l1 = Format("N  S  E  W     UTC=%02d:%02d", a, b);
        break;
    }
    SetLines(l0, l1);
}

int CDscController::ComposePstn() {
    const SCall& c = call_;
    // The number's sixteen digits and "Tel No." fill the line only without the blanks and
    // the angle brackets around it.
    const auto number = [&c](char mark) {
        // "Tel No.", the mark and sixteen digits make 7 + 1 + 16 = 24 characters; a shorter number
        // is set to the right. The mark is the question mark at the step that asks for the number
        // and a colon otherwise.
        return c.phone.empty() ? Format("Tel No. %c <No inform>", mark)
                               : Format("Tel No.%c%16s", mark, c.phone.c_str());
    };
    switch (walk_.step) {
    case 0:
        SetLines(AddressText("Coast AD ? ", c.coastAddress), number(':'));
        return 1;
    case 1:
        // The two leading zeros are fixed text in front of the seven digits typed. An entry below
        // zero, which has no digits to show, appears as zeros.
        SetLines(AddressText("Coast AD ", c.coastAddress),
                 Format("input digits = 00%07d", std::max(0, entry_)));
        return 1;
    case 2:
        SetLines(AddressText("Coast AD : ", c.coastAddress), number('?'));
        return 1;
    case 3:
        SetLines("Telephone number ", Format("DIGITS =%16s", c.phoneEdit.c_str()));
        return 1;
    case 4:
        SetLines(filing_ ? " * Ready for filing *" : " * Ready for calling * ",
                 Format("PSTN Call : %09d", c.coastAddress));
        return 1;
    case 5:
        // The shared timed table brings the call here 3 seconds after step 4 and takes it on to
        // the wait for the acknowledgement 8 seconds later.
        SetLines(" * Call in progress * ", Format("PSTN Call : %09d", c.coastAddress));
        return 1;
    case 6:
        SetLines(" * Waiting for ack BQ *", "Next CH 70");
        return 1;
    default:
        return 0;
    }
}

} // namespace torvan
