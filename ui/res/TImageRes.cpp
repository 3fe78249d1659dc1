/*
 * Caches images by name under a lock: GetImage looks a name up, loads the file on a miss and hands
 * the result to Insert.
 */
#include "ui/res/TImageRes.h"

#include "ui/core/UiLog.h"

CTImage* CTImageRes::Find(const MTS::_String& name) {
  std::lock_guard<std::mutex> guard(lock_);
  auto it = images_.find(name);
  return it == images_.end() ? nullptr : it->second.get();
}

CTImage* CTImageRes::GetImage(const MTS::_String& name) {
  if (name.IsEmpty()) return nullptr;
  if (CTImage* cached = Find(name)) return cached;
  // The lock is not held while loading, so two threads may load the same name; Insert then gives
  // both the image stored first.
  auto image = std::make_unique<CTImage>();
  image->Load(name.GetString());
  if (image->IsNull()) {
    ui::LogOnce(std::string("image:") + name.ToLower().GetString(), "界面图片 %s 读取失败, 不画这张图",
                name.GetString());
    return nullptr;
  }
  return Insert(name, std::move(image));
}

CTImage* CTImageRes::Insert(const MTS::_String& name, std::unique_ptr<CTImage> image) {
  std::lock_guard<std::mutex> guard(lock_);
  auto [it, inserted] = images_.try_emplace(name, std::move(image));
  return it->second.get();
}

void CTImageRes::Clear() {
  std::lock_guard<std::mutex> guard(lock_);
  // Destroys the images, so pointers handed out earlier end here.
  images_.clear();
}

std::size_t CTImageRes::Size() {
  std::lock_guard<std::mutex> guard(lock_);
  return images_.size();
}
