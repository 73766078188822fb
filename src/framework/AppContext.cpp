/*
 * Holds a non-owning pointer to the application; TheApp() may be called only while HasApp() is
 * true.
 */
#include "framework/AppContext.h"

#include <cassert>

namespace torvan {

namespace {
CAppContext* g_app = nullptr;
}

CAppContext& TheApp() {
    assert(g_app && "no application object");
    return *g_app;
}
bool HasApp() {
    return g_app != nullptr;
}
void SetTheApp(CAppContext* app) {
    g_app = app;
}

} // namespace torvan
