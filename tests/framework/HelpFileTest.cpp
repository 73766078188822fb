/*
 * Checks the help text from parsing to display: topics are read from bytes into a table keyed by
 * context number, then turned into a QTextDocument whose plain text is compared with the source.
 * Small inline inputs pin down the parser and the markup rules, while the installed file is
 * checked for coverage of the equipment and for faithful display. The tests of the installed file
 * take its path from the application object, so that object is created before the load.
 */
#include "platform/HelpFile.h"
#include "framework/GraphicsDlg.h"
#include "support/TestApp.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

#include <typeinfo>

using namespace torvan;

TEST(HelpFile, ParsesTopicsAndSurvivesAnyBytes) {
    CHelpFile h;
    // Text before the first topic line is dropped and the carriage return stays out of the title.
    // A topic line without a number still ends the topic before it, so "lost" belongs to none and
    // the body of 25009 is just "Line one".
    h.Parse("preamble ignored\n@topic 25009 NAVTEX\r\nLine one\n@topic bad\nlost\n"
            "@topic 25000\nGeneral\n");
    ASSERT_EQ(h.Topics().size(), 2u);
    EXPECT_EQ(h.Find(25009)->title, "NAVTEX");
    EXPECT_EQ(h.Find(25009)->body, "Line one\n");
    EXPECT_EQ(h.Find(25000)->body, "General\n");
    EXPECT_EQ(h.Find(1), nullptr);
    static const char raw[] = "\0\xff@topic \0\n@topic 99999999999999 x\n";
    // The explicit length keeps the embedded null bytes and leaves out the terminator. This second
    // parse must also discard the two topics of the first, and a context number too large for 32
    // bits adds none.
    h.Parse(QByteArray(raw, sizeof raw - 1));
    EXPECT_TRUE(h.Topics().empty());
    EXPECT_FALSE(h.Load("/no/such/file"));
}

TEST(HelpFile, InstalledFileHasATopicForEveryEquipmentWithHelp) {
    test::CTestApp t;
    CHelpFile h;
    ASSERT_TRUE(h.Load(t.App().GetHelpFilePath()));
    EXPECT_NE(h.Find(25000), nullptr);
    EXPECT_NE(h.Find(25010), nullptr);
    for (int id = 3; id <= 16; ++id) {
        CEquipmentDlg* e = t.App().GetEquipment(id);
        const bool placeholder =
            typeid(*e) == typeid(CEquipmentDlg) || typeid(*e) == typeid(CGraphicsDlg);
        if (!e->IsHelpEnabled() || placeholder) continue;
        // A topic's context is 25000 plus the equipment id, so equipment 9 needs topic 25009.
        EXPECT_NE(h.Find(25000 + id), nullptr) << "no help topic for equipment " << id;
    }
}

namespace {

// Applied to both sides of a comparison, so that line breaks and runs of spaces do not count as
// differences.
QString Collapsed(QString text) {
    return text.replace(QChar::Nbsp, QLatin1Char(' ')).simplified();
}

} // namespace

// Every topic through the help window's own conversion: no numbered step or bullet comes out
// empty, and every display text the topic quotes shows as written, angle brackets included.
TEST(HelpFile, EveryTopicShowsItsStepsAndQuotedTextsLiterally) {
    test::CTestApp t;
    CHelpFile h;
    ASSERT_TRUE(h.Load(t.App().GetHelpFilePath()));
    // A quotation must open and close on one line and hold at least one character; the capture
    // leaves out the quote marks.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"\\n]+)\""));
    int allItems = 0;
    for (const auto& [context, topic] : h.Topics()) {
        QTextDocument doc;
        RenderHelpTopic(topic, doc);
        const QString shown = Collapsed(doc.toPlainText());
        int items = 0;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            if (!b.textList()) continue;
            ++items;
            EXPECT_FALSE(b.text().trimmed().isEmpty())
                << "topic " << context << ": empty list item " << b.textList()->itemNumber(b) + 1
                << " after \"" << b.previous().text().toStdString() << "\"";
        }
        allItems += items;
        // Quotes are taken from the source with its Markdown emphasis removed.
        QString source = topic.body;
        // The rendered text has no bold markers, so a quoted "Press **ENT**" has to be looked up
        // as "Press ENT".
        source.replace(QLatin1String("**"), QString());
        for (auto m = quoted.globalMatch(source); m.hasNext();) {
            const QString text = Collapsed(m.next().captured(1));
            EXPECT_TRUE(shown.contains(text))
                << "topic " << context << " does not show \"" << text.toStdString() << "\"";
        }
    }
    // Without list items the loop above would pass having checked none, so a minimum count is
    // required.
    EXPECT_GT(allItems, 100);
    // The texts that once swallowed what followed them.
    QTextDocument dsc;
    RenderHelpTopic(*h.Find(25005), dsc);
    EXPECT_TRUE(dsc.toPlainText().contains(QStringLiteral("Address ? <No inform>")));
    EXPECT_TRUE(dsc.toPlainText().contains(QStringLiteral("Freq?<No information>")));
}

// Backticks vanish only as a closed pair, and entities stay as typed. Asterisks and backslashes
// inside quotes survive, while *em* outside them loses its asterisks.
TEST(HelpFile, ConversionKeepsMarkupCharactersOutsideCodeSpans) {
    struct Case {
        const char* body;
        const char* shown;
    } cases[] = {
        {"Press <ENT> & go\n", "Press <ENT> & go"},
        {"a `<b>` c\n", "a <b> c"},
        {"unclosed ` <x>\n", "unclosed ` <x>"},
        {"&amp; stays\n", "&amp; stays"},
        {"\"* A *\" and \"* B *\"\n", "\"* A *\" and \"* B *\""},
        {"\"C:\\\\x\" *em*\n", "\"C:\\\\x\" em"},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        RenderHelpTopic(SHelpTopic{QStringLiteral("T"), QString::fromUtf8(c.body)}, doc);
        // The title is rendered as the first line, hence the "T" before each expected text, and
        // the body's final newline must not leave an empty line at the end.
        EXPECT_EQ(doc.toPlainText(), QStringLiteral("T\n") + QString::fromUtf8(c.shown)) << c.body;
    }
}
