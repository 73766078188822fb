// Timing of the Inmarsat-C terminal's status area (the status page and the bottom rows drawn
// into the grid, which every script step does) and of one 250 ms timer step of the simulator
// while the terminal's scripts run.

#include "BenchSupport.h"

#include "app/EquipmentFactory.h"
#include "satc/SatCTerminalDlg.h"
#include "satc/SatcStation.h"
#include "shell/SimulatorApp.h"

#include <benchmark/benchmark.h>

namespace {

using namespace torvan;

// The application is kept for the whole run, so the terminal never writes its settings into
// the installation tree.
CSatCTerminalDlg& Terminal() {
    static CSatCTerminalDlg& terminal =
        bench::ShowInTree<CSatCTerminalDlg>(MakeEquipmentFactory(), CSatCTerminalDlg::kIdentifier);
    return terminal;
}

void BM_SatcDrawStatusArea(benchmark::State& state) {
    CSatCTerminalDlg& t = Terminal();
    for (auto _ : state) {
        t.DrawStatusArea();
        benchmark::DoNotOptimize(t.Cell(40, 22));
    }
}
BENCHMARK(BM_SatcDrawStatusArea)->Unit(benchmark::kMicrosecond);

// One timer step with the receive, send (polling), login, scan and PV test scripts running.
void BM_SatcTimerStepWithScripts(benchmark::State& state) {
    CSatCTerminalDlg& t = Terminal();
    t.StartSend();
    t.StartScan(0);
    int n = 0;
    for (auto _ : state) {
        if (n % 400 == 0) {
            t.StartLogin();
            t.StartPvTest();
        }
        ++n;
        TheApp().TickTimers();
    }
}
BENCHMARK(BM_SatcTimerStepWithScripts)->Unit(benchmark::kMicrosecond);

// The station alone on a client that records nothing: what receiving one EGC message costs
// (region, selection, the repeat check, the bounded store) and composing the page it shows.
// The status area above, in the same run, is the yardstick: a message should cost less.
class CQuietClient : public ISatcClient {
public:
    void StatusChanged() override {}
    void SetScriptTimer(unsigned, int) override {}
    void KillScriptTimer(unsigned) override {}
    void Log(const QString&) override {}
    std::time_t Now() const override { return 1'800'000'000; }
    std::int32_t OwnNumber() const override { return 421120125; }
    std::string FilePath() const override { return "."; }
    std::optional<traffic::SPosition> OwnPosition() const override { return std::nullopt; }
    SEgcSelection EgcSelection() override { return {.navarea = 1, .metarea = 1, .coastal = {}}; }
    void EgcAlarm(std::size_t) override {}
    void Transmit(traffic::SShoreMessage, const SMessageRecord&) override {}
    std::string LesName(int, int) const override { return "LES"; }
};

class CSwitchedOnBdu : public IBduControl {
public:
    bool IsSwitchedOn() const override { return true; }
    void SetLamp(int, bool) override {}
    bool SetTestMode(bool) override { return true; }
};

void BM_SatcEgcReceivedAndPaged(benchmark::State& state) {
    CQuietClient client;
    CSwitchedOnBdu bdu;
    CSatcStation mes(client);
    mes.SetBdu(&bdu);
    mes.SelectRegion(1);
    mes.StartLogin();
    for (int i = 0; i < 18; ++i)
        mes.OnScriptTimer(satcmes::kProcLogin);
    traffic::SEgcBulletin b;
    b.navarea = 1;
    b.text =
        QStringLiteral("NAVAREA I 231/26\nNORTH SEA. DOGGER BANK.\n1. DRILLING RIG ESTABLISHED\n"
                       "   IN POSITION 54-47.2N 002-31.8E.\n2. MARINERS REQUESTED TO KEEP CLEAR.");
    int n = 0;
    for (auto _ : state) {
        b.number = n++ % traffic::kMaxEgcNumber + 1;
        benchmark::DoNotOptimize(mes.ReceiveEgc(b));
        benchmark::DoNotOptimize(EgcLines(mes.Egc().back()));
    }
}
BENCHMARK(BM_SatcEgcReceivedAndPaged)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return torvan::bench::RunBenchmarks(argc, argv);
}
