#pragma once
// CItuTable: the ITU channel table of "\data\ITU.dat" with the indexes its lookups use.
//
// Owned by the application, loaded once at start-up and never written. The records keep the
// file's order and end with the terminator (channel -1); a search sees only the records before
// the first channel -1, as a scan from the first record would. The HF SSB scan and the NBDP
// and DSC sets look channels up on every step, so each lookup goes through a sorted index
// built once at load instead of a scan: the first record in file order wins a Find, the last
// one a GetFrequencies, exactly as the scans decide.

#include "framework/AppContext.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace torvan {

class CItuTable {
public:
    static constexpr qint64 kRecordBytes = 12;
    static constexpr qint64 kMaxRecords = 1 << 20;
    static constexpr qint64 kMaxFileBytes = kRecordBytes * kMaxRecords;

    CItuTable() { Assign({}); }

    // Whole 12-byte records (channel, transmit, receive, little-endian signed 32-bit), then the
    // terminator; trailing bytes are ignored.
    static std::vector<SItuRecord> Parse(const QByteArray& bytes) {
        const qint64 count = std::min<qint64>(bytes.size() / kRecordBytes, kMaxRecords);
        std::vector<SItuRecord> table;
        table.reserve(static_cast<std::size_t>(count) + 1);
        for (qint64 i = 0; i < count; ++i) {
            const char* p = bytes.constData() + i * kRecordBytes;
            table.push_back({qFromLittleEndian<qint32>(p), qFromLittleEndian<qint32>(p + 4),
                             qFromLittleEndian<qint32>(p + 8)});
        }
        table.push_back(SItuRecord{});
        return table;
    }

    // Takes the records (a terminator is added when missing) and builds the indexes.
    void Assign(std::vector<SItuRecord> records) {
        records_ = std::move(records);
        if (records_.empty() || records_.back().channel != -1) records_.push_back(SItuRecord{});
        std::size_t searched = 0;
        while (records_[searched].channel != -1)
            ++searched;
        byChannel_.clear();
        byReceive_.clear();
        byTransmit_.clear();
        byPair_.clear();
        for (std::size_t i = 0; i < searched; ++i) {
            const SItuRecord& r = records_[i];
            const auto at = static_cast<std::uint32_t>(i);
            byChannel_.push_back({r.channel, at});
            byReceive_.push_back({r.receive, at});
            byTransmit_.push_back({r.transmit, at});
            byPair_.push_back({PairKey(r.transmit, r.receive), at});
        }
        // Sorting (key, position) pairs keeps equal keys in file order.
        for (auto* index : {&byChannel_, &byReceive_, &byTransmit_, &byPair_})
            std::sort(index->begin(), index->end());
    }

    const std::vector<SItuRecord>& Records() const { return records_; }

    // FindItuChannel: mode 0 by channel, 1 by receive, 2 by transmit, 3 by both frequencies.
    int Find(SItuTriple& t, int mode) const {
        const SItuRecord* r = nullptr;
        switch (mode) {
        case 0:
            r = First(byChannel_, t.channel);
            break;
        case 1:
            r = First(byReceive_, t.receive);
            break;
        case 2:
            r = First(byTransmit_, t.transmit);
            break;
        case 3:
            r = First(byPair_, PairKey(t.transmit, t.receive));
            break;
        default:
            return 0;
        }
        if (!r) return 0;
        if (mode == 0) {
            t.receive = r->receive;
            t.transmit = r->transmit;
        } else {
            t.channel = r->channel;
        }
        return 1;
    }

    // GetItuFrequencies: the last record with the channel wins; no match changes nothing.
    void GetFrequencies(std::int32_t channel, std::int32_t& receive, std::int32_t& transmit) const {
        const auto end =
            std::upper_bound(byChannel_.begin(), byChannel_.end(), Entry{channel, UINT32_MAX});
        if (end == byChannel_.begin() || (end - 1)->first != channel) return;
        const SItuRecord& r = records_[(end - 1)->second];
        receive = r.receive;
        transmit = r.transmit;
    }

private:
    using Entry = std::pair<std::int64_t, std::uint32_t>;

    static std::int64_t PairKey(std::int32_t transmit, std::int32_t receive) {
        return static_cast<std::int64_t>(
                   static_cast<std::uint64_t>(static_cast<std::uint32_t>(transmit)) << 32) |
               static_cast<std::uint32_t>(receive);
    }

    const SItuRecord* First(const std::vector<Entry>& index, std::int64_t key) const {
        const auto it = std::lower_bound(index.begin(), index.end(), Entry{key, 0});
        if (it == index.end() || it->first != key) return nullptr;
        return &records_[it->second];
    }

    std::vector<SItuRecord> records_;
    std::vector<Entry> byChannel_, byReceive_, byTransmit_, byPair_;
};

} // namespace torvan
