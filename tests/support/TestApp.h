#pragma once
// CTestApp: the whole simulator on the fake services, for tests.
//
// The base path is the installation tree laid out by the build, so pictures, dialogs, menus,
// fonts and tables are the real ones. Tests drive equipment through its public operations and
// read state, cells and the recorded services.

#include "platform/FakeServices.h"
#include "shell/SimulatorApp.h"

#include <QString>

#include <memory>

namespace torvan::test {

// The installation tree of this build.
QString TreePath();
// A file of the source tree.
QString SourcePath(const QString& relative);

class CTestApp {
public:
    // Builds the app with the program's factory (or the given one), starts it and opens the
    // console. With start = false only the object exists (profile tests).
    explicit CTestApp(bool start = true);
    CTestApp(SEquipmentFactory factory, bool start = true);
    ~CTestApp();

    CSimulatorApp& App() { return *app_; }
    CFakeServices& Fakes() { return *fakes_; }
    CFakePump& Pump() { return fakes_->FakePump(); }
    void Ticks(int n) { Pump().Ticks(n); }
    void Seconds(int n) { Pump().Ticks(n * 4); }
    template <class T> T& Equipment(int id) { return dynamic_cast<T&>(*app_->GetEquipment(id)); }
    // Shows an equipment and returns it.
    template <class T> T& Show(int id) {
        app_->ShowEquipment(id);
        return Equipment<T>(id);
    }
    // Left click on hot spot n of the shown panel, through the mouse path.
    void Click(int button);
    void RightClick(int button);
    void Start();
    // Before Start: the base path (the installation data) and the file path (the operator's
    // message files) in folders of the test's own; an empty one is left as it is.
    void UseFolders(const QString& basePath, const QString& filePath);

private:
    // A press and a release of that mouse button on hot spot n of the shown panel.
    void ClickWith(Qt::MouseButton mouse, int button);

    CFakeServices* fakes_ = nullptr;
    std::unique_ptr<CSimulatorApp> app_;
};

} // namespace torvan::test
