#pragma once
// CNavtexDlg: the NAVTEX receiver and its built-in printer.
//
// The receiver is set up through menus that it prints on its own paper: the operator moves the
// print head along the newest line and picks or marks the letter under it. It hears the NAVTEX
// messages the traffic hub delivers on 518 and 490 kHz and prints those its settings select (the
// decisions are CNavtexReceiver's). Owned by the application for the whole run; software timer
// 1 (every 250 ms tick, started when the window is created or a message is to be printed)
// drives the printer, which goes on printing while the window is hidden; timer 2 sounds the
// alarm of a search and rescue message once a second until the operator presses a key.
// When the paper runs out (an exercise's drill) the printer stops at the end of its line and
// the lines wait in its queue until FEED loads a new roll.
//
// The paper is drawn once into an image of its size on the screen and kept until a line
// changes, so a tick of the printer repaints only the head marker or the line it finished.

#include "framework/GraphicsDlg.h"
#include "framework/PanelSprites.h"
#include "framework/PanelText.h"
#include "navtex/NavtexPaper.h"
#include "navtex/NavtexReceiver.h"
#include "traffic/TrafficHub.h"

#include <QImage>
#include <QString>

#include <array>
#include <deque>
#include <span>

namespace torvan {

class CNavtexDlg : public CGraphicsDlg, public traffic::ITrafficSet, public INavtexPaper {
public:
    static constexpr int kIdentifier = 9;
    static constexpr int kPaperLines = 40;
    // The print head moves no further right than this column.
    static constexpr int kHeadLimit = 34;
    static constexpr unsigned kPrinterTimer = 1;
    static constexpr unsigned kAlarmTimer = 2;
    static constexpr int kAlarmBeep_ms = 1000;
    // A message received while this many lines wait for the printer is not printed, so that a
    // flood of traffic cannot grow the queue without end; its identity is not kept either.
    static constexpr int kMaxQueuedLines = 20000;

    // Menu states.
    enum EState : int {
        kIdle = 0,
        kMainMenu = 1,
        kStationPage1 = 2,
        kMessagePage1 = 3,
        kMessagePage2 = 4,
        kFunctionPage = 5,
        kStationPage2 = 6,
        kNmeaPage = 7,
        kTalkerPage = 8,
    };

    // Buttons of the hot-spot table.
    enum EButton : int {
        kPaperFeed = 0,
        kNoFunction = 1,
        kMenu = 2,
        kEnter = 3,
        kHeadLeft = 4,
        kHeadRight = 5,
        kSmallLetter = 6,
        kCapitalLetter = 7,
        kPaper = 8,
    };

    // Which group of settings a selection page edits.
    enum class EFlags { Station, Message, Function, NmeaItem, Talker };

    CNavtexDlg();
    ~CNavtexDlg() override;

    void Create() override;
    void OnEquipmentTimer(unsigned timerId) override;
    QStringList DescribeState() const override;

    int GetState() const { return state_; }
    int GetHead() const { return head_; }
    bool IsMagnified() const { return magnified_ != 0; }
    bool IsPrinting() const { return printing_ != 0; }
    // Paper line i, 0 the newest; lines off the paper read as empty.
    const QString& PaperLine(int i) const {
        static const QString kNone;
        return i >= 0 && i < kPaperLines ? paper_[static_cast<std::size_t>(i)] : kNone;
    }
    int QueuedLines() const { return static_cast<int>(queue_.size()); }
    // Settings, for tests: group and letter index.
    int Flag(EFlags group, int index) const;
    void SetFlag(EFlags group, int index, int value);

    // Reception over the traffic hub.
    int TrafficSetId() const override { return kIdentifier; }
    traffic::SWatch Watching() const override;
    void OnTraffic(const traffic::SMessage& message) override;
    const CNavtexReceiver& Receiver() const { return receiver_; }
    bool AlarmOn() const { return receiver_.Alarm(); }

    // The paper roll (INavtexPaper).
    void RunOutOfPaper() override;
    bool IsOutOfPaper() const override { return paperOut_; }

    // The paper rectangle in grid units, normal and magnified.
    static QRect PaperRect(bool magnified);

    // The keys, as clicks and presses of the panel deliver them.
    void OnButtonClick(int button) override;
    void OnButtonDown(int button) override;

protected:
    void DrawPanel(QPainter& painter) override;
    // The paper covers its rectangle every paint; the picture is not copied under it.
    QRect CoveredGridRect() const override { return PaperRect(magnified_ != 0); }
    // The picture around the paper and the paper are composed once into a kept frame, so a
    // repaint is one copy rather than a copy per band of the picture and one of the paper.
    bool KeepsFrame() const override { return true; }
    void OnResize(QSize size) override;

private:
    std::span<int> Flags(EFlags group);
    std::span<const int> Flags(EFlags group) const;
    void Queue(const QString& line) { queue_.push_back(line); }
    void QueueTable(std::span<const char* const> table, const QString& letters = QString());
    QString LettersLine(std::span<const int> flags, char first) const;
    void QueueMainMenu();
    void QueueReady();
    void QueueStatus();
    void EnterPage(int state);
    void Enter();
    void MarkLetter(bool capital);
    SNavtexSelection Selection() const;
    void QueuePrintId();
    bool EndAlarm();
    void DrawAlarmLamp(QPainter& painter) const;
    void DrawPaperOut(QPainter& painter) const;
    void Refill();

    int state_ = kIdle;
    std::array<QString, kPaperLines> paper_;
    QString printLine_;
    std::deque<QString> queue_;
    int printing_ = 0;
    int head_ = 0;
    std::array<int, 26> stations_{};
    std::array<int, 26> messages_{};
    std::array<int, 13> working_{};
    std::array<int, 8> functions_{};
    std::array<int, 9> nmeaItems_{};
    std::array<int, 5> talkers_{};
    int magnified_ = 0;
    bool paperOut_ = false;
    CNavtexReceiver receiver_;

    // The paper as last drawn, and what it was drawn from.
    void PaperChanged();
    void InvalidateHead();
    void RenderPaper(QSize pixels, bool magnified);
    CPanelText paperText_;
    QImage paperImage_;
    bool paperImageMagnified_ = false;
    bool paperImageValid_ = false;
    CPanelSprites markImages_; // the head mark over each column, at the shown size
};

} // namespace torvan
