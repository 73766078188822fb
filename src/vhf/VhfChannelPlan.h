#pragma once
// The international VHF maritime channel plan as the VHF set steps through it.
//
// The channel key and the scan walk this table in order; a channel outside it (a value typed
// as a working channel, say) is never kept: stepping from any value goes to the next or the
// previous channel of the plan. The set has no timers of its own here; these are pure
// functions over constant data, used by CVhfDlg.

#include <array>

namespace torvan::vhf {

struct SVhfChannel {
    int channel;
    // Ship transmits and receives on one frequency ("SIMP"), else on a pair ("DUP ").
    bool simplex;
    // The set transmits on low power on this channel whatever the power switch says.
    bool lowPowerOnly;
    // Channels for navigation messages on 1 W; the channel key steps over them, the scan
    // does not.
    bool skippedByKey;
};

// Channels 1 to 28 and 60 to 88 in ascending order.
inline constexpr std::array<SVhfChannel, 57> kChannelPlan = {{
    {1, false, false, false},  {2, false, false, false},  {3, false, false, false},
    {4, false, false, false},  {5, false, false, false},  {6, true, false, false},
    {7, false, false, false},  {8, true, false, false},   {9, true, false, false},
    {10, true, false, false},  {11, true, false, false},  {12, true, false, false},
    {13, true, false, false},  {14, true, false, false},  {15, true, true, false},
    {16, true, false, false},  {17, true, true, false},   {18, false, false, false},
    {19, false, false, false}, {20, false, false, false}, {21, false, false, false},
    {22, false, false, false}, {23, false, false, false}, {24, false, false, false},
    {25, false, false, false}, {26, false, false, false}, {27, false, false, false},
    {28, false, false, false}, {60, false, false, false}, {61, false, false, false},
    {62, false, false, false}, {63, false, false, false}, {64, false, false, false},
    {65, false, false, false}, {66, false, false, false}, {67, true, false, false},
    {68, true, false, false},  {69, true, false, false},  {70, true, false, false},
    {71, true, false, false},  {72, true, false, false},  {73, true, false, false},
    {74, true, false, false},  {75, true, false, true},   {76, true, false, true},
    {77, true, false, false},  {78, false, false, false}, {79, false, false, false},
    {80, false, false, false}, {81, false, false, false}, {82, false, false, false},
    {83, false, false, false}, {84, false, false, false}, {85, false, false, false},
    {86, false, false, false}, {87, true, false, false},  {88, true, false, false},
}};

inline constexpr int kCallingChannel = 16;
inline constexpr int kDscChannel = 70;

// The plan entry of a channel, or null when the channel is not in the plan.
constexpr const SVhfChannel* FindChannel(int channel) {
    for (const SVhfChannel& c : kChannelPlan)
        if (c.channel == channel) return &c;
    return nullptr;
}

constexpr bool IsPlanChannel(int channel) {
    return FindChannel(channel) != nullptr;
}

// The first channel of the plan above `channel`, wrapping from the top to channel 1; the
// channel key (byKey) steps over the channels it skips.
constexpr int NextChannel(int channel, bool byKey) {
    for (const SVhfChannel& c : kChannelPlan)
        if (c.channel > channel && !(byKey && c.skippedByKey)) return c.channel;
    return kChannelPlan.front().channel;
}

// The last channel of the plan below `channel`, wrapping from the bottom to channel 88.
constexpr int PreviousChannel(int channel, bool byKey) {
    for (auto it = kChannelPlan.rbegin(); it != kChannelPlan.rend(); ++it)
        if (it->channel < channel && !(byKey && it->skippedByKey)) return it->channel;
    return kChannelPlan.back().channel;
}

constexpr bool IsSimplex(int channel) {
    const SVhfChannel* c = FindChannel(channel);
    return c && c->simplex;
}

constexpr bool IsLowPowerOnly(int channel) {
    const SVhfChannel* c = FindChannel(channel);
    return c && c->lowPowerOnly;
}

static_assert(NextChannel(28, false) == 60 && NextChannel(88, false) == 1);
static_assert(NextChannel(74, true) == 77 && NextChannel(74, false) == 75);
static_assert(PreviousChannel(60, true) == 28 && PreviousChannel(1, true) == 88);
static_assert(PreviousChannel(77, true) == 74);

} // namespace torvan::vhf
