#pragma once
// The help file: plain text topics keyed by context number.
//
// A topic starts with a line "@topic NUMBER TITLE"; the lines up to the next such line are its
// body, written in Markdown. Lines before the first topic are ignored. The reader takes any
// bytes: unknown lines are body text, a bad number skips the topic.

#include <QByteArray>
#include <QString>

#include <map>

class QTextDocument;

namespace torvan {

struct SHelpTopic {
    QString title;
    QString body;
};

class CHelpFile {
public:
    static constexpr qint64 kMaxBytes = 4 * 1024 * 1024;
    // Bounds on what a file can make the reader hold: topics, and the bytes of a topic line.
    static constexpr std::size_t kMaxTopics = 4096;
    static constexpr qsizetype kMaxTitleBytes = 512;

    bool Load(const QString& path);
    void Parse(const QByteArray& bytes);
    const SHelpTopic* Find(int context) const;
    const std::map<int, SHelpTopic>& Topics() const { return topics_; }

private:
    std::map<int, SHelpTopic> topics_;
};

// The topic as the help window shows it, as Markdown: headed by its title unless the body opens
// with a heading of its own. The help texts quote the sets' displays, which hold angle brackets
// ("<No information>") and ampersands; outside code spans these are escaped, so that every text
// shows literally and is never taken for an HTML tag or an entity.
QString HelpTopicMarkdown(const SHelpTopic& topic);
// Sets doc to the topic, converted as the help window converts it.
void RenderHelpTopic(const SHelpTopic& topic, QTextDocument& doc);

} // namespace torvan
