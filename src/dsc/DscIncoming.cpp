// What the controller does with a call it hears: the alarm, the lamp, the received-call display
// and memory, the automatic answer and the end of the own distress alert. What a call means
// for the ship is decided by dscrx::Receive; this file acts on it.

#include "dsc/DscController.h"

#include <algorithm>

namespace torvan {

using namespace dsc;
namespace tr = traffic;

namespace {

// The alarms of the reception module and of the client name the same kinds in the same order.
static_assert(static_cast<int>(dscrx::EAlarm::Routine) == static_cast<int>(EAlarm::kRoutine));

int MinuteOfDay(const QDateTime& now) {
    const QTime t = now.time();
    return t.isValid() ? t.hour() * 60 + t.minute() : 0;
}

} // namespace

void CDscController::OnTraffic(const tr::SMessage& message) {
    const auto* call = std::get_if<tr::SDscCall>(&message.body);
    if (!call || !power_) return;
    dscrx::SOwnShip own = client_.OwnShip();
    // The position the set sends is the one the operator entered, when there is one.
    if (positionEntered_) {
        const int lat = std::abs(call_.distressLat), lon = std::abs(call_.distressLong);
        if (lat % 100 < 60 && lon % 100 < 60) {
            const tr::SPosition p{(lat / 100 * 60 + lat % 100) * (call_.distressLat < 0 ? -1 : 1),
                                  (lon / 100 * 60 + lon % 100) * (call_.distressLong < 0 ? -1 : 1)};
            if (tr::IsValid(p)) {
                own.position = p;
                const int utc = call_.distressUtc;
                if (utc >= 0 && utc / 100 < 24 && utc % 100 < 60)
                    own.positionUtc_min = utc / 100 * 60 + utc % 100;
            }
        }
    }
    const dscrx::SReceptionSettings settings{settings_.ordinaryAlarm, settings_.distressAlarmType,
                                             settings_.comply, settings_.unableReason};
    const QDateTime now = client_.LocalNow();
    dscrx::SReception r = dscrx::Receive(Model(), own, settings, *call, MinuteOfDay(now));
    if (!r.ForUs()) return;

    received_.Store(*call, message.envelope.time_ms, MinuteOfDay(now));
    client_.Log(r.log);
    if (r.sound.alarm != dscrx::EAlarm::None) {
        // A second call while the first still sounds: the more urgent alarm wins.
        const auto kind = static_cast<EAlarm>(r.sound.alarm);
        if (alarm_ == EAlarm::kNone || static_cast<int>(kind) < static_cast<int>(alarm_)) {
            SoundAlarm(kind);
            alarmLeft_s_ = r.sound.duration_s;
        }
    }
    if (r.lamp == dscrx::ELamp::Distress) SetDistressLamp(true);
    if (r.lamp == dscrx::ELamp::Call) SetTestLamp(true);

    if (r.response) client_.Send(*r.response);
    if (r.goToChannel) client_.Channel(*r.goToChannel);
    if (r.goToPair_100Hz)
        client_.Tune(r.goToPair_100Hz->transmit_100Hz, r.goToPair_100Hz->receive_100Hz);

    // The display shows the call at once on the watch display, over a call shown before and
    // the memory list, over the own distress alert it acknowledges and over the wait for the
    // acknowledgement it is; a call that comes while the operator is composing or sending waits
    // in the memory.
    const bool idle = walk_.screen == 0 || walk_.screen == 55 || walk_.screen == 56;
    // The own alert: the DISTRESS key's, or a composed distress call still sending or waiting.
    const bool ownAlert =
        r.endsOwnAlert &&
        (walk_.screen == 1 || (call_.callType == kDistressCall && (walk_.armed || keyed_)));
    if (ownAlert && keyed_) {
        KeyTransmitter(false);
        OnTransmissionCut();
    }
    // The answer to a call the set sent ends its wait for the acknowledgement.
    const bool ownCallAnswered = r.acknowledgesOwnCall && walk_.armed && !keyed_;
    if (idle || ownAlert || ownCallAnswered) {
        rxChannel_ = r.workChannel;
        rxPair_ = r.workPair_100Hz;
        ShowReceived(*call, std::move(r.pages));
    } else if (r.acknowledgesOwnCall && keyed_) {
        // An answer that comes while the own call is still going out (a station that answers
        // at once) is shown when the set starts waiting for it.
        heldAck_ = SHeldAck{*call, std::move(r.pages), r.workChannel, r.workPair_100Hz};
    }
    Recompose();
}

void CDscController::ShowHeldAck() {
    if (!heldAck_ || keyed_) return;
    SHeldAck held = std::move(*heldAck_);
    heldAck_.reset();
    // Only the wait for the acknowledgement gives way to it; elsewhere it stays in the memory.
    if (!walk_.armed) return;
    rxChannel_ = held.workChannel;
    rxPair_ = held.workPair_100Hz;
    ShowReceived(held.call, std::move(held.pages));
}

void CDscController::ShowReceived(const tr::SDscCall& call, std::vector<dscrx::TPage> pages) {
    rxCall_ = call;
    rxPages_ = std::move(pages);
    if (rxPages_.empty()) rxPages_.push_back({FitLine(""), FitLine("")});
    rxPage_ = 0;
    // From the watch display (or over the own alert) CANCEL leads back to the watch; from the
    // memory list, back to the list.
    if (walk_.screen == 56) {
        GoTo({kCallScreen, 55});
    } else {
        ClearHistory();
        GoTo({kScreen, 55});
    }
}

void CDscController::GoToWorking() {
    if (rxChannel_ && !mfhf_) client_.Channel(*rxChannel_);
    if (rxPair_ && mfhf_) client_.Tune(rxPair_->transmit_100Hz, rxPair_->receive_100Hz);
}

int CDscController::OnReceivedKey(int step, int key) {
    (void)step;
    // The radiotelephone's own keys keep their meaning.
    if (key >= kFirstModelKey || key == kKeyPower) return 0;
    dscrx::SReceivedView view;
    view.page = rxPage_;
    view.pageCount = static_cast<int>(rxPages_.size());
    view.sounding = alarm_ != EAlarm::kNone;
    view.hasWorking = rxChannel_.has_value() || rxPair_.has_value();
    const dscrx::SViewStep next = dscrx::ReceivedViewKey(view, key);
    rxPage_ = next.view.page;
    switch (next.action) {
    case dscrx::EViewAction::Silence:
        SoundAlarm(EAlarm::kNone);
        alarmLeft_s_ = 0;
        return 1;
    case dscrx::EViewAction::Page:
        return 1;
    case dscrx::EViewAction::GoToWorking:
        GoToWorking();
        return 1;
    case dscrx::EViewAction::Close:
        return 0; // CANCEL leaves, as everywhere
    case dscrx::EViewAction::None:
        break;
    }
    return key == kKeyEnt ? 1 : 0;
}

int CDscController::OnMemoryKey(int key) {
    using EList = dscrx::CReceivedCalls::EList;
    const int count = static_cast<int>(received_.List(rxList_).size());
    switch (key) {
    case kKeyDown:
        if (count > 0) rxIndex_ = (rxIndex_ + 1) % count;
        return 1;
    case kKeyUp:
        if (count > 0) rxIndex_ = (rxIndex_ + count - 1) % count;
        return 1;
    case kKeyEdit:
        // EDIT turns between the distress calls and the other calls.
        rxList_ = rxList_ == EList::Distress ? EList::Other : EList::Distress;
        rxIndex_ = 0;
        return 1;
    case kKeyEnt:
        if (const dscrx::SStoredCall* s = received_.At(rxList_, rxIndex_)) {
            dscrx::WorkingChannel(Model(), s->call, rxChannel_, rxPair_);
            ShowReceived(s->call, received_.Open(Model(), client_.OwnShip(), rxList_, rxIndex_));
        }
        return 1;
    default:
        return 0;
    }
}

} // namespace torvan
