// Timing of the Inmarsat-B terminal: reading and writing its 39032-byte data file, reading a
// long message file, and one scroll step of the communication log over a long call.

#include "BenchSupport.h"

#include "framework/RecordFile.h"
#include "satb/SatbData.h"
#include "satb/SatbDlg.h"

#include <QFile>

#include <benchmark/benchmark.h>

namespace {

using namespace torvan;

QByteArray ShippedDataFile() {
    QFile f(QStringLiteral(TORVAN_TREE "/data/Satbmain.dat"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void BM_ParseSatbMain(benchmark::State& state) {
    const QByteArray bytes = ShippedDataFile();
    for (auto _ : state)
        benchmark::DoNotOptimize(satb::ParseSatbMain(bytes));
}
BENCHMARK(BM_ParseSatbMain);

void BM_SerializeSatbMain(benchmark::State& state) {
    const satb::SSatbData data = satb::ParseSatbMain(ShippedDataFile());
    for (auto _ : state)
        benchmark::DoNotOptimize(satb::SerializeSatbMain(data));
}
BENCHMARK(BM_SerializeSatbMain);

// A message of 500 lines of 69 characters, the editor's longest document.
void BM_ReadMessageFile500(benchmark::State& state) {
    CRecordWriter w;
    w.Int32(500);
    for (int i = 0; i < 500; ++i) {
        w.ArchiveString(std::string(69, 'A' + i % 26));
        w.Int32(i % 3 == 0);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(satb::ReadMessageFile(w.Bytes()));
}
BENCHMARK(BM_ReadMessageFile500);

// The log shown over a call of 5000 lines; one iteration is Down and Up, two redraws.
void BM_LogScrollStep(benchmark::State& state) {
    // The application is never torn down, so the terminal never saves over the tree's file.
    static CSatbDlg& term =
        bench::ShowInTreeAs<CSatbDlg>(PlaceholderFactory(), CSatbDlg::kIdentifier);
    if (!term.Online()) {
        term.ShowTelexWindow(true);
        term.SendHeader(0);
        for (int i = 0; i < 5000; ++i) {
            for (int c = 0; c < 60; ++c)
                term.PutTelexChar(static_cast<std::uint32_t>('A' + c % 26), false);
            term.PutTelexChar(key::kEnter, false);
        }
        term.ShowLogWindow(true);
        term.OnTerminalKey(key::kPageDown);
    }
    for (auto _ : state) {
        term.OnTerminalKey(key::kDown);
        term.OnTerminalKey(key::kUp);
    }
}
BENCHMARK(BM_LogScrollStep);

} // namespace

int main(int argc, char** argv) {
    return torvan::bench::RunBenchmarks(argc, argv);
}
