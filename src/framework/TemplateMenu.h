#pragma once
// CTemplateMenu: the menu tree of a text terminal, loaded from a template menu file.
//
// Every node is one object: the root is a pull-down without text whose children are the menu
// bar's titles; pull-downs hold command items, separators and further pull-downs. The terminal
// that loads the tree owns it for its whole life and only reads it afterwards. No timers.

#include <QByteArray>
#include <QString>

#include <memory>
#include <string>
#include <vector>

namespace torvan {

class CTemplateMenu {
public:
    static constexpr int kSeparator = 0;
    static constexpr int kPopup = 1;
    static constexpr int kItem = 2;
    // Nesting deeper than this is read but flattened, so that a hostile file cannot build a
    // tree whose destruction runs out of stack.
    static constexpr int kMaxDepth = 16;
    // Entries beyond this count are ignored.
    static constexpr int kMaxNodes = 4096;

    CTemplateMenu() = default;
    CTemplateMenu(int kind, unsigned id, std::string text, CTemplateMenu* parent)
        : kind_(kind), id_(id), text_(std::move(text)), parent_(parent) {}

    int Kind() const { return kind_; }
    unsigned Id() const { return id_; }
    const std::string& Text() const { return text_; }
    CTemplateMenu* Parent() const { return parent_; }

    int GetItemCount() const { return static_cast<int>(children_.size()); }
    std::string GetItemText(int index) const;
    unsigned GetItemId(int index) const;
    int GetItemType(int index) const;
    // The child when it exists and is a pull-down; null otherwise.
    CTemplateMenu* GetSubMenu(int index) const;

    CTemplateMenu* Append(int kind, unsigned id, std::string text);
    void Clear() { children_.clear(); }

private:
    const CTemplateMenu* Child(int index) const;

    int kind_ = kPopup;
    unsigned id_ = 0;
    std::string text_;
    std::vector<std::unique_ptr<CTemplateMenu>> children_;
    CTemplateMenu* parent_ = nullptr;
};

// File name of a menu string identifier (55000 to 55002), or empty.
QString MenuFileName(unsigned menuId);

// Reads the keyword text of a menu file into root (which should be empty).
void ParseMenuText(CTemplateMenu& root, const QByteArray& bytes);

// Loads base path + "\data\" + the identifier's file into root. A missing file leaves the root
// empty. Returns false when nothing could be read.
bool LoadMenuFile(CTemplateMenu& root, unsigned menuId);
// The same from an explicit path.
bool LoadMenuFromPath(CTemplateMenu& root, const QString& path);

} // namespace torvan
