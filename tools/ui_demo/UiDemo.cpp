#include "UiDemo.h"

#include <chrono>
#include <cstdio>

#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFTypeManager.h"
#include "platform/app/DialogTemplate.h"
#include "platform/kernel/MessageBox.h"
#include "ui/controls/UIMoveText.h"
#include "ui/controls/UIPage.h"
#include "ui/controls/UIProgress.h"
#include "ui/res/ResMgr.h"
#include "ui/util/ProgramStrings.h"
#include "ui/util/Utilities.h"

namespace uidemo {

namespace {

const auto kStart = std::chrono::steady_clock::now();

}  // namespace

void RegisterTemplate() {
  platform::app::DialogTemplate t;
  t.style = WS_POPUP | DS_SETFONT;
  t.cx = 400;
  t.cy = 300;
  t.fontFace = "宋体";
  t.pointSize = 9;
  platform::app::DialogTemplates::Register(kTemplateId, t);
}

bool LoadInstallation() {
  ui::InstallProgramStrings();
  CResMgr::GetInstance().LoadFont(MTS::_String("UIFont.ini"));
  VField::VFTypeManager::GetInstance();
  // The root configuration variable holds the UI scripts while the program runs; the
  // type system's list of loaded files keeps it (and gives it back on a second load), so
  // no pointer of its own outlives a reset of the type system.
  VField::VFFileVarBase* scripts = nullptr;
  if (!VField::LoadDataFile(MTS::_String("UIConfig.ini"), &scripts)) {
    MessageBoxA(nullptr, "UI资源配置文件UIConfig.ini不存在或格式错误,请检查是否游戏正确安装", "文件错误", MB_OK);
    return false;
  }
  return true;
}

BOOL DemoDialog::OnInitDialog() {
  CVarDialog::OnInitDialog();
  LoadScript(MTS::_String("界面演示"));
  return TRUE;
}

void DemoDialog::StartAnimations(float now) {
  CUIWnd* root = mgr_.GetRoot();
  if (!root) return;
  if (auto* progress = dynamic_cast<CUIProgress*>(root->FindByName(MTS::_String("进度")))) progress->Start(now);
  if (auto* news = dynamic_cast<CUIMoveText*>(root->FindByName(MTS::_String("公告")))) news->Start(now);
}

void DemoDialog::SetStatus(const char* text) {
  last_ = text;
  if (auto* status = dynamic_cast<CUIStatic*>(mgr_.GetRoot() ? mgr_.GetRoot()->FindByName(MTS::_String("状态")) : nullptr))
    status->SetText(MTS::_String(text));
}

LRESULT DemoDialog::OnUICommand(int id, CUIWnd* source) {
  if (id >= 0 && id <= 3) return CVarDialog::OnUICommand(id, source);
  char text[128];
  if (id == kShowTip) {
    const RECT r = source->GetAbsRect();
    POINT at{(r.left + r.right) / 2, r.top + 4};
    ClientToScreen(&at);
    // A tip of the other kind: a balloon shown at a point, hiding itself after a while.
    if (!balloon_.GetSafeHwnd()) {
      balloon_.Create(this, TRUE, FALSE);
      balloon_.SetHideDelay(4000);
      if (GetDlgFont()) balloon_.SetFont(GetDlgFont()->GetHFont());
    }
    balloon_.Show(CString("这是一个气泡提示,\n几秒后会自己消失。"), &at);
    SetStatus("显示了一个气泡提示");
    return 0;
  }
  if (id == kPages) {
    if (auto* pages = dynamic_cast<CUIPage*>(source)) {
      std::snprintf(text, sizeof text, "第 %d 页, 共 %d 页", pages->GetCurPage() + 1, pages->GetTotalPage());
      if (auto* label = dynamic_cast<CUIStatic*>(mgr_.GetRoot()->FindByName(MTS::_String("页码"))))
        label->SetText(MTS::_String(text));
      SetStatus(text);
    }
    return 0;
  }
  if (id == kSiteLink) OpenURLInBrowser("https://www.example.com/");
  std::snprintf(text, sizeof text, "点击了「%s」(命令号 %d)", source ? source->GetName().GetString() : "", id);
  SetStatus(text);
  return 0;
}

void DemoDialog::OnCancel() {
  DestroyWindow();
  if (onClosed) onClosed();
}

Ticker::Ticker() {
  thread_ = std::thread([this] {
    while (!stop_.load()) {
      CResMgr::GetInstance().GetUpdateManager().Tick(Now());
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  });
}

Ticker::~Ticker() {
  stop_.store(true);
  thread_.join();
}

float Ticker::Now() {
  // Never 0: an animation takes a tick time of 0 for "not ticked yet".
  return 1.0f + std::chrono::duration<float>(std::chrono::steady_clock::now() - kStart).count();
}

}  // namespace uidemo
