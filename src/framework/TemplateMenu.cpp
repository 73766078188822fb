/*
 * Finds the file name of a menu and builds the menu tree from the file's text. ParseMenuText pulls
 * words from a CReader and appends nodes to a current menu, which moves into a pull-down at its
 * start word and back to the parent at its end word. Depth and node count are bounded, and input
 * beyond the limits is still read so that starts and ends keep matching. A menu owns its children.
 */
#include "framework/TemplateMenu.h"

#include <array>
#include <cstdlib>
#include <string_view>

namespace torvan {

namespace {

struct SMenuFile {
    unsigned id;
    const char* name;
};
constexpr std::array<SMenuFile, 3> kMenuFiles = {{
    {55000, "quilon11.mnu"},
    {55001, "KT7.mnu"},
    {55002, "quilon81.mnu"},
}};

// The longest text taken from a line; the rest of a longer line is read as further words.
constexpr std::size_t kMaxText = 79;

// The line feed is left out on purpose of this set: Number skips these characters and must not run
// on into the next line.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// A forward-only cursor over the bytes. It copies none of them, so the array must outlive the
// reader and the words it returns.
class CReader {
public:
    explicit CReader(const QByteArray& bytes) : data_(bytes.constData(), bytes.size()) {}

    // Next blank-delimited word; empty at the end.
    std::string_view Word() {
        while (pos_ < data_.size() && (IsBlank(data_[pos_]) || data_[pos_] == '\n'))
            ++pos_;
        const std::size_t start = pos_;
        while (pos_ < data_.size() && !IsBlank(data_[pos_]) && data_[pos_] != '\n')
            ++pos_;
        return data_.substr(start, pos_ - start);
    }

    // The rest of the line, at most kMaxText characters consumed, leading blanks removed.
    std::string RestOfLine() {
        std::size_t n = 0;
        const std::size_t start = pos_;
        while (pos_ < data_.size() && data_[pos_] != '\n' && n < kMaxText) {
            ++pos_;
            ++n;
        }
        if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
        std::string text(data_.substr(start, pos_ - start));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        std::size_t lead = 0;
        // Leading blanks are removed after the cut, so they do count toward the 79 characters.
        while (lead < text.size() && IsBlank(text[lead]))
            ++lead;
        return text.substr(lead);
    }

    // A decimal number, after blanks on the same line; 0 when there is none.
    unsigned Number() {
        while (pos_ < data_.size() && IsBlank(data_[pos_]))
            ++pos_;
        unsigned long long v = 0;
        while (pos_ < data_.size() && data_[pos_] >= '0' && data_[pos_] <= '9') {
            v = v * 10 + static_cast<unsigned>(data_[pos_] - '0');
            // Holding the value at 4294967295 keeps the next multiplication within 64 bits,
            // however many digits follow, and lets the final cast lose nothing.
            if (v > 0xffffffffull) v = 0xffffffffull;
            ++pos_;
        }
        return static_cast<unsigned>(v);
    }

    bool AtEnd() const { return pos_ >= data_.size(); }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

} // namespace

const CTemplateMenu* CTemplateMenu::Child(int index) const {
    if (index < 0 || index >= GetItemCount()) return nullptr;
    return children_[static_cast<std::size_t>(index)].get();
}

std::string CTemplateMenu::GetItemText(int index) const {
    const CTemplateMenu* c = Child(index);
    return c ? c->text_ : std::string();
}

unsigned CTemplateMenu::GetItemId(int index) const {
    const CTemplateMenu* c = Child(index);
    return c ? c->id_ : 0;
}

int CTemplateMenu::GetItemType(int index) const {
    const CTemplateMenu* c = Child(index);
    // An index out of range is reported as a separator, the kind that carries no identifier or
    // text.
    return c ? c->kind_ : kSeparator;
}

CTemplateMenu* CTemplateMenu::GetSubMenu(int index) const {
    const CTemplateMenu* c = Child(index);
    if (!c || c->kind_ != kPopup) return nullptr;
    return const_cast<CTemplateMenu*>(c);
}

CTemplateMenu* CTemplateMenu::Append(int kind, unsigned id, std::string text) {
    // Children are held by pointer, so the returned address stays valid when the vector grows.
    // ParseMenuText relies on this for its current menu.
    children_.push_back(std::make_unique<CTemplateMenu>(kind, id, std::move(text), this));
    return children_.back().get();
}

QString MenuFileName(unsigned menuId) {
    for (const auto& f : kMenuFiles)
        if (f.id == menuId) return QString::fromLatin1(f.name);
    return QString();
}

void ParseMenuText(CTemplateMenu& root, const QByteArray& bytes) {
    CReader in(bytes);
    CTemplateMenu* current = &root;
    int depth = 0;
    int flattened = 0; // pull-downs opened beyond kMaxDepth, still waiting for their end
    int nodes = 0;
    while (!in.AtEnd()) {
        const std::string_view word = in.Word();
        // Blanks at the end of the file get past AtEnd but yield no word.
        if (word.empty()) break;
        if (word == "ITEM") {
            const unsigned id = in.Number();
            // The line is read even when the node limit drops the item; otherwise its text would
            // be taken for further keywords.
            std::string text = in.RestOfLine();
            if (nodes < CTemplateMenu::kMaxNodes) {
                current->Append(CTemplateMenu::kItem, id, std::move(text));
                ++nodes;
            }
        } else if (word == "SEPERATOR") {
            if (nodes < CTemplateMenu::kMaxNodes) {
                current->Append(CTemplateMenu::kSeparator, 0, std::string());
                ++nodes;
            }
        } else if (word == "POPSTART") {
            std::string text = in.RestOfLine();
            if (depth >= CTemplateMenu::kMaxDepth || nodes >= CTemplateMenu::kMaxNodes) {
                // No menu is opened, so the items inside land in the enclosing menu while nodes
                // remain. The count makes the matching end word close this pull-down and not the
                // enclosing one.
                ++flattened;
            } else {
                current = current->Append(CTemplateMenu::kPopup, 0, std::move(text));
                ++depth;
                ++nodes;
            }
        } else if (word == "POPEND") {
            // A surplus end at the root changes nothing.
            if (flattened > 0)
                --flattened;
            else if (current->Parent()) {
                current = current->Parent();
                --depth;
            }
        }
    }
}

} // namespace torvan
