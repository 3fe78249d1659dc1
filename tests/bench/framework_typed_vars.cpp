// Loading a UI script of about 1 MB and resolving 100,000 paths in it, against RapidJSON's
// DOM parse of a structurally equivalent JSON text and the same lookups in that DOM, in
// the same run. BM_LoadRatio reports our load time divided by RapidJSON's as "ratio".

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/TypeFile.h"
#include "framework/VFTextReader.h"
#include "framework/VFTypeManager.h"
#include "framework/VFVarBase.h"
#include "framework/VFVarRef.h"

namespace {

// 100 windows of 50 controls give 5,000 controls; the lookups pick their targets from these same
// two ranges, so each path names a control that was generated.
constexpr int kWindows = 100;
constexpr int kControls = 50;
constexpr int kLookups = 100000;

struct Script {
  std::string data;  // the data language
  std::string json;  // the same tree as JSON
  // Entry i here and entry i of jsonPaths name the same value: one as a single path string, the
  // other already split into member names.
  std::vector<std::string> paths;
  std::vector<std::vector<std::string>> jsonPaths;
};

// A UI script: windows (lists) of controls (records with a text, two points, a colour
// and an image name).
const Script& TheScript() {
  // Built once, on the first call, and shared by the benchmarks, so the cost of generating the
  // texts stays out of their loops when they fetch the script before entering them.
  static const Script script = [] {
    Script s;
    // Count states how many children follow and comes from the same constant as the loop below;
    // the JSON has no such member.
    s.data = "UIRes = [VFListType]\n{\n\tCount = " + std::to_string(kWindows) + "\n";
    s.json = "{\"UIRes\":{";
    for (int w = 0; w < kWindows; ++w) {
      const std::string window = "窗口" + std::to_string(w);
      s.data += "\t" + window + " = [VFListType]\n\t{\n\t\tCount = " + std::to_string(kControls) + "\n";
      s.json += (w ? ",\"" : "\"") + window + "\":{";
      for (int c = 0; c < kControls; ++c) {
        const std::string control = "Ctl" + std::to_string(c);
        // A running number over the whole tree, so texts and image names differ between controls:
        // window 2, control 3 gives 2 * 50 + 3 = 103.
        const std::string n = std::to_string(w * kControls + c);
        s.data += "\t\t" + control + " = [BenchControl]\n\t\t{\n\t\t\tText = \"按钮文字" + n +
                  "\"\n\t\t\tPos = \n\t\t\t{\n\t\t\t\tx = " + std::to_string(c * 10) + "\n\t\t\t\ty = " +
                  std::to_string(w) + "\n\t\t\t}\n\t\t\tSize = \n\t\t\t{\n\t\t\t\tx = 80\n\t\t\t\ty = 24\n\t\t\t}\n"
                  "\t\t\tColor = 16711680\n\t\t\tImage = \"Res/ui/btn" + n + ".png\"\n\t\t}\n";
        s.json += (c ? ",\"" : "\"") + control + "\":{\"Text\":\"按钮文字" + n + "\",\"Pos\":{\"x\":" +
                  std::to_string(c * 10) + ",\"y\":" + std::to_string(w) +
                  "},\"Size\":{\"x\":80,\"y\":24},\"Color\":16711680,\"Image\":\"Res/ui/btn" + n + ".png\"}";
      }
      s.data += "\t}\n";
      s.json += "}";
    }
    s.data += "}\n";
    s.json += "}}";
    const char* members[] = {"Pos.x", "Size.y", "Color"};
    for (int i = 0; i < kLookups; ++i) {
      // The multipliers scatter neighbouring lookups: i = 1 gives window 19 and control 29, with
      // Size.y as its member. The pair repeats after 100 values of i and the member after 3, so
      // the run cycles through 300 distinct paths. The LL matters for the control, where 99,999 *
      // 104,729 exceeds 32 bits.
      const int w = static_cast<int>((i * 7919LL) % kWindows);
      const int c = static_cast<int>((i * 104729LL) % kControls);
      const char* member = members[i % 3];
      s.paths.push_back("UIRes[窗口" + std::to_string(w) + "][Ctl" + std::to_string(c) + "]." + member);
      std::vector<std::string> steps = {"UIRes", "窗口" + std::to_string(w), "Ctl" + std::to_string(c)};
      // These branches must follow the order of members above, or the two sides would look up
      // different values.
      if (i % 3 == 0) {
        steps.insert(steps.end(), {"Pos", "x"});
      } else if (i % 3 == 1) {
        steps.insert(steps.end(), {"Size", "y"});
      } else {
        steps.push_back("Color");
      }
      s.jsonPaths.push_back(steps);
    }
    // Defined here because the script names BenchControl as the type of its controls; fetching the
    // text through TheScript guarantees the definition comes before any load.
    VField::CompileTypeDefinition(MTS::_String(
        "class BenchControl { VFStringType Text; VFVector2iType Pos; VFVector2iType Size; VFDWORDType Color;"
        " VFStringType Image; };"));
    return s;
  }();
  return script;
}

// The caller owns the result and deletes it. A failed read is only reported on stderr; the
// variable is returned all the same and the benchmark goes on.
VField::VFVarBase* LoadScript(const Script& script) {
  auto* variable = new VField::VFVarBase();
  VField::VFTextReader reader(MTS::_String(script.data.c_str(), static_cast<int>(script.data.size())), "\n");
  if (!variable->ReadText(reader, nullptr, false)) std::fprintf(stderr, "the script does not read\n");
  return variable;
}

void BM_LoadScript(benchmark::State& state) {
  const Script& script = TheScript();
  for (auto _ : state) {
    VField::VFVarBase* variable = LoadScript(script);
    benchmark::DoNotOptimize(variable);
    // Inside the timed loop, so this figure includes the teardown, as the RapidJSON one does when
    // its document leaves scope.
    delete variable;
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(script.data.size()));
}
BENCHMARK(BM_LoadScript)->Unit(benchmark::kMillisecond);

void BM_RapidJsonParse(benchmark::State& state) {
  const Script& script = TheScript();
  for (auto _ : state) {
    rapidjson::Document document;
    document.Parse(script.json.c_str(), script.json.size());
    benchmark::DoNotOptimize(document.IsObject());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(script.json.size()));
}
BENCHMARK(BM_RapidJsonParse)->Unit(benchmark::kMillisecond);

void BM_ResolvePaths(benchmark::State& state) {
  const Script& script = TheScript();
  // FindVarByPath receives no root, only a path starting at UIRes, so this variable has to stay
  // alive until the loop is over.
  VField::VFVarBase* variable = LoadScript(script);
  // Converted up front, so that the loop times the lookups and not the building of strings.
  std::vector<MTS::_String> paths;
  for (const std::string& path : script.paths) paths.emplace_back(path.c_str());
  for (auto _ : state) {
    int sum = 0;
    for (const MTS::_String& path : paths) {
      int value = 0;
      VField::FindVarByPath(path).GetValue(value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
  delete variable;
}
BENCHMARK(BM_ResolvePaths)->Unit(benchmark::kMillisecond);

void BM_RapidJsonLookups(benchmark::State& state) {
  const Script& script = TheScript();
  rapidjson::Document document;
  document.Parse(script.json.c_str(), script.json.size());
  for (auto _ : state) {
    int sum = 0;
    for (const std::vector<std::string>& steps : script.jsonPaths) {
      const rapidjson::Value* value = &document;
      for (const std::string& step : steps) {
        // StringRef wraps the step's characters without copying them, so no allocation for the key
        // is timed.
        auto member = value->FindMember(rapidjson::StringRef(step.c_str(), step.size()));
        // A missing member ends the walk with null, which the check below leaves out of the sum.
        if (member == value->MemberEnd()) {
          value = nullptr;
          break;
        }
        value = &member->value;
      }
      if (value && value->IsNumber()) sum += value->GetInt();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kLookups);
}
BENCHMARK(BM_RapidJsonLookups)->Unit(benchmark::kMillisecond);

// Both loads in each iteration, each timed without its teardown; "ratio" is ours over
// RapidJSON's (the aim is at most 5).
void BM_LoadRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const Script& script = TheScript();
  double ours = 0;
  double theirs = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    VField::VFVarBase* variable = LoadScript(script);
    const auto loaded = Clock::now();
    delete variable;
    // Constructed before parseStart and destroyed at the end of the iteration, after parsed was
    // taken, so neither falls into the measured span.
    rapidjson::Document document;
    const auto parseStart = Clock::now();
    document.Parse(script.json.c_str(), script.json.size());
    benchmark::DoNotOptimize(document.IsObject());
    const auto parsed = Clock::now();
    ours += std::chrono::duration<double>(loaded - start).count();
    theirs += std::chrono::duration<double>(parsed - parseStart).count();
  }
  // A quotient of the totals over all iterations, not a mean of ratios: 0.06 s against 0.02 s
  // reports 3. The benchmark's own time covers both loads and their teardowns, so only this
  // counter compares the two.
  state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
  state.counters["script_bytes"] = static_cast<double>(script.data.size());
}
BENCHMARK(BM_LoadRatio)->Unit(benchmark::kMillisecond);

}  // namespace
