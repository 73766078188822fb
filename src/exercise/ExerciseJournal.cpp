/*
 * Turns a running exercise into lines of tab-separated fields and builds an SReport again from
 * such lines. The CJournalWriter constructor creates the file and declares the checks; the
 * callbacks then append one line each through Write, which also notes failures and what still
 * awaits a sync. ReadJournal takes fields by position and compares the same words, so a change to
 * a written line needs the matching change in the reader. Declarations must come before decisions,
 * because a decision is looked up among the checks already read.
 */
#include "exercise/ExerciseJournal.h"

#include <algorithm>
#include <set>

#include <unistd.h>

namespace torvan::exercise {

namespace {

constexpr const char* kHeading = "TORVAN-EXERCISE 1";

// Each separator becomes one blank, so a text can neither open a new field nor start a new record.
// ReadJournal cuts at the same kMaxTextChars.
QString Clean(QString text) {
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.left(kMaxTextChars);
}

// Joins the pairs in their given order and quotes only values that hold a blank: kind=telex with
// the text ALL WELL becomes kind=telex text="ALL WELL".
QString KeysText(const SKeyValues& keys) {
    QStringList parts;
    for (const auto& [k, v] : keys)
        parts << k + QLatin1Char('=') +
                     (v.contains(QLatin1Char(' ')) ? QLatin1Char('"') + v + QLatin1Char('"') : v);
    return parts.join(QLatin1Char(' '));
}

QString InjectText(const SInject& in) {
    if (in.kind == EInjectKind::Fault)
        return QStringLiteral("fault %1 on set %2")
            .arg(QLatin1String(FaultName(in.fault)))
            .arg(in.set);
    return QLatin1String(InjectKindName(in.kind)) + QLatin1Char(' ') + KeysText(in.keys);
}

} // namespace

int SetOfInject(const SInject& in) {
    switch (in.kind) {
    case EInjectKind::Fault:
        return in.set;
    case EInjectKind::Dsc:
        // The first "on" key decides: ch70 gives set 3, another value set 5, and an inject without
        // the key falls back to 3.
        for (const auto& [k, v] : in.keys)
            if (k == QLatin1String("on")) return v == QLatin1String("ch70") ? 3 : 5;
        return 3;
    case EInjectKind::Navtex:
        return 9;
    case EInjectKind::Egc:
    case EInjectKind::Satc:
        return 14;
    case EInjectKind::Telex:
        return 15;
    }
    return 0;
}

int SReport::Score() const {
    int s = 0;
    for (const SReportCheck& c : checks)
        if (c.status == ECheckStatus::Passed) s += c.points;
    return s;
}

int SReport::MaxScore() const {
    int s = 0;
    for (const SReportCheck& c : checks)
        s += c.points;
    return s;
}

// An essential check that is still open fails the exercise just as a missed one does. Points play
// no part, and without essential checks the result is passed.
bool SReport::Passed() const {
    return std::none_of(checks.begin(), checks.end(), [](const SReportCheck& c) {
        return c.essential && c.status != ECheckStatus::Passed;
    });
}

std::vector<int> SReport::Sets() const {
    std::set<int> s;
    for (const SReportEvent& e : events)
        if (e.set >= kFirstSet && e.set <= kLastSet) s.insert(e.set);
    for (const SReportCheck& c : checks)
        if (c.set >= kFirstSet && c.set <= kLastSet) s.insert(c.set);
    return {s.begin(), s.end()};
}

// Without an end record the latest known time stands in: a last event at 42000 and a check decided
// at 45000 give 45000. Open checks carry -1 and so never count.
std::int64_t SReport::Duration_ms() const {
    if (ended_ms >= 0) return ended_ms;
    std::int64_t d = 0;
    for (const SReportEvent& e : events)
        d = std::max(d, e.at_ms);
    for (const SReportCheck& c : checks)
        d = std::max(d, c.at_ms);
    return d;
}

CJournalWriter::CJournalWriter(const QString& path, const SExercise& e, const QString& file,
                               const QDateTime& started)
    : path_(path), file_(path) {
    // A new file only: nothing already there, not even a link someone left at that name, is
    // written through.
    ok_ = file_.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text);
    if (!ok_) return;
    Write(QString::fromLatin1(kHeading));
    Write(QStringLiteral("title\t") + Clean(e.title));
    Write(QStringLiteral("file\t") + Clean(file));
    Write(QStringLiteral("started\t") + started.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    Write(QStringLiteral("limit\t%1").arg(e.timeLimit_s));
    for (const SCheck& c : e.checks)
        Write(QStringLiteral("check\t%1\t%2\t%3\t%4\t%5")
                  .arg(c.id)
                  .arg(c.points)
                  .arg(c.essential ? 1 : 0)
                  .arg(c.kind == ECheckKind::State ? c.set : 0)
                  .arg(Clean(c.text.isEmpty() ? c.id : c.text)));
    // A sync that succeeds must not hide a line that failed, so ok_ is tested first. Once false,
    // ok_ stays false for the life of the writer.
    if (ok_) {
        ok_ = ::fdatasync(file_.handle()) == 0;
        dirty_ = false;
    }
}

CJournalWriter::~CJournalWriter() {
    if (file_.isOpen()) {
        file_.flush();
        if (dirty_) ::fdatasync(file_.handle());
        file_.close();
    }
}

// Does nothing when the file did not open, so the callbacks may still be called. A short write or
// a failed flush clears ok_, yet later lines are still tried.
void CJournalWriter::Write(const QString& line) {
    if (!file_.isOpen()) return;
    const QByteArray bytes = line.toUtf8() + '\n';
    if (file_.write(bytes) != bytes.size() || !file_.flush()) ok_ = false;
    dirty_ = true;
}

void CJournalWriter::Sync(std::int64_t now_ms) {
    if (!dirty_ || !file_.isOpen()) return;
    // After a sync at 5000, a line written at 5400 waits for a call at 6000 or later. lastSync_ms_
    // starts at 0, so with wall clock times the first call that finds a line syncs at once.
    if (now_ms - lastSync_ms_ < 1000) return;
    if (::fdatasync(file_.handle()) != 0) ok_ = false;
    lastSync_ms_ = now_ms;
    dirty_ = false;
}

void CJournalWriter::OnInject(std::int64_t at_ms, const SInject& in) {
    Write(QStringLiteral("@%1\tinject\t%2\t%3\t%4\t%5")
              .arg(at_ms)
              .arg(in.id, QLatin1String(InjectKindName(in.kind)))
              .arg(SetOfInject(in))
              .arg(Clean(InjectText(in))));
}

void CJournalWriter::OnAction(std::int64_t at_ms, int set, const QString& text, bool byInject) {
    // The free text goes in with the last arg call, so a percent sign and digit inside it are not
    // taken for a place marker.
    Write(QStringLiteral("@%1\t%2\t%3\t%4")
              .arg(at_ms)
              .arg(byInject ? QStringLiteral("effect") : QStringLiteral("action"))
              .arg(set)
              .arg(Clean(text)));
}

void CJournalWriter::OnTraffic(std::int64_t at_ms, bool sent, const SKeyValues& keys) {
    Write(QStringLiteral("@%1\ttraffic\t%2\t%3")
              .arg(at_ms)
              .arg(sent ? QStringLiteral("sent") : QStringLiteral("received"),
                   Clean(KeysText(keys))));
}

void CJournalWriter::OnDecided(std::int64_t at_ms, const SCheck& check, ECheckStatus status) {
    Write(QStringLiteral("@%1\tcheck\t%2\t%3")
              .arg(at_ms)
              .arg(check.id, QLatin1String(StatusName(status))));
}

void CJournalWriter::OnEnd(std::int64_t at_ms, EEndReason reason) {
    Write(QStringLiteral("@%1\tend\t%2").arg(at_ms).arg(QLatin1String(EndReasonName(reason))));
    // The end is what makes a report: it goes to the disk at once.
    if (file_.isOpen() && ::fdatasync(file_.handle()) == 0) {
        // A failed sync leaves dirty_ set, so the next Sync or the destructor tries again.
        dirty_ = false;
    }
}

std::optional<SReport> ReadJournal(const QByteArray& bytesIn) {
    const QByteArray bytes = bytesIn.left(kMaxJournalBytes);
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || lines.front().trimmed() != kHeading) return std::nullopt;
    SReport r;
    int declared = 0;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QStringList f = QString::fromUtf8(lines[n]).split(QLatin1Char('\t'));
        if (f.isEmpty() || f[0].isEmpty()) continue;
        const QString& tag = f[0];
        // Gives an empty string for a field that is not there, so a short title or limit line
        // needs no test of its own. Direct indexing past f[0] is used only after the size has been
        // tested.
        auto text = [&f](int i) { return i < f.size() ? f[i].left(kMaxTextChars) : QString(); };
        if (tag == QLatin1String("title")) {
            r.title = text(1);
        } else if (tag == QLatin1String("file")) {
            r.file = text(1);
        } else if (tag == QLatin1String("started")) {
            r.started = QDateTime::fromString(text(1), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        } else if (tag == QLatin1String("limit")) {
            // Read as 64 bits before the clamp, so a number too large for an int ends at
            // kMaxTime_s instead of wrapping. Text that is no number gives 0.
            r.limit_s =
                static_cast<int>(std::clamp<qlonglong>(text(1).toLongLong(), 0, kMaxTime_s));
        } else if (tag == QLatin1String("check")) {
            if (f.size() < 6 || ++declared > kMaxChecks) continue;
            SReportCheck c;
            c.id = text(1).left(kMaxIdChars);
            c.points = std::clamp(f[2].toInt(), 0, 1000);
            c.essential = f[3] == QLatin1String("1");
            c.set = std::clamp(f[4].toInt(), 0, kLastSet);
            c.text = text(5);
            r.checks.push_back(c);
        } else if (tag.startsWith(QLatin1Char('@')) && f.size() >= 3) {
            bool ok = false;
            const std::int64_t at = tag.mid(1).toLongLong(&ok);
            if (!ok || at < 0 || at > std::int64_t(kMaxTime_s) * 1000) continue;
            const QString& what = f[1];
            if (what == QLatin1String("check")) {
                if (f.size() < 4) continue;
                // Takes the first check with this id that is still open, so for a unique id a
                // repeated decision does not replace the first. Any word but passed counts as
                // missed.
                for (SReportCheck& c : r.checks)
                    if (c.id == f[2] && c.status == ECheckStatus::Open) {
                        c.status = f[3] == QLatin1String("passed") ? ECheckStatus::Passed
                                                                   : ECheckStatus::Missed;
                        c.at_ms = at;
                        break;
                    }
            } else if (what == QLatin1String("end")) {
                // Decisions and the end are kept outside the kMaxJournalEvents cap, so a very long
                // journal drops late events but not its result.
                r.ended_ms = at;
                r.endReason = text(2);
            } else if (static_cast<int>(r.events.size()) < kMaxJournalEvents) {
                SReportEvent e;
                e.at_ms = at;
                if (what == QLatin1String("inject") && f.size() >= 6) {
                    e.kind = SReportEvent::Inject;
                    e.set = f[4].toInt();
                    e.text = f[2].left(kMaxIdChars) + QStringLiteral(": ") + text(5);
                } else if ((what == QLatin1String("action") || what == QLatin1String("effect")) &&
                           f.size() >= 4) {
                    e.kind = what == QLatin1String("action") ? SReportEvent::Action
                                                             : SReportEvent::Effect;
                    e.set = f[2].toInt();
                    e.text = text(3);
                } else if (what == QLatin1String("traffic") && f.size() >= 4) {
                    e.kind = SReportEvent::Traffic;
                    e.text = f[2].left(8) + QLatin1Char(' ') + text(3);
                } else {
                    continue;
                }
                // An event whose set number is out of range is kept, but without a set.
                if (e.set < 0 || e.set > kLastSet) e.set = 0;
                r.events.push_back(e);
            }
        }
    }
    return r;
}

} // namespace torvan::exercise
