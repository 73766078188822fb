/*
 * Judges each incoming NAVTEX message against the operator's selections and turns an accepted one
 * into lines for the printer. Receive tests station, then subject, then duplicate, and only a
 * message that passes all three has its identity stored, its printout built and, for the alarm
 * subject, the alarm raised. The stored identities also feed the count and the printed identity
 * list. They are kept in order of arrival, so the times passed in must not run backwards. The
 * alarm stays raised until ResetAlarm.
 */
#include "navtex/NavtexReceiver.h"

#include <algorithm>

namespace torvan {

namespace {

bool NeverRefused(char subject) {
    return std::find(kSubjectsNeverRefused.begin(), kSubjectsNeverRefused.end(), subject) !=
           kSubjectsNeverRefused.end();
}

int Letter(char c) {
    return c >= 'A' && c <= 'Z' ? c - 'A' : -1;
}

// One paragraph of the text broken into lines of at most width characters: at the last blank
// that fits, or, for a word longer than a line, at the width itself.
void Wrap(QStringView paragraph, int width, std::vector<QString>& out) {
    if (paragraph.isEmpty()) {
        out.emplace_back();
        return;
    }
    while (!paragraph.isEmpty()) {
        if (paragraph.size() <= width) {
            out.push_back(paragraph.toString());
            return;
        }
        // One character beyond the width is searched, so a blank right after a full line still
        // counts: at width 5, "HELLO WORLD" breaks at index 5 and HELLO stays whole. No blank (-1)
        // or only a leading one (0) leads to the hard cut.
        qsizetype cut = paragraph.left(width + 1).lastIndexOf(QLatin1Char(' '));
        if (cut <= 0) {
            out.push_back(paragraph.left(width).toString());
            paragraph = paragraph.mid(width);
        } else {
            out.push_back(paragraph.left(cut).toString());
            paragraph = paragraph.mid(cut + 1);
        }
    }
}

} // namespace

std::vector<QString> NavtexPrintout(const traffic::SNavtexMessage& m, int charsPerLine) {
    // At width 0 the hard cut in Wrap would remove nothing and its loop would never end.
    const int width = std::max(charsPerLine, 1);
    std::vector<QString> lines;
    lines.push_back(QStringLiteral("ZCZC ") + traffic::NavtexIdentity(m));
    for (const QStringView paragraph : QStringView(m.text).split(QLatin1Char('\n')))
        Wrap(paragraph, width, lines);
    lines.push_back(QStringLiteral("NNNN"));
    lines.emplace_back();
    return lines;
}

SNavtexReception CNavtexReceiver::Receive(const traffic::SNavtexMessage& m,
                                          const SNavtexSelection& selection, std::int64_t now_ms) {
    received_ = true;
    Forget(now_ms);
    SNavtexReception r;
    const int station = Letter(m.b1), subject = Letter(m.b2);
    // The test for -1 must come before the array access. With automatic station selection, B1 is
    // not tested.
    if (selection.manualStations && (station < 0 || !selection.stations[station])) {
        r.verdict = ENavtexVerdict::StationNotSelected;
        return r;
    }
    if (!NeverRefused(m.b2) && (subject < 0 || !selection.subjects[subject])) {
        r.verdict = ENavtexVerdict::SubjectNotSelected;
        return r;
    }
    const QString id = traffic::NavtexIdentity(m);
    if (Known(id)) {
        r.verdict = ENavtexVerdict::Duplicate;
        return r;
    }
    // Past the limit the oldest identity gives way, and its message would print again if repeated.
    if (static_cast<int>(ids_.size()) >= kIdentitiesKept) ids_.pop_front();
    ids_.push_back({id, now_ms});
    r.lines = NavtexPrintout(m, selection.charsPerLine);
    r.beep = selection.beep;
    if (m.b2 == kAlarmSubject) {
        alarm_ = true;
        r.alarm = true;
    }
    return r;
}

void CNavtexReceiver::Forget(std::int64_t now_ms) {
    // Received in order of the clock, so the oldest are at the front.
    while (!ids_.empty() && now_ms - ids_.front().received_ms >= kIdentityKept_ms)
        ids_.pop_front();
}

bool CNavtexReceiver::Known(const QString& id) const {
    return std::any_of(ids_.begin(), ids_.end(), [&](const SIdentity& i) { return i.id == id; });
}

// Being const, this skips expired identities instead of removing them.
int CNavtexReceiver::Kept(std::int64_t now_ms) const {
    return static_cast<int>(std::count_if(ids_.begin(), ids_.end(), [&](const SIdentity& i) {
        return now_ms - i.received_ms < kIdentityKept_ms;
    }));
}

std::vector<QString> CNavtexReceiver::IdLines(std::int64_t now_ms) {
    Forget(now_ms);
    std::vector<QString> lines;
    QString line;
    int column = 0;
    for (const SIdentity& i : ids_) {
        const auto hours = std::clamp<std::int64_t>((now_ms - i.received_ms) / 3600000, 0, 99);
        const QString entry = QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(i.id);
        // Pads up to the entry's column before appending: after "05:KD17", 7 characters, six
        // blanks bring the second entry to column 13.
        line = line.leftJustified(kIdColumns[static_cast<std::size_t>(column)], QLatin1Char(' '));
        line += entry;
        if (++column == static_cast<int>(kIdColumns.size())) {
            lines.push_back(line);
            line.clear();
            column = 0;
        }
    }
    if (column) lines.push_back(line);
    return lines;
}

bool CNavtexReceiver::ResetAlarm() {
    const bool was = alarm_;
    alarm_ = false;
    return was;
}

} // namespace torvan
