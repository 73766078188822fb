#include "shell/SimulatorApp.h"

#include "framework/EquipmentDlg.h"
#include "framework/GraphicsDlg.h"
#include "platform/Paths.h"
#include "shell/ConsoleDlg.h"
#include "shell/LogsDlg.h"
#include "shell/OpeningDlg.h"
#include "shell/OwnShipDlg.h"

#include <QFile>
#include <QFontDatabase>
#include <QtEndian>

namespace torvan {

namespace {

// Creation order of the equipment objects; the DSC and NBDP terminals hold the HF SSB set,
// so it exists before them. Objects are deleted in the reverse order.
constexpr std::array kCreateOrder = {3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16};
constexpr std::array kPlainOrder = {10, 17};
constexpr std::array kPictureOrder = {3, 4, 5, 6, 7, 8, 9, 12, 13, 16};

struct SPictureName {
    int identifier;
    const char* name;
};
constexpr std::array<SPictureName, 10> kPictureNames = {{
    {3, "VHF.bmp"},
    {4, "hfssb.BMP"},
    {5, "HFDSC.bmp"},
    {6, "2182rcvr.BMP"},
    {7, "sart.bmp"},
    {8, "epirb.bmp"},
    {9, "navtex.bmp"},
    {12, "KB500.BMP"},
    {13, "SatcBDU.bmp"},
    {16, "DscRecv.bmp"},
}};

constexpr qint64 kItuRecordBytes = 12;
constexpr qint64 kMaxItuRecords = 1 << 20;

} // namespace

QString PanelPictureName(int identifier) {
    for (const auto& p : kPictureNames)
        if (p.identifier == identifier) return QString::fromLatin1(p.name);
    return QString();
}

SEquipmentFactory PlaceholderFactory() {
    SEquipmentFactory f;
    f.create = [](int id) -> std::unique_ptr<CEquipmentDlg> {
        const QString picture = PanelPictureName(id);
        if (!picture.isEmpty()) return std::make_unique<CGraphicsDlg>(id, picture);
        return std::make_unique<CEquipmentDlg>(id);
    };
    return f;
}

std::vector<SItuRecord> LoadItuTable(const QString& path) {
    std::vector<SItuRecord> table;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // Only whole records count; trailing bytes are ignored.
        const qint64 count = std::min(file.size() / kItuRecordBytes, kMaxItuRecords);
        const QByteArray bytes = file.read(count * kItuRecordBytes);
        const qint64 read = bytes.size() / kItuRecordBytes;
        table.reserve(static_cast<std::size_t>(read) + 1);
        for (qint64 i = 0; i < read; ++i) {
            const char* p = bytes.constData() + i * kItuRecordBytes;
            table.push_back({qFromLittleEndian<qint32>(p), qFromLittleEndian<qint32>(p + 4),
                             qFromLittleEndian<qint32>(p + 8)});
        }
    }
    table.push_back(SItuRecord{});
    return table;
}

CSimulatorApp::CSimulatorApp(std::unique_ptr<CServices> services, SEquipmentFactory factory)
    : services_(std::move(services)), factory_(std::move(factory)),
      timers_([this](int owner, unsigned id) { OnTimerExpiry(owner, id); }) {
    SetTheApp(this);
    itu_.push_back(SItuRecord{});
}

CSimulatorApp::~CSimulatorApp() {
    Shutdown();
    SetTheApp(nullptr);
}

void CSimulatorApp::LoadProfile() {
    const IProfile& p = services_->Profile();
    const QString torvan = QStringLiteral("TORVAN");
    basePath_ = p.GetString(torvan, QStringLiteral("basepath"), QStringLiteral("."));
    filePath_ = p.GetString(torvan, QStringLiteral("filepath"), QStringLiteral("."));
    ownShip_->LoadFromProfile(p);
}

void CSimulatorApp::Startup() {
    if (started_) return;
    started_ = true;
    ownShip_ = std::make_unique<COwnShipDlg>();
    LoadProfile();

    opening_ =
        std::make_unique<COpeningDlg>(JoinPath(basePath_, QStringLiteral("\\Bmp\\Open.bmp")));
    if (!services_->IsVirtual()) opening_->ShowCentred();

    console_ = std::make_unique<CConsoleDlg>();
    shown_ = nullptr;
    shownId_ = 0;

    auto make = [this](int id) {
        equipment_[id - kFirstEquipment] = factory_.create(id);
        creationOrder_.push_back(id);
    };
    for (int id : kCreateOrder)
        make(id);
    if (factory_.link) factory_.link(*this);
    for (int id : kPictureOrder)
        if (auto* g = dynamic_cast<CGraphicsDlg*>(GetEquipment(id))) g->LoadPicture();
    for (int id : kPlainOrder) {
        equipment_[id - kFirstEquipment] = std::make_unique<CEquipmentDlg>(id);
        creationOrder_.push_back(id);
    }
    logs_ = std::make_unique<CLogsDlg>();

    RegisterFonts();
    itu_ = LoadItuTable(JoinPath(basePath_, QStringLiteral("\\data\\ITU.dat")));
    opening_.reset();
}

void CSimulatorApp::RegisterFonts() {
    const char* files[] = {"\\fonts\\linedraw.ttf", "\\fonts\\d10e.ttf"};
    QString* families[] = {&terminalFont_, &panelFont_};
    for (int i = 0; i < 2; ++i) {
        const int id =
            QFontDatabase::addApplicationFont(JoinPath(basePath_, QString::fromLatin1(files[i])));
        const QStringList names =
            id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (names.isEmpty()) {
            services_->Box().Show(QStringLiteral("Could not load fonts"));
            *families[i] = QStringLiteral("Monospace");
        } else {
            *families[i] = names.front();
        }
    }
}

void CSimulatorApp::OpenConsole() {
    if (console_ && !console_->IsWindow()) console_->Open();
}

int CSimulatorApp::RunConsole() {
    OpenConsole();
    return console_ ? console_->RunModal() : 2;
}

void CSimulatorApp::Shutdown() {
    if (!started_) return;
    started_ = false;
    services_->Pump().StopTicker();
    if (shown_) shown_->DestroyWindow();
    shown_ = nullptr;
    shownId_ = 0;
    for (auto it = creationOrder_.rbegin(); it != creationOrder_.rend(); ++it)
        equipment_[*it - kFirstEquipment].reset();
    creationOrder_.clear();
    logs_.reset();
    console_.reset();
    log_.clear();
    timers_.Clear();
}

QString CSimulatorApp::GetHelpFilePath() const {
    return JoinPath(basePath_, QStringLiteral("\\hlp\\Torvan.hlp"));
}

QString CSimulatorApp::GetBitmapPath(int kind) const {
    static const char* names[] = {"Toolbar.bmp", "Name.bmp", "Backgnd.bmp"};
    QString rel = QStringLiteral("\\Bmp\\");
    if (kind >= 0 && kind <= 2) rel += QString::fromLatin1(names[kind]);
    return JoinPath(basePath_, rel);
}

CEquipmentDlg* CSimulatorApp::GetEquipment(int identifier) const {
    if (identifier < kFirstEquipment || identifier > kLastEquipment) return nullptr;
    return equipment_[identifier - kFirstEquipment].get();
}

QWidget* CSimulatorApp::MainWindowWidget() const {
    return console_ ? console_->Widget() : nullptr;
}

void CSimulatorApp::ShowEquipment(int identifier) {
    if (shown_) shown_->DestroyWindow();
    shown_ = nullptr;
    shownId_ = 0;
    if (identifier < 3 || identifier > kShowOwnShip) return;
    CWindowObject* window = nullptr;
    if (identifier == kShowLogs) {
        logs_->Create(MainWindowWidget());
        window = logs_.get();
    } else if (identifier == kShowOwnShip) {
        ownShip_->Create(MainWindowWidget());
        window = ownShip_.get();
    } else {
        CEquipmentDlg* e = GetEquipment(identifier);
        if (!e) return;
        e->Create();
        window = e;
    }
    shown_ = window;
    shownId_ = identifier;
    const QRect area = console_ ? console_->GetEquipmentArea() : QRect(0, 0, 800, 600);
    QRect place = area;
    if (auto* g = dynamic_cast<CGraphicsDlg*>(window)) {
        const int w = g->GetPictureWidth(), h = g->GetPictureHeight();
        const int x = area.width() > w ? area.left() + (area.width() - w) / 2 : area.left();
        const int y = area.height() > h ? area.top() + (area.height() - h) / 2 : area.top();
        place = QRect(x, y, w, h);
    }
    window->MoveWindow(place);
    window->ShowWindow();
    window->Invalidate();
}

void CSimulatorApp::AddLogEntry(int identifier, const QString& text) {
    log_.push_back({services_->Clock().Now(), identifier, text});
}

unsigned CSimulatorApp::SetEquipmentTimer(int owner, unsigned timerId, int period_ms) {
    return timers_.Set(owner, timerId, period_ms);
}

int CSimulatorApp::KillEquipmentTimer(int owner, unsigned timerId) {
    return timers_.Kill(owner, timerId);
}

void CSimulatorApp::OnTimerExpiry(int owner, unsigned timerId) {
    if (CEquipmentDlg* e = GetEquipment(owner)) e->OnEquipmentTimer(timerId);
}

const SOwnShipRecord& CSimulatorApp::OwnShip() const {
    return ownShip_->Record();
}
SOwnShipRecord& CSimulatorApp::MutableOwnShip() {
    return ownShip_->Record();
}

void CSimulatorApp::SaveShipDetails() {
    ownShip_->SaveToProfile(services_->Profile());
}

QString CSimulatorApp::GetLatitudeText() const {
    const SOwnShipRecord& r = OwnShip();
    QString s = QString::asprintf("%02u:%02u:%02u", r.LatDeg, r.LatMin, r.LatSec);
    if (!r.LatDir.isEmpty()) s += r.LatDir.at(0);
    return s;
}

QString CSimulatorApp::GetLongitudeText() const {
    const SOwnShipRecord& r = OwnShip();
    QString s = QString::asprintf("%03u:%02u:%02u", r.LongDeg, r.LongMin, r.LongSec);
    if (!r.LongDir.isEmpty()) s += r.LongDir.at(0);
    return s;
}

QString CSimulatorApp::GetAnswerback(int flag) const {
    const SOwnShipRecord& r = OwnShip();
    return QStringLiteral("%1 %2 X").arg(flag ? r.SelCall : r.Phone).arg(r.CallSign);
}

std::int32_t CSimulatorApp::GetSatCNumber() const {
    return OwnShip().SatCNo;
}

int CSimulatorApp::FindItuChannel(SItuTriple& t, int mode) const {
    for (const SItuRecord& r : itu_) {
        if (r.channel == -1) break;
        bool match = false;
        switch (mode) {
        case 0:
            match = r.channel == t.channel;
            break;
        case 1:
            match = r.receive == t.receive;
            break;
        case 2:
            match = r.transmit == t.transmit;
            break;
        case 3:
            match = r.receive == t.receive && r.transmit == t.transmit;
            break;
        default:
            return 0;
        }
        if (!match) continue;
        if (mode == 0) {
            t.receive = r.receive;
            t.transmit = r.transmit;
        } else {
            t.channel = r.channel;
        }
        return 1;
    }
    return 0;
}

void CSimulatorApp::GetItuFrequencies(std::int32_t channel, std::int32_t& receive,
                                      std::int32_t& transmit) const {
    for (const SItuRecord& r : itu_) {
        if (r.channel == -1) break;
        if (r.channel == channel) {
            receive = r.receive;
            transmit = r.transmit;
        }
    }
}

void CSimulatorApp::SetItuTableForTest(std::vector<SItuRecord> table) {
    itu_ = std::move(table);
    if (itu_.empty() || itu_.back().channel != -1) itu_.push_back(SItuRecord{});
}

} // namespace torvan
