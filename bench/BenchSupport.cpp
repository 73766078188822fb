#include "BenchSupport.h"

#include "platform/FakeServices.h"

#include <QApplication>

namespace torvan::bench {

int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter* reporter,
                  const std::function<void()>& after) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (reporter)
        benchmark::RunSpecifiedBenchmarks(reporter);
    else
        benchmark::RunSpecifiedBenchmarks();
    if (after) after();
    benchmark::Shutdown();
    return 0;
}

CEquipmentDlg& ShowInTree(SEquipmentFactory factory, int id) {
    auto fakes = std::make_unique<CFakeServices>();
    fakes->FakeProfile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"),
                                     QStringLiteral(TORVAN_TREE));
    auto* app = new CSimulatorApp(std::move(fakes), std::move(factory));
    app->Startup();
    app->OpenConsole();
    app->ShowEquipment(id);
    return *app->GetEquipment(id);
}

} // namespace torvan::bench
