// The recent and hot game shortcuts of the left view: their clicks, the recording of room
// entries and the rewrite of Update/lastlogin.ini when the window goes.

#include <memory>

#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFListT.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarRef.h"
#include "lobby/app/CLobbyClientDlg.h"
#include "lobby/core/CMessageBox.h"
#include "lobby/core/TextFile.h"
#include "room/CUIGameNode.h"
#include "room/CUIGameTree.h"

namespace {

constexpr char kRecentFile[] = "Update/lastlogin.ini";
constexpr char kShortcutType[] = "VFGameShortCutType";
// Caps the file only. recentToSave_ itself may grow longer while the program runs.
constexpr unsigned kSavedRecent = 4;

// A shortcut may have no widget, so null is accepted and ignored.
void DisableShortcut(CUIGameShortCut* widget) {
  if (!widget) return;
  widget->SetEnable(false);
  widget->Invalidate();
}

// A member of a record variable set from a value of its own width.
template <class T>
void SetMember(VField::VFVarBase* record, const char* name, const T& value) {
  // A member the type doesn't have is skipped, so the other members are still written. Only an
  // address reaches SetValue, so T must match the member's declared type.
  VField::VFVarRef member = record->GetMember(MTS::_String(name), nullptr);
  if (member.Var) member.Var->SetValue(&value, member.Base);
}

}  // namespace

// Works on recentShown_, the list behind the buttons, while AddRecentGame changes only
// recentToSave_, so entering a room does not shift the index a button stands for.
void CLobbyClientDlg::OnRecentShortcut(unsigned index) {
  if (index >= recentShown_.GetCount()) return;
  const VFGameShortCut& shortcut = recentShown_.GetAt(index);
  VFServer* server = tree_.FindServerByAddress(shortcut.address, shortcut.port);
  // The server is looked up in the tree at each click, because a shortcut keeps only address and
  // port. State 5 gets the same answer as a server that is gone.
  if (!server || server->GetState() == 5) {
    ShowCountdownBox(MTS::_String("提示"), MTS::_String("该服务器不存在或停服维护中"));
    DisableShortcut(recentShown_.GetAt(index).widget);
    return;
  }
  CUIGameTree* grid = GetGameGrid();
  if (!grid) return;
  // The grid is moved to the server's parent node before entering, so it shows the list the server
  // belongs to.
  grid->SetCurrentNode(server->GetParent());
  grid->Show();
  EnterGameServer(server, false);
}

// Hot games are matched by name alone and a click only opens the game's node in the grid. Unlike a
// recent shortcut, it enters no server.
void CLobbyClientDlg::OnHotShortcut(unsigned index) {
  if (index >= hotGames_.GetCount()) return;
  VFGame* game = tree_.FindGameByName(hotGames_.GetAt(index).name);
  if (!game) {
    ShowCountdownBox(MTS::_String("提示"), MTS::_String("该游戏不存在"));
    DisableShortcut(hotGames_.GetAt(index).widget);
    return;
  }
  CUIGameTree* grid = GetGameGrid();
  if (!grid) return;
  grid->SetCurrentNode(game);
  grid->Show();
}

// Keeps the newest entry first and one entry per address and port. With A, B, C in the list,
// entering C gives C, A, B. Returns false, with the list untouched, for a null server or one that
// has no game above it in the tree.
bool CLobbyClientDlg::AddRecentGame(VFServer* server) {
  if (!server) return false;
  auto* game = static_cast<VFGame*>(server->FindAncestor(VFGame::StaticClassName(), false));
  if (!game) return false;
  for (unsigned i = 0; i < recentToSave_.GetCount(); ++i) {
    const VFGameShortCut& old = recentToSave_.GetAt(i);
    if (old.address == server->GetAddress() && old.port == server->GetPort()) {
      recentToSave_.RemoveAt(i);
      break;
    }
  }
  VFGameShortCut entry;
  entry.category = static_cast<std::uint32_t>(game->GetCategory());
  entry.type = static_cast<std::uint32_t>(game->GetType());
  entry.name = game->GetName();
  entry.address = server->GetAddress();
  entry.port = server->GetPort();
  recentToSave_.InsertAt(0, entry);
  return true;
}

void CLobbyClientDlg::SaveRecentGames() {
  // Without a list read earlier, recentToSave_ lacks the file's old entries, and saving would
  // replace them.
  if (!recentRead_) return;
  VField::VFFileVarBase* loaded = nullptr;
  MTS::_String header;
  if (!lobby::LoadPresentDataFile(kRecentFile, &loaded, &header) || !loaded) {
    delete loaded;
    return;
  }
  const std::unique_ptr<VField::VFFileVarBase> root(loaded);
  // Both checks come before DeleteElements, so a file of another shape or an unregistered record
  // type leaves everything as it was.
  if (!VField::VFListT::IsList(root->GetType()) || !VField::FindTypeByName(MTS::_String(kShortcutType))) return;
  VField::VFListT::VarList& list = *VField::VFListT::ListOf(root->GetValueAt(nullptr));
  VField::VFListT::DeleteElements(list);
  // Records are named by position, 最近0 to 最近3. With six entries in memory, the first four are
  // written and the two oldest are left out.
  for (unsigned j = 0; j < recentToSave_.GetCount() && j < kSavedRecent; ++j) {
    const VFGameShortCut& entry = recentToSave_.GetAt(j);
    auto* record = new VField::VFVarBase();
    record->Init(MTS::_String::Format("最近%u", j), MTS::_String(kShortcutType), false, nullptr);
    SetMember(record, "Category", entry.category);
    SetMember(record, "Type", entry.type);
    SetMember(record, "Name", entry.name);
    SetMember(record, "IP", entry.address);
    SetMember(record, "Port", entry.port);
    // The widget a record names lives in this run only; the file always says 0.
    SetMember(record, "Wnd", std::uint32_t{0});
    list.Add(VField::VFListT::KeyFor(list, record), record);
  }
  // Written beside the file and moved over it: a failed write leaves the old list.
  VField::SaveVarFile(MTS::_String(kRecentFile), root.get(), &header);
}
