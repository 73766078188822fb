#include "framework/AppContext.h"
#include "framework/TemplateMenu.h"
#include "platform/Paths.h"

namespace torvan {

namespace {
// Far larger than any menu; a bigger file is read only up to this size.
constexpr qint64 kMaxMenuFile = 256 * 1024;
} // namespace

bool LoadMenuFromPath(CTemplateMenu& root, const QString& path) {
    if (!IsRegularFile(path)) return false; // a FIFO or a directory reads as missing
    const QByteArray bytes = ReadFileBounded(path, kMaxMenuFile);
    ParseMenuText(root, bytes);
    return !bytes.isEmpty();
}

bool LoadMenuFile(CTemplateMenu& root, unsigned menuId) {
    const QString name = MenuFileName(menuId);
    if (name.isEmpty()) return false;
    return LoadMenuFromPath(root,
                            JoinPath(TheApp().GetBasePath(), QStringLiteral("\\data\\") + name));
}

} // namespace torvan
