// DSC reception fed arbitrary calls: a call parsed from the bytes as a traffic line, and a call
// built field by field from them (checked or not, as a peer could send it), heard by both
// models with an own ship and settings from the bytes. No display line is ever other than 24
// characters, an automatic answer always passes the message checks, and the memory keeps its
// bounds.
#include "FuzzDscCall.h"
#include "dsc/DscReception.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

using namespace torvan::traffic;
using namespace torvan::dscrx;

using torvan::fuzz::SBytes;

CReceivedCalls memory;

void Hear(const SDscCall& call, const SOwnShip& own, const SReceptionSettings& settings,
          int now_min) {
    for (EModel model : {EModel::Vhf, EModel::MfHf}) {
        const SReception r = Receive(model, own, settings, call, now_min);
        for (const TPage& page : r.pages)
            for (const std::string& line : page)
                if (line.size() != static_cast<std::size_t>(kLineWidth)) std::abort();
        if (r.ForUs() == r.pages.empty()) std::abort();
        if (r.response && ValidateDsc(*r.response)) std::abort();
        if ((r.goToChannel || r.goToPair_100Hz) && !r.response) std::abort();
        if (r.response && r.response->type != EDscType::Ack) std::abort();
        if (r.response && call.category == EDscCategory::Distress) std::abort();
        if (r.ForUs()) memory.Store(call, 0, now_min);
    }
    if (memory.List(CReceivedCalls::EList::Distress).size() > CReceivedCalls::kDistressKept ||
        memory.List(CReceivedCalls::EList::Other).size() > CReceivedCalls::kOtherKept)
        std::abort();
    for (auto list : {CReceivedCalls::EList::Distress, CReceivedCalls::EList::Other})
        for (const TPage& page : memory.Open(EModel::MfHf, own, list, 0))
            for (const std::string& line : page)
                if (line.size() != static_cast<std::size_t>(kLineWidth)) std::abort();
    if (DescribeReception(EAlarm::None, memory).size() != 3) std::abort();
    (void)SentLogText(call);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    SBytes b{data, size};
    SOwnShip own;
    own.mmsi = b.Take<std::int32_t>();
    own.groups = {b.Take<std::int32_t>()};
    if (b.Take<std::uint8_t>() & 1)
        own.position = SPosition{b.Take<std::int16_t>(), b.Take<std::int16_t>()};
    if (b.Take<std::uint8_t>() & 1) own.positionUtc_min = b.Take<std::int16_t>();
    SReceptionSettings settings;
    settings.ordinaryAlarm = b.Take<std::int8_t>();
    settings.distressAlarmType = b.Take<std::int8_t>();
    settings.comply = b.Take<std::int8_t>();
    settings.unableReason = b.Take<std::int8_t>();
    const int now_min = b.Take<std::int16_t>();

    const QByteArray bytes(reinterpret_cast<const char*>(b.p), static_cast<qsizetype>(b.n));
    const auto parsed = ParseTrafficLine(QString::fromUtf8(bytes), false);
    if (parsed.traffic) Hear(std::get<SDscCall>(parsed.traffic->body), own, settings, now_min);

    // Every field from the bytes, enumerations included.
    const SDscCall c = torvan::fuzz::DscCallFromBytes(b, false);
    Hear(c, own, settings, now_min);
    return 0;
}
