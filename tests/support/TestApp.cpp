/*
 * Assembles the simulator on fake services and drives it for tests. The constructor seeds the
 * profile, builds the application and, if asked, starts it; keys and clicks then go to the window
 * shown at that moment. A test with folders of its own constructs with start = false, calls
 * UseFolders, then Start.
 */
#include "support/TestApp.h"

#include "app/EquipmentFactory.h"
#include "framework/GraphicsDlg.h"

#include <QDir>

namespace torvan::test {

QString TreePath() {
    return QStringLiteral(TORVAN_TREE);
}
QString SourcePath(const QString& relative) {
    return QStringLiteral(TORVAN_SOURCE) + QLatin1Char('/') + relative;
}

CTestApp::CTestApp(bool start) : CTestApp(MakeEquipmentFactory(), start) {}

CTestApp::CTestApp(SEquipmentFactory factory, bool start) {
    auto fakes = std::make_unique<CFakeServices>();
    // Taken before the move below, which hands ownership away; this pointer only observes.
    fakes_ = fakes.get();
    fakes_->FakeProfile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"),
                                      TreePath());
    // Discounts the seeding write, so tests count from zero.
    fakes_->FakeProfile().writes = 0;
    app_ = std::make_unique<CSimulatorApp>(std::move(fakes), std::move(factory));
    // Looks up the shown window for each key; a key is dropped when that is no equipment.
    fakes_->FakePump().SetKeyDeliverer([this](std::uint32_t code) {
        if (auto* e = dynamic_cast<CEquipmentDlg*>(app_->ShownWindow())) e->OnKeyCode(code);
    });
    if (start) Start();
}

void CTestApp::Start() {
    app_->Startup();
    app_->OpenConsole();
}

void CTestApp::UseFolders(const QString& basePath, const QString& filePath) {
    if (!basePath.isEmpty())
        fakes_->FakeProfile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("basepath"),
                                          basePath);
    if (!filePath.isEmpty())
        fakes_->FakeProfile().WriteString(QStringLiteral("TORVAN"), QStringLiteral("filepath"),
                                          filePath);
}

CTestApp::~CTestApp() {
    app_.reset();
}

void CTestApp::Click(int button) {
    ClickWith(Qt::LeftButton, button);
}

void CTestApp::RightClick(int button) {
    ClickWith(Qt::RightButton, button);
}

void CTestApp::ClickWith(Qt::MouseButton mouse, int button) {
    auto* g = dynamic_cast<CGraphicsDlg*>(app_->ShownWindow());
    if (!g) return;
    // Press and release use the same window and point, even if the press changes what is shown.
    const QPoint p = g->ClientPointOf(button);
    g->DeliverMousePress(mouse, p);
    g->DeliverMouseRelease(mouse, p);
}

} // namespace torvan::test
