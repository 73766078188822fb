// The terminal's file commands around its editor, and the base template dialogs.

#include "platform/Paths.h"
#include "terminal/Cp437.h"
#include "terminal/DocumentFile.h"
#include "terminal/TerminalDlg.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

namespace torvan {

namespace {

// Largest message file read: far beyond 500 lines of text.
constexpr qint64 kMaxDocumentFile = 4 * 1024 * 1024;

} // namespace

// ---------------------------------------------------------------- files

QString CTerminalDlg::MessageDirectory() const {
    // Joined afresh on each call from the program's file path and the subdirectory given to
    // SetMessageDirectory, so that call must come before loading or saving. Nothing is created
    // here; SaveDocument makes the directory.
    return JoinPath(TheApp().GetFilePath(), subdir_);
}

// Judges the text of the name alone, without touching the disk. An empty name and one of blanks
// only both fail the first test, which also makes name[0] valid to read afterwards. The ".." test
// is broader than path steps: "a..b" is refused too.
bool CTerminalDlg::IsSafeFileName(const std::string& name) {
    if (name.find_first_not_of(' ') == std::string::npos) return false;
    if (name[0] == '.') return false;
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
    if (name.find("..") != std::string::npos) return false;
    return name.find('\0') == std::string::npos && name.find(':') == std::string::npos;
}

bool CTerminalDlg::IsAllowedMessageFile(const std::string& name) const {
    if (!IsSafeFileName(name)) return false;
    // The name itself stays in the directory; a symbolic link in its place must lead to a
    // file in the directory too (a link that leads nowhere is refused as well, since a save
    // would create its target wherever it points).
    const QFileInfo info(QDir(MessageDirectory()).filePath(cp437::ToQString(name)));
    // A name that does not exist yet is not a link and passes here, which lets a new document be
    // saved under it.
    if (!info.isSymLink()) return true;
    const QString target = info.canonicalFilePath();
    const QString dir = QFileInfo(MessageDirectory()).canonicalFilePath();
    // Both sides are canonical, so a message directory that is itself reached through a link still
    // matches. The comparison is exact: a target in a subdirectory is refused. canonicalFilePath
    // gives an empty string for a missing target, hence the emptiness tests.
    return !target.isEmpty() && !dir.isEmpty() && QFileInfo(target).absolutePath() == dir;
}

// Fills a slot from a message file without making it the current document; the caller activates
// it. Each refusal returns before the slot is reset, so a false result leaves what the slot held
// untouched.
bool CTerminalDlg::LoadDocument(const QString& fileName, int slot) {
    const std::string name = cp437::ToBytes(fileName);
    if (!IsAllowedMessageFile(name)) return false;
    // Read through the bounded reader only: it refuses a FIFO or a device before opening it.
    const QString path = QDir(MessageDirectory()).filePath(fileName);
    if (!IsRegularFile(path)) return false;
    SDocumentText text;
    if (!ParseDocument(ReadFileBounded(path, kMaxDocumentFile), text)) return false;
    // The text is parsed into a local first and moved in only now, after the last step that can
    // fail.
    editor_.ResetDocument(slot);
    SDocument& d = Document(slot);
    d.lines = std::move(text.lines);
    d.breaks = std::move(text.breaks);
    d.name = name;
    d.open = true;
    return true;
}

// Saves the current document and returns false when there is none. An empty path means the
// document's own name in the message directory, which is checked before the directory is made.
bool CTerminalDlg::SaveDocument(const QString& fullPathIn) {
    STextDocument* d = editor_.Current();
    if (!d) return false;
    QString path = fullPathIn;
    if (path.isEmpty()) {
        if (!IsAllowedMessageFile(d->name)) return false;
        const QString dir = MessageDirectory();
        QDir().mkpath(dir); // the message directory is made on the first save
        path = QDir(dir).filePath(cp437::ToQString(d->name));
    }
    return SaveFileAtomically(path, SerializeDocument(d->lines, d->breaks));
}

// Returns one formatted line per matching file, sorted by name. When names is given, each file
// name is appended in step with its line, so an index into one serves the other; names is not
// cleared first.
std::vector<std::string> CTerminalDlg::FileListLines(std::vector<std::string>* names,
                                                     const QString& patternIn) const {
    std::vector<std::string> lines;
    // The pattern is a directory under filepath and a name filter; "*.*" takes every file (also
    // names without a dot) and the filter ignores case, so "*.MCR" finds "keys.mcr".
    const QString pattern = patternIn.isEmpty() ? pattern_ : patternIn;
    // The last separator of either kind splits the pattern: "\nbdp\*.MCR" gives cut 5, directory
    // "\nbdp\" and filter "*.MCR". Without a separator cut is -1, so the whole pattern is the
    // filter and the directory part is empty.
    const qsizetype cut =
        std::max(pattern.lastIndexOf(QLatin1Char('\\')), pattern.lastIndexOf(QLatin1Char('/')));
    QString filter = pattern.mid(cut + 1);
    if (filter.isEmpty() || filter == QStringLiteral("*.*")) filter = QStringLiteral("*");
    QDir dir(JoinPath(TheApp().GetFilePath(), pattern.left(cut + 1)));
    const QFileInfoList files =
        dir.entryInfoList(QStringList{filter}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& info : files) {
        const std::string name = cp437::ToBytes(info.fileName());
        const QDateTime t = info.lastModified();
        char line[128];
        // Names up to 12 characters keep the columns aligned; longer ones push them right, and
        // text beyond 127 characters is cut. The full name therefore has to come from names, not
        // from the line. The temporary byte arrays live until the call ends, so their pointers
        // stay valid.
        std::snprintf(line, sizeof line, "%-12s       %5ld   %8s %8s", name.c_str(),
                      static_cast<long>(info.size()),
                      t.toString(QStringLiteral("yy-MM-dd")).toLatin1().constData(),
                      t.toString(QStringLiteral("HH-mm-ss")).toLatin1().constData());
        lines.emplace_back(line);
        if (names) names->push_back(name);
    }
    return lines;
}

// ---------------------------------------------------------------- commands

bool CTerminalDlg::CommandSave() {
    // The pointer is fetched again after the dialog, because the dialog runs the message pump and
    // the current document may have changed meanwhile.
    STextDocument* d = editor_.Current();
    if (!d) return false;
    const std::optional<std::string> name = AskFileName(d->name);
    bool saved = false;
    if (name && IsAllowedMessageFile(*name) && (d = editor_.Current()) != nullptr) {
        // The document takes the new name only once it is written under it.
        const std::string old = d->name;
        // SaveDocument builds its path from the document's name, so the new name must be in place
        // before the call and is put back if the write fails.
        d->name = *name;
        saved = SaveDocument(QString());
        if (saved) {
            DrawFrame(d->left, d->top, d->right, d->bottom, nullptr);
        } else {
            d->name = old;
            Services().Beeper().Beep();
            ShowTerminalMessage({"Cannot save file", *name});
        }
    }
    DrawStatusArea();
    return saved;
}

// True means that no document is current or that the current one was closed, so the caller may go
// on; false means its text was kept. Answering No discards the text, while a cancelled or failed
// save stops the close.
bool CTerminalDlg::CommandClose() {
    if (!editor_.Current()) return true;
    const unsigned answer = ShowMessage3("Save file ?", "", "");
    // A question that was never answered (the window went away) keeps the text.
    if (answer == 0) return false;
    if (answer == kTemplateOk && !CommandSave()) return false;
    // The slot number is taken before the window closes, since the reset and the choice of the
    // other document still need it.
    const int slot = editor_.CurrentDocument();
    CloseDocumentWindow();
    editor_.ResetDocument(slot);
    const int other = slot == 1 ? 2 : 1;
    if (Document(other).open) ActivateDocument(other);
    return true;
}

bool CTerminalDlg::CommandNew() {
    if (!Document(1).open) {
        editor_.ResetDocument(1);
        ActivateDocument(1);
        Document(1).open = true;
    } else if (Document(2).open) {
        // Remembered before CommandClose, which activates the other document when it is open. With
        // document 2 current, closing it brings up 1, yet the new document must go into slot 2.
        const int slot = editor_.CurrentDocument() != 0 ? editor_.CurrentDocument() : 1;
        if (editor_.CurrentDocument() != 0 && !CommandClose()) return false;
        editor_.ResetDocument(slot);
        ActivateDocument(slot);
        Document(slot).open = true;
    } else {
        editor_.ResetDocument(2);
        ActivateDocument(2);
        Document(2).open = true;
    }
    return true;
}

bool CTerminalDlg::CommandOpen(unsigned command) {
    const std::optional<std::string> chosen = ChooseFile();
    if (!chosen) return false;
    if (command == cmd::kFileList) return true;
    const QString name = cp437::ToQString(*chosen);
    if (command == cmd::kDeleteFile) {
        // Removing a symbolic link deletes the link and not its target, so checking the name is
        // enough here.
        if (IsSafeFileName(*chosen)) QFile::remove(QDir(MessageDirectory()).filePath(name));
        return true;
    }
    int target = 0;
    if (!Document(1).open)
        target = 1;
    else if (!Document(2).open)
        target = 2;
    else {
        target = editor_.CurrentDocument() != 0 ? editor_.CurrentDocument() : 1;
        if (editor_.CurrentDocument() != 0 && !CommandClose()) return false;
    }
    if (!LoadDocument(name, target)) {
        // As for a file that cannot be read: the slot stays empty and not open.
        editor_.ResetDocument(target);
        Services().Beeper().Beep();
    }
    ActivateDocument(target);
    return true;
}

// The result says whether the command was recognised, not whether it succeeded: a cancelled save
// still returns true. Commands not matched here go on to the editor.
bool CTerminalDlg::BaseCommand(unsigned command) {
    switch (command) {
    case cmd::kNew:
        CommandNew();
        return true;
    case cmd::kOpen:
    case cmd::kDeleteFile:
    case cmd::kFileList:
        CommandOpen(command);
        return true;
    case cmd::kClose:
        CommandClose();
        return true;
    case cmd::kSave:
        CommandSave();
        return true;
    default:
        break;
    }
    if (command == cmd::kGotoLine) {
        if (!editor_.Current()) return true;
        const std::optional<int> number = AskLineNumber();
        // The current document is tested again because the dialog's pump may have closed it.
        if (number && editor_.Current()) editor_.GotoLine(*number);
        return true;
    }
    return editor_.EditCommand(command);
}

// Derived terminals can override this for their own commands and pass the rest to BaseCommand.
bool CTerminalDlg::OnCommand(unsigned command) {
    return BaseCommand(command);
}

// ---------------------------------------------------------------- base dialogs

int CTerminalDlg::OnTemplateDialog(unsigned id, int phase, std::uint32_t k, CTemplateDlg& dlg) {
    switch (id) {
    case tpl::kYesNo1:
    case tpl::kYesNo2:
        if (phase == 0 && dlg.ownerData) {
            if (id == tpl::kYesNo1) {
                const auto& text = *static_cast<const std::string*>(dlg.ownerData);
                // Centres the text in the box: a width of 40 and 10 characters give column 15.
                PutStringRel((dlg.right - dlg.left - static_cast<int>(text.size())) / 2, 1, text,
                             0);
            } else {
                const auto& lines = *static_cast<const std::array<std::string, 3>*>(dlg.ownerData);
                for (int i = 0; i < 3; ++i)
                    PutStringRel(1, 2 + i, lines[static_cast<std::size_t>(i)], 0);
            }
        }
        if (phase == 1 && k == key::kEnter) {
            // Enter means Yes only while control 0 has the focus. The null test keeps a dialog
            // with no focus and no control 0 from counting as Yes.
            dlg.result =
                dlg.focused && dlg.focused == dlg.Control(0) ? kTemplateOk : kTemplateCancel;
            return 1;
        }
        break;
    case tpl::kFileSave:
        if (phase == 0 && dlg.ownerData) {
            std::string name = *static_cast<const std::string*>(dlg.ownerData);
            // Pads short names to 12 characters so the closing bracket stays in one column:
            // "A.TXT" gets 7 blanks. Longer names are shown whole.
            name.resize(std::max<std::size_t>(12, name.size()), ' ');
            PutStringRel(2, 4, "( " + name + " )", 0);
        }
        if (phase == 1 && k == key::kEnter && dlg.ownerData) {
            // An empty field leaves the owner's string alone, so the current name stands.
            // Returning 0 for a refused name skips the default handling of Enter.
            if (auto* edit = dlg.ControlAs<CTemplateEdit>(0); edit && !edit->text.empty()) {
                // A name that would leave the message directory is refused here.
                if (!IsAllowedMessageFile(edit->text)) return 0;
                *static_cast<std::string*>(dlg.ownerData) = edit->text;
            }
        }
        break;
    case tpl::kOpenText:
        if (phase == 0) {
            // FileListLines appends, so names from an earlier list must go first or the indexes
            // would no longer match the lines.
            fileListNames_.clear();
            const QString pattern =
                dlg.ownerData ? cp437::ToQString(*static_cast<const std::string*>(dlg.ownerData))
                              : QString();
            if (auto* list = dlg.ControlAs<CTemplateList>(0))
                for (const std::string& line : FileListLines(&fileListNames_, pattern))
                    list->AddString(line);
        }
        if (phase == 2 && dlg.result == kTemplateOk && dlg.ownerData) {
            // The chosen file by its index, so that a name with blanks stays whole.
            auto& buffer = *static_cast<std::string*>(dlg.ownerData);
            // The buffer brought the pattern in at phase 0; clearing it keeps that pattern from
            // being taken for a chosen file when the list is empty.
            buffer.clear();
            if (auto* list = dlg.ControlAs<CTemplateList>(0)) {
                const int i = list->GetSelection(nullptr);
                if (list->GetCount() > 0 && i >= 0 && i < static_cast<int>(fileListNames_.size()))
                    buffer = fileListNames_[static_cast<std::size_t>(i)];
            }
        }
        break;
    case tpl::kGotoLine:
        if (phase == 2 && dlg.result == kTemplateOk && dlg.ownerData) {
            int n = 0;
            if (auto* edit = dlg.ControlAs<CTemplateEdit>(0))
                for (char c : edit->text) {
                    if (c < '0' || c > '9') break;
                    // Reading stops at the first character that is not a digit, so "12a4" gives
                    // 12. Once n reaches 100000 further digits are ignored, which prevents
                    // overflow: "1234567" gives 123456, and n never exceeds 999999.
                    if (n < 100000) n = n * 10 + (c - '0');
                }
            *static_cast<int*>(dlg.ownerData) = n;
        }
        break;
    default:
        break;
    }
    return DefaultTemplateHandling(phase, k, dlg);
}

} // namespace torvan
