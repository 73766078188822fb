#include "platform/HelpFile.h"

#include "platform/Paths.h"

#include <QStringList>
#include <QTextDocument>

#include <algorithm>
#include <cstring>

namespace torvan {

bool CHelpFile::Load(const QString& path) {
    topics_.clear();
    const QByteArray bytes = ReadFileBounded(path, kMaxBytes);
    if (bytes.isEmpty()) return false;
    Parse(bytes);
    return true;
}

namespace {

// A topic's body from its raw lines: line ends as "\n" (a "\r" before one is dropped), every
// line ended, and blank lines at its end (before the next topic) left out.
QString BodyText(const QByteArray& data, qsizetype from, qsizetype to) {
    if (from >= to) return QString();
    QString body = QString::fromUtf8(data.constData() + from, to - from);
    body.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (body.endsWith(QLatin1Char('\r'))) body.chop(1);
    if (!body.endsWith(QLatin1Char('\n'))) body += QLatin1Char('\n');
    while (body.endsWith(QLatin1String("\n\n")))
        body.chop(1);
    if (body == QLatin1String("\n")) body.clear();
    return body;
}

} // namespace

void CHelpFile::Parse(const QByteArray& bytes) {
    // One pass over the bytes: only a topic line is decoded on its own, and each body once, as
    // a whole. (Decoding the file and splitting it into one string per line made thousands of
    // short-lived strings per file.)
    topics_.clear();
    const QByteArray data = bytes.left(kMaxBytes);
    static constexpr char kMarker[] = "@topic ";
    constexpr qsizetype kMarkerLength = sizeof kMarker - 1;
    SHelpTopic* current = nullptr;
    qsizetype bodyFrom = 0;
    qsizetype pos = 0;
    while (pos < data.size()) {
        qsizetype eol = data.indexOf('\n', pos);
        if (eol < 0) eol = data.size();
        if (eol - pos >= kMarkerLength &&
            std::memcmp(data.constData() + pos, kMarker, kMarkerLength) == 0) {
            if (current) current->body = BodyText(data, bodyFrom, pos);
            current = nullptr;
            qsizetype lineEnd = eol;
            if (lineEnd > pos && data[lineEnd - 1] == '\r') --lineEnd;
            const QString rest =
                QString::fromUtf8(data.constData() + pos + kMarkerLength,
                                  std::min(lineEnd - pos - kMarkerLength, kMaxTitleBytes))
                    .trimmed();
            const qsizetype space = rest.indexOf(QLatin1Char(' '));
            bool ok = false;
            const int number = (space < 0 ? rest : rest.left(space)).toInt(&ok);
            // A bad number skips the topic; so does one beyond the bound of topics a file holds.
            if (ok && (topics_.size() < kMaxTopics || topics_.count(number))) {
                SHelpTopic& topic = topics_[number];
                topic.title = space < 0 ? QString() : rest.mid(space + 1).trimmed();
                topic.body.clear();
                current = &topic;
                bodyFrom = eol + 1;
            }
        }
        pos = eol + 1;
    }
    if (current) current->body = BodyText(data, bodyFrom, data.size());
}

const SHelpTopic* CHelpFile::Find(int context) const {
    auto it = topics_.find(context);
    return it == topics_.end() ? nullptr : &it->second;
}

namespace {

// Escapes what Markdown would read as markup in the system's texts. Outside code spans (a run
// of backticks up to the next run of the same length) '<', '>' and '&' become entities, so no
// text is taken for an HTML tag or an entity. A quoted display text ("* Call in progress *",
// on one line) also keeps its emphasis and link characters: two such quotes side by side would
// otherwise pair their stars into emphasis and lose them.
QString EscapeLiterals(const QString& text) {
    static const QString kQuotedMarkup = QStringLiteral("*_~[]\\");
    QString out;
    out.reserve(text.size() + text.size() / 16);
    bool quoted = false;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('`')) {
            qsizetype run = 0;
            while (i + run < text.size() && text[i + run] == QLatin1Char('`'))
                ++run;
            // The closing run must be exactly as long; a longer one belongs to the span.
            qsizetype close = i + run;
            for (;;) {
                close = text.indexOf(QString(run, QLatin1Char('`')), close);
                if (close < 0) break;
                qsizetype end = close;
                while (end < text.size() && text[end] == QLatin1Char('`'))
                    ++end;
                if (end - close == run) break;
                close = end;
            }
            const qsizetype to = close < 0 ? i + run : close + run; // unclosed: plain backticks
            out += text.mid(i, to - i);
            i = to;
            continue;
        }
        if (c == QLatin1Char('\n')) quoted = false;
        if (c == QLatin1Char('"')) quoted = !quoted;
        if (c == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (c == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else if (c == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (quoted && kQuotedMarkup.contains(c))
            out += QLatin1Char('\\') + c;
        else
            out += c;
        ++i;
    }
    return out;
}

} // namespace

QString HelpTopicMarkdown(const SHelpTopic& topic) {
    const bool headed = topic.body.trimmed().startsWith(QLatin1Char('#'));
    const QString markdown =
        headed ? topic.body
               : QStringLiteral("# ") + topic.title + QStringLiteral("\n\n") + topic.body;
    return EscapeLiterals(markdown);
}

void RenderHelpTopic(const SHelpTopic& topic, QTextDocument& doc) {
    doc.setMarkdown(HelpTopicMarkdown(topic), QTextDocument::MarkdownDialectGitHub);
}

} // namespace torvan
