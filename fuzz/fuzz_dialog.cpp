// Dialog file parser: any bytes parse, and every control they describe can be made and drawn.
#include "framework/TemplateDlg.h"

#include <cstddef>
#include <cstdint>

namespace {
// Discards all output, so the dialog handling can run its drawing and caret calls with no window
// behind it.
class CNullScreen : public torvan::ITemplateTerminal {
public:
    void PutCharRel(int, int, unsigned char, int) override {}
    void PutStringRel(int, int, const std::string&, int) override {}
    void ShowCaret() override {}
    void HideCaret() override {}
    void PlaceCaret(int, int) override {}
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const torvan::STemplateFile file = torvan::ParseTemplateFile(bytes);
    CNullScreen screen;
    torvan::CTemplateDlg dlg;
    // Counts only the controls made, so n equals dlg.controls.size() at each call: if the second
    // of three lines yields none, the third is made with 1, not 2.
    int n = 0;
    for (const auto& line : file.controls)
        if (auto c = torvan::CreateTemplateControl(line, n))
            dlg.controls.push_back(std::move(c)), ++n;
    torvan::DefaultTemplateHandling(0, 0, dlg, screen);
    // One dialog takes all the calls, so a key meets whatever state the earlier ones left.
    for (std::uint32_t k : {9472u, 9984u, 9728u, 10240u, 2048u, 11776u, 65u, 2304u})
        torvan::DefaultTemplateHandling(1, k, dlg, screen);
    torvan::DefaultTemplateHandling(2, 0, dlg, screen);
    return 0;
}
