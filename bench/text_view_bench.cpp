// Text view throughput: 200 000 formatted lines (one in ten with colour
// codes of its own) go into a view that keeps 1000 of them, and the visible
// page is laid out after every 1000, as a busy channel window would be
// repainted. The baseline only copies the same raw strings into a bounded
// list, so the ratio shows what colouring, parsing and layout cost on top.
// The heap is counted to give the memory of a full 1000-line view.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <deque>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "config/global_data.h"
#include "config/home.h"
#include "text/font_metrics.h"
#include "text/irc_view.h"
#include "text/message_categories.h"
#include "text/text_effects.h"

// ---- heap accounting -------------------------------------------------------

namespace {
std::atomic<long long> gLive{0};
std::atomic<long long> gPeak{0};

void* Allocate(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  long long live = gLive.fetch_add(static_cast<long long>(malloc_usable_size(p))) +
                   static_cast<long long>(malloc_usable_size(p));
  long long peak = gPeak.load();
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void Release(void* p) {
  if (!p) return;
  gLive.fetch_sub(static_cast<long long>(malloc_usable_size(p)));
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) { return Allocate(n); }
void* operator new[](std::size_t n) { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

// ---- the lines -------------------------------------------------------------

namespace {

constexpr int kLines = 200000;
constexpr int kLayoutEvery = 1000;
constexpr int kPaneWidth = 800;
constexpr int kPaneHeight = 600;

struct Sample {
  int category;
  std::string text;
};

// A pool of channel lines: messages, joins, actions; every tenth message
// text carries its own colours. Lengths vary from a few words to lines that
// wrap in an 800-pixel pane.
const std::vector<Sample>& Pool() {
  static const std::vector<Sample> pool = [] {
    std::vector<Sample> lines;
    const char* words[] = {"ciao", "a", "tutti", "come", "va", "oggi", "perch\xE9", "citt\xE0", "domani",
                           "partita", "stasera", "qualcuno", "ha", "visto", "il", "canale", "nuovo", "s\xEC"};
    TRandomPick fixed = [n = 0u](int bound) mutable { return static_cast<int>((n = n * 1103515245u + 12345u) >> 16) % bound; };
    for (int i = 0; i < 1000; ++i) {
      std::string text;
      int count = 3 + (i * 7) % 30;
      for (int w = 0; w < count; ++w) {
        if (w) text += ' ';
        text += words[(i * 5 + w * 3) % (sizeof words / sizeof *words)];
      }
      std::string nick = "utente" + std::to_string(i % 37);
      if (i % 10 == 0) text = WordColorsEffect(text, fixed);
      switch (i % 20) {
        case 3: lines.push_back({mcJoin, FormatMessage(mcJoin, {nick, "~u@host.example.org", "#murmel"})}); break;
        case 7: lines.push_back({mcAction, FormatMessage(mcAction, {nick, text})}); break;
        default: lines.push_back({mcMessage, FormatMessage(mcMessage, {nick, text})}); break;
      }
    }
    return lines;
  }();
  return pool;
}

std::map<std::string, double>& Rates() {
  static std::map<std::string, double> rates;
  return rates;
}

void BM_TextView(benchmark::State& state) {
  const std::vector<Sample>& pool = Pool();
  TFixedFontMetrics metrics(8, 16, 9);
  for (auto _ : state) {
    TIRCView view;
    view.SetMetrics(&metrics);
    view.SetPaneSize(kPaneWidth, kPaneHeight);
    for (int i = 0; i < kLines; ++i) {
      const Sample& s = pool[static_cast<std::size_t>(i) % pool.size()];
      view.AddLine(s.category, s.text);
      if ((i + 1) % kLayoutEvery == 0) {
        TViewPage page = view.Layout();
        benchmark::DoNotOptimize(page.lines.data());
      }
    }
  }
  state.counters["lines_per_s"] = benchmark::Counter(double(kLines) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

void BM_BaselineCopy(benchmark::State& state) {
  const std::vector<Sample>& pool = Pool();
  for (auto _ : state) {
    std::deque<std::string> lines;
    for (int i = 0; i < kLines; ++i) {
      if (lines.size() >= static_cast<std::size_t>(TIRCView::MaxLines())) lines.pop_back();
      lines.push_front(pool[static_cast<std::size_t>(i) % pool.size()].text);
      benchmark::DoNotOptimize(lines.front().data());
    }
  }
  state.counters["lines_per_s"] = benchmark::Counter(double(kLines) * double(state.iterations()),
                                                     benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TextView)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_BaselineCopy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto it = run.counters.find("lines_per_s");
      if (it != run.counters.end()) Rates()[run.run_name.function_name] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

// Heap held by a full view at a few settings of the lines kept, up to the
// 100 000 a user may choose, and the highest the heap went while the view
// was filled with twice that and kept full: the memory follows the setting,
// never the lines that went through. Beside it, a plain list of the same
// raw strings, and how long a search that finds nothing takes to read every
// line of the full view.
void ReportMemory() {
  const std::vector<Sample>& pool = Pool();
  TFixedFontMetrics metrics(8, 16, 9);
  const int chosen = TIRCView::MaxLines();
  for (int kept : {1000, TIRCView::kDefaultMaxNum, 100000}) {
    TIRCView::SetMaxLines(kept);
    long long before = gLive.load();
    gPeak.store(before);
    auto view = std::make_unique<TIRCView>();
    view->SetMetrics(&metrics);
    view->SetPaneSize(kPaneWidth, kPaneHeight);
    for (int i = 0; i < 2 * kept; ++i) {
      const Sample& s = pool[static_cast<std::size_t>(i * 7) % pool.size()];
      view->AddLine(s.category, s.text);
      if ((i + 1) % kLayoutEvery == 0) benchmark::DoNotOptimize(view->Layout().lines.data());
    }
    long long full = gLive.load() - before;
    long long peak = gPeak.load() - before;
    long long rawBytes = 0;
    for (int i = 0; i < view->Count(); ++i) rawBytes += static_cast<long long>(view->Line(i).Text().size());
    const auto searchStart = std::chrono::steady_clock::now();
    const TSearchResult result = view->Find("frase che nessuno ha scritto", false, true);
    const double searchMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - searchStart).count();
    // The search bar as the user types a text found nowhere: every
    // keystroke starts the search again and gets one slice before the
    // window answers again; the slowest keystroke is what the user feels.
    const std::string typed = "frase che nessuno ha scritto";
    double slowestKeyMs = 0;
    for (std::size_t n = 1; n <= typed.size(); ++n) {
      const auto keyStart = std::chrono::steady_clock::now();
      view->EndSearch();
      view->StartFind(typed.substr(0, n), false, true);
      benchmark::DoNotOptimize(view->FindMore(TIRCView::kSearchSliceLines));
      slowestKeyMs = std::max(slowestKeyMs, std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - keyStart).count());
    }
    view->EndSearch();
    const int count = view->Count();
    view.reset();

    long long beforeBaseline = gLive.load();
    std::deque<std::string> lines;
    for (int i = 0; i < kept; ++i) lines.push_front(pool[static_cast<std::size_t>(i * 7) % pool.size()].text);
    long long baseline = gLive.load() - beforeBaseline;
    // The same search over the raw strings: folded copies and a find.
    const auto rawStart = std::chrono::steady_clock::now();
    std::size_t rawHits = 0;
    std::string folded;
    for (const std::string& line : lines) {
      folded = line;
      for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      rawHits += folded.find("frase che nessuno ha scritto") != std::string::npos;
    }
    benchmark::DoNotOptimize(rawHits);
    const double rawMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - rawStart).count();
    std::printf("kept %d, %d lines added: %d held, %.1f KiB live (%.0f bytes a line; their text is %.1f KiB), "
                "peak %.1f KiB\n",
                kept, 2 * kept, count, full / 1024.0, double(full) / count, rawBytes / 1024.0, peak / 1024.0);
    std::printf("  baseline list of the same %d raw strings: %.1f KiB (view / baseline = %.2f); "
                "a search through all of them: %.1f ms (%s), the same over the raw strings %.1f ms "
                "(ratio %.2f)\n",
                kept, baseline / 1024.0, double(full) / double(baseline), searchMs,
                result == TSearchResult::NotFound ? "not found" : "found", rawMs, searchMs / std::max(rawMs, 1e-3));
    std::printf("  search bar, typing a text found nowhere: slowest keystroke %.2f ms (one slice of %d lines)\n",
                slowestKeyMs, TIRCView::kSearchSliceLines);
  }
  TIRCView::SetMaxLines(chosen);
}

}  // namespace

int main(int argc, char** argv) {
  // Category colours come from the settings; an empty home gives the defaults.
  std::string home = (std::filesystem::temp_directory_path() / "murmel-bench-XXXXXX").string();
  if (!mkdtemp(home.data())) return 1;
  SetHomeFolder(home);
  RecreateGlobalData();

  benchmark::Initialize(&argc, argv);
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  double view = Rates()["BM_TextView"];
  double baseline = Rates()["BM_BaselineCopy"];
  std::printf("\n%d lines (one in ten with colour codes of its own), page of %dx%d laid out every %d lines\n",
              kLines, kPaneWidth, kPaneHeight, kLayoutEvery);
  if (view > 0 && baseline > 0) {
    std::printf("text view: %.0f lines/s; baseline copying raw strings: %.0f lines/s (CPU time)\n", view, baseline);
    std::printf("ratio: the view takes %.1f times the baseline's time per line\n", baseline / view);
  }
  ReportMemory();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("process peak resident size: %.1f MiB\n", usage.ru_maxrss / 1024.0);

  std::error_code ec;
  std::filesystem::remove_all(home, ec);
  benchmark::Shutdown();
  return 0;
}
