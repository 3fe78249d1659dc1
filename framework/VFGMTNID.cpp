/*
 * Serves administration requests, choosing the handler by the third payload byte. A say request
 * becomes a message for one object or for everybody; watch requests change the local watch list
 * and are passed on to target servers, whose ids are remembered for later requests without a
 * target. Variable requests are parsed here but run on the type system's thread, which sends the
 * reply. Watch, forward and variable requests are dropped unless remote administration is enabled.
 * The payload must lie in a VFRNetBuffer, because the source device is taken from it and
 * forwarding rewrites its text in place.
 */
#include "framework/VFGMTNID.h"

#include <cstring>
#include <vector>

#include "base/StringMulCode.h"
#include "framework/DataFile.h"
#include "framework/VFFileVarBase.h"
#include "framework/VFGSManager.h"
#include "framework/VFNetDispatcher.h"
#include "framework/VFNetRecords.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeBase.h"
#include "framework/VFVarRef.h"
#include "socket/VFPureDevice.h"

using VField::BoundedText;
using VField::GSGlobalID;
using VField::VFGSManager;
using VField::VFPureDevice;

namespace {

// Compared with payload[2] in OnReceive; other values are ignored there.
constexpr std::uint8_t kSubSay = 3;
constexpr std::uint8_t kSubWatch = 11;
constexpr std::uint8_t kSubForward = 12;
constexpr std::uint8_t kSubVariables = 13;
constexpr const char* kBadServerText = "错误的服务器ID!";

// The text after marker up to the next blank (or the end); empty when marker is absent.
// found receives whether the marker occurs.
MTS::_String OptionText(const MTS::_String& text, const char* marker, bool* found) {
  const int at = text.Find(marker);
  *found = at != 0;
  if (!at) return MTS::_String();
  // Skips the three characters of the marker. In "-d:4:77:2 hello" the marker is at 1, the text
  // starts at 4 and the blank is at 10, which gives the six characters "4:77:2".
  const int start = at + 3;
  const int blank = text.FindFrom(start, " ");
  const int end = blank ? blank : text.GetLength() + 1;
  return text.SubString(start, end - start);
}

GSGlobalID ParseTarget(const MTS::_String& option) {
  MTS::_StringMulCode parts(option, ":");
  GSGlobalID id;
  // The parts are taken in separate statements because each GetNext depends on the call before it.
  // "4:77:2" gives kind 4, id 77 and index 2.
  MTS::_String kind = parts.GetFirst();
  MTS::_String number = parts.GetNext();
  MTS::_String index = parts.GetNext();
  id.kind = static_cast<std::uint8_t>(kind.ToByte());
  id.id = number.ToInt64();
  std::uint16_t word = 0;
  MTS::AssignWord(word, index);
  id.index = word;
  return id;
}

// The rest of the text after the first blank at or after the 1-based position, trimmed.
MTS::_String RestAfterBlank(const MTS::_String& text, int position) {
  // Starting inside the last option is enough, since the search runs on to the blank that ends it.
  // Text that stops at the option gives an empty rest.
  const int blank = text.FindFrom(position, " ");
  if (!blank) return MTS::_String();
  return text.Trim(blank + 1);
}

void SendError(VFPureDevice* source) {
  if (!source) return;
  std::uint8_t packet[sizeof(VField::VFAdminErrorHead) + 32] = {};
  const VField::VFAdminErrorHead head{3, 12, {0, 0}};
  std::memcpy(packet, &head, sizeof head);
  const std::size_t n = std::strlen(kBadServerText);
  // Copies the terminating NUL along with the text.
  std::memcpy(packet + sizeof head, kBadServerText, n + 1);
  source->SendData(packet, static_cast<int>(n + 7), 0);
}

// Number and operation are echoed from the request. Status 0 reports a failure, 1 a value handed
// to its variable and 2 a saved file.
void SendStatus(VFPureDevice* source, std::uint16_t number, std::uint8_t operation, std::uint8_t status) {
  if (!source) return;
  std::uint8_t packet[sizeof(VField::VFVariableReplyHead) + 1];
  const VField::VFVariableReplyHead head{3, 14, number, operation};
  std::memcpy(packet, &head, sizeof head);
  packet[sizeof head] = status;
  source->SendData(packet, static_cast<int>(sizeof packet), 0);
}

void SendValue(VFPureDevice* source, std::uint16_t number, std::uint8_t operation, const MTS::_String& text) {
  if (!source) return;
  std::uint8_t packet[sizeof(VField::VFVariableReplyHead) + VField::kVariableTextMax + 3] = {};
  const VField::VFVariableReplyHead head{3, 14, number, operation};
  std::memcpy(packet, &head, sizeof head);
  int n = text.GetLength();
  // Longer values are cut to the room the packet has for text.
  if (n > VField::kVariableTextMax) n = VField::kVariableTextMax;
  std::memcpy(packet + sizeof head, text.GetString(), static_cast<std::size_t>(n));
  source->SendData(packet, n + 9, 0);
}

// Writes the filter (with its NUL and a zero byte) into the request's text and sends
// filter length + 9 bytes to the device.
void ForwardFilter(VFPureDevice* device, std::uint8_t* payload, const MTS::_String& filter) {
  if (!device) return;
  const int n = filter.GetLength();
  // The filter and its two zero bytes have to fit the network buffer; a longer filter is not
  // forwarded at all.
  if (VField::kAdminTextOffset + n + 2 > VField::VFRNetBuffer::kPayloadSize) return;
  // Overwrites the text of the received request, so the "-d:" option is gone from what the target
  // gets. Callers must have parsed the text before this point.
  std::memcpy(payload + VField::kAdminTextOffset, filter.GetString(), static_cast<std::size_t>(n));
  payload[VField::kAdminTextOffset + n] = 0;
  payload[VField::kAdminTextOffset + n + 1] = 0;
  device->SendData(payload, n + 9, 0);
}

// Sends the request to every remembered target; targets whose object is gone are forgotten.
void ForwardToRemembered(VFGSManager* manager, std::uint8_t* payload, int length, const MTS::_String& filter) {
  VFGSManager::IdTree& tree = manager->GetIdTree();
  const int n = filter.GetLength() + 9;
  // Never sends more than was received: a filter of 10 characters asks for 19 bytes, but a request
  // of 15 bytes goes out as 15.
  const int sendLength = n < length ? n : length;
  // The keys are collected first because the loop below removes entries, which must not happen to
  // a tree while it is being walked.
  std::vector<GSGlobalID> targets;
  for (auto* node = tree.First(); node; node = VFGSManager::IdTree::Next(node)) targets.push_back(node->key);
  for (const GSGlobalID& key : targets) {
    VField::GSObjectPure* object = manager->FindObject(key);
    if (!object) {
      tree.Remove(key);
    } else if (VFPureDevice* device = manager->GetObjectDevice(object)) {
      device->SendData(payload, sendLength, 0);
    }
  }
}

void Remember(VFGSManager* manager, const GSGlobalID& target) {
  // The id is both key and value, and a target already present is not inserted twice.
  if (!manager->GetIdTree().Find(target)) manager->GetIdTree().Insert(target, target);
}

// Carries one request to the type system's thread. The pointers are borrowed; the text is the
// request's own copy.
struct VariableRequest {
  VFGSManager* manager;
  VFPureDevice* source;
  std::uint8_t operation;
  std::uint16_t number;
  MTS::_String text;
};

void RunVariables(void* context) {
  auto& request = *static_cast<VariableRequest*>(context);
  switch (request.operation) {
    case 1: {
      // Reading uses the name only, so "a=5" reads the variable a and ignores the 5.
      const VFGMTNID::NameValue parts = VFGMTNID::SplitNameValue(request.text);
      VFVarRef ref = FindVarByPath(parts.name);
      VField::VFTypeBase* type = ref.IsEmpty() ? nullptr : ref.Var->GetType();
      void* value = ref.IsEmpty() ? nullptr : ref.GetValueAddr();
      // A path that finds nothing, a variable without a type and one without an address all answer
      // with status 0.
      if (!type || !value) {
        SendStatus(request.source, request.number, request.operation, 0);
        return;
      }
      MTS::_String text;
      type->ValueToText(value, text, 0);
      SendValue(request.source, request.number, request.operation, text);
      return;
    }
    case 2: {
      const VFGMTNID::NameValue parts = VFGMTNID::SplitNameValue(request.text);
      VFVarRef ref = FindVarByPath(parts.name);
      VField::VFTypeBase* type = ref.IsEmpty() ? nullptr : ref.Var->GetType();
      void* value = ref.IsEmpty() ? nullptr : ref.GetValueAddr();
      if (!type || !value) {
        SendStatus(request.source, request.number, request.operation, 0);
        return;
      }
      // The reader splits the value text at commas. A request without "=" arrives here with the
      // default value text.
      VField::VFTextReader reader(parts.value, ",");
      type->TextToValue(value, reader, true);
      SendStatus(request.source, request.number, request.operation, 1);
      return;
    }
    case 3: {
      const MTS::_String name = request.text.Trim(1);
      const std::uint8_t kind = request.manager->GetServerKind();
      // Each server kind may save under exactly one file name, compared after trimming; a
      // different name is refused before the root file is used.
      const bool accepted = (kind == 4 && name == "Config.Ini") || (kind == 1 && name == "ConfigLogin.Ini") ||
                            (kind == 3 && name == "ConfigLobby.Ini");
      VField::VFFileVarBase* root = request.manager->GetRootFile();
      if (!accepted || !root) {
        SendStatus(request.source, request.number, request.operation, 0);
        return;
      }
      const bool saved = SaveVarFile(name, root, &request.manager->GetHeaderText());
      SendStatus(request.source, request.number, request.operation, saved ? 2 : 0);
      return;
    }
    default:
      return;
  }
}

}  // namespace

VField::VFNCBase* VFGMTNID::CreateObject(std::uint16_t index) {
  // Index 1 stands for kCode here; other indexes are passed on unchanged.
  return AllocAt<VFGMTNID>(index == 1 ? kCode : index);
}

int VFGMTNID::OnReceive(VFNetDispatcher* dispatcher, std::uint8_t* payload, int length) {
  VFGSManager* manager = dispatcher ? dispatcher->GetOwner() : nullptr;
  // Three bytes are the least that hold the request's subtype in payload[2].
  if (!manager || !payload || length < 3) return 2;
  // May be null; the reply helpers then send nothing.
  VFPureDevice* source = VField::VFRNetBuffer::FromPayload(payload)->source;
  switch (payload[2]) {
    case kSubSay:
      Say(manager, source, payload, length);
      break;
    case kSubWatch:
      if (manager->IsRemoteAdminEnabled()) Watch(manager, source, payload, length);
      break;
    case kSubForward:
      if (manager->IsRemoteAdminEnabled()) {
        if (VFPureDevice* device = manager->GetForwardDevice()) device->SendData(payload, length, 0);
      }
      break;
    case kSubVariables:
      if (manager->IsRemoteAdminEnabled()) Variables(manager, source, payload, length);
      break;
    default:
      break;
  }
  return 2;
}

VFGMTNID::SayOptions VFGMTNID::ParseSayOptions(const MTS::_String& text) {
  SayOptions options;
  int skip = 0;
  bool found = false;
  const MTS::_String target = OptionText(text, "-d:", &found);
  if (found) {
    options.target = ParseTarget(target);
    // The count covers the option's text and its three-character marker, not the blank after it.
    skip = target.GetLength() + 3;
  }
  const MTS::_String number = OptionText(text, "-t:", &found);
  if (found) {
    options.number = number.ToUInt();
    skip += number.GetLength() + 3;
  }
  // In "-d:4:77:2 -t:5 hello" the options count 9 and 4, so the search starts at 13, inside
  // "-t:5", finds the blank at 15 and leaves "hello". This expects the options at the start,
  // before the message.
  options.message = skip != 0 ? RestAfterBlank(text, skip) : text.Trim(1);
  return options;
}

VFGMTNID::WatchOptions VFGMTNID::ParseWatchOptions(const MTS::_String& text) {
  WatchOptions options;
  bool found = false;
  const MTS::_String target = OptionText(text, "-d:", &found);
  if (found) {
    options.target = ParseTarget(target);
    // For "-d:4:77:2 abc" the search starts at 9, the last character of the option, and the filter
    // becomes "abc".
    options.filter = RestAfterBlank(text, target.GetLength() + 3);
  } else {
    options.filter = text.Trim(1);
  }
  return options;
}

VFGMTNID::NameValue VFGMTNID::SplitNameValue(const MTS::_String& text) {
  NameValue parts;
  const MTS::_String trimmed = text.Trim(1);
  // The first "=" divides, so a value may contain more of them. "a.b = 5" has it at 5 and gives
  // the name "a.b" and the value "5".
  const int at = trimmed.Find("=");
  if (!at) {
    parts.name = trimmed;
    return parts;
  }
  parts.name = trimmed.SubString(1, at - 1).Trim(1);
  parts.value = trimmed.Trim(at + 1);
  return parts;
}

void VFGMTNID::Say(VFGSManager* manager, VFPureDevice* source, std::uint8_t* payload, int length) {
  // The text ends at offset 813 at the latest, and never past what was received.
  const int end = length < VField::kSayTextEnd ? length : VField::kSayTextEnd;
  const MTS::_String text = BoundedText(payload, end, VField::kSayTextOffset);
  MTS::_StringMulCode words(text, " ");
  if (words.GetFirst() != "say") return;
  // Position 5 is the first one after "say" and its blank.
  const MTS::_String body = text.SubString(5, text.GetLength());
  SayOptions options = ParseSayOptions(body);
  // A message number of 0 sends the packet with an empty text.
  if (options.number == 0) options.message = MTS::_String();

  std::uint8_t packet[sizeof(VField::VFSayMessageHead) + VField::kWatchTextMax + 2] = {};
  int n = options.message.GetLength();
  // The text is cut to the packet's room before its length goes into the head.
  if (n > VField::kWatchTextMax) n = VField::kWatchTextMax;
  VField::VFSayMessageHead head{};
  head.code = 23;
  head.sub = 7;
  std::memset(head.sender, 0xFF, sizeof head.sender);
  head.senderKind = 0xFF;
  head.target = options.target;
  head.number = options.number;
  head.length = static_cast<std::uint32_t>(n);
  std::memcpy(packet, &head, sizeof head);
  std::memcpy(packet + sizeof head, options.message.GetString(), static_cast<std::size_t>(n));
  const int messageLength = n + 38;

  // Without a target the message goes to everybody. A target that is not found, or has no device,
  // gets nothing and no error is returned.
  if (options.target.IsNone()) {
    manager->Broadcast(packet, messageLength, 0);
    return;
  }
  if (VField::GSObjectPure* object = manager->FindObject(options.target)) {
    if (VFPureDevice* device = manager->GetObjectDevice(object)) device->SendData(packet, messageLength, 0);
  }
}

void VFGMTNID::Watch(VFGSManager* manager, VFPureDevice* source, std::uint8_t* payload, int length) {
  if (length < static_cast<int>(sizeof(VField::VFAdminRequest))) return;
  VField::VFAdminRequest request;
  // The fields are copied out, so they stay valid when ForwardFilter later rewrites the payload.
  std::memcpy(&request, payload, sizeof request);
  const std::uint8_t operation = request.operation;
  if (operation < 1 || operation > 5) return;
  const WatchOptions options = ParseWatchOptions(BoundedText(payload, length, VField::kAdminTextOffset));
  const bool targeted = !options.target.IsNone();
  VFPureDevice* targetDevice = nullptr;
  if (targeted) {
    VField::GSObjectPure* object = manager->FindObject(options.target);
    if (!object) {
      // A target that no longer resolves is also forgotten, so later requests without a target
      // skip it. The whole request ends here, before the local watch list is touched.
      manager->GetIdTree().Remove(options.target);
      SendError(source);
      return;
    }
    targetDevice = manager->GetObjectDevice(object);
  }
  const std::uint8_t ownKind = manager->GetServerKind();
  const std::uint16_t ownIndex = manager->GetServerIndex();
  switch (operation) {
    case 1:
      // The target is remembered only when it has a device to forward to; the watch is added
      // locally in either case.
      if (targeted && targetDevice) {
        ForwardFilter(targetDevice, payload, options.filter);
        Remember(manager, options.target);
      }
      manager->AddWatch(options.filter, request.number, request.code, request.replySubType, options.target,
                        source);
      break;
    case 2:
      if (targeted) ForwardFilter(targetDevice, payload, options.filter);
      // The local watch is removed even when the request was also passed to a target.
      manager->RemoveWatch(options.filter, source, request.number, ownKind, ownIndex);
      break;
    case 3:
      if (targeted) {
        ForwardFilter(targetDevice, payload, options.filter);
      } else {
        // Without a target the removal goes to every remembered server, then to the local list.
        ForwardToRemembered(manager, payload, length, options.filter);
      }
      manager->RemoveWatches(request.number);
      break;
    case 4:
    case 5:
      // With a target only that server is told to pause or resume, and the local state stays as it
      // is. Without one the remembered servers are told too, and locally operation 4 pauses and 5
      // resumes.
      if (targeted) {
        ForwardFilter(targetDevice, payload, options.filter);
        Remember(manager, options.target);
      } else {
        ForwardToRemembered(manager, payload, length, options.filter);
        manager->SetWatchingPaused(operation == 4);
      }
      break;
    default:
      break;
  }
}

void VFGMTNID::Variables(VFGSManager* manager, VFPureDevice* source, std::uint8_t* payload, int length) {
  if (length < static_cast<int>(sizeof(VField::VFAdminRequest))) return;
  VField::VFAdminRequest head;
  std::memcpy(&head, payload, sizeof head);
  if (head.operation < 1 || head.operation > 3) return;
  // The request lives in this stack frame, so RunVariables may use its address only until this
  // method returns.
  VariableRequest request{manager, source, head.operation, head.number,
                          BoundedText(payload, length, VField::kAdminTextOffset)};
  manager->RunOnTypeSystemThread(&RunVariables, &request);
}
