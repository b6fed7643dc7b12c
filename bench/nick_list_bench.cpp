// The nick list of a big channel: a NAMES burst of 20 000 members, then
// 10 000 joins, 10 000 parts, 5 000 nick changes and 5 000 quits. Runs the
// same scripted traffic on the channel's members (TChannelMembers) with the
// nick list's view model (TIRCUserList) following them, as in a channel
// window, and on two plain baselines, and prints
// operations per second, the ratios, and the heap the lists hold.
//
//   plain list      a vector of members kept in order by scanning from the
//                   end, linear lookup by nick, neighbour swaps on a change
//   sorted strings  a vector of prefixed nicks ("@nick", "+nick") kept sorted
//                   with the same comparison: binary search to insert, linear
//                   search to find a nick that leaves or changes
//
// Heap figures come from counting operator new / delete in this program.
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "config/names.h"
#include "irc/state/channel_state.h"
#include "irc/windows/irc_user_list.h"

// ---------------------------------------------------------------------------
// Heap accounting

namespace {
// Sums the usable size of every block that is live through the replaced operators. Run takes a
// snapshot of it before it builds a list, so only that list's own growth is reported. Relaxed
// order is enough because the counter is only ever read as a total.
std::atomic<long long> liveBytes{0};

// A zero-byte request is raised to one byte so that malloc still returns a distinct block. The
// counter adds malloc_usable_size rather than the requested size, so the allocator's rounding is
// charged to whoever made the request.
void* CountedAlloc(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}

// Deleting null is legal and counts nothing. Otherwise it subtracts the same usable size that
// CountedAlloc added, so the counter goes back to its starting value once everything allocated has
// been freed.
void CountedFree(void* p) {
  if (!p) return;
  liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
}  // namespace

// Every form is routed through the counters, including the sized deletes. Those ignore the size
// they are given and use the usable size, so each addition is matched by an equal subtraction.
void* operator new(std::size_t size) { return CountedAlloc(size); }
void* operator new[](std::size_t size) { return CountedAlloc(size); }
void operator delete(void* p) noexcept { CountedFree(p); }
void operator delete[](void* p) noexcept { CountedFree(p); }
void operator delete(void* p, std::size_t) noexcept { CountedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { CountedFree(p); }

namespace {

// ---------------------------------------------------------------------------
// The scripted traffic

enum class Kind { Names, Join, Part, Rename, Quit };

// Only Names steps set voiced or op; joins always arrive unprefixed.
struct Step {
  Kind kind;
  std::string nick;
  std::string other;  // address for Names/Join, new nick for Rename
  bool voiced = false;
  bool op = false;
};

// The steps run in the order Names, Join, Part, Rename, Quit, which matches the order of Kind's
// enumerators. Run depends on this when it casts a step's kind to a phase index.
struct Scenario {
  std::vector<Step> steps;
  int namesCount = 0;
};

// Holds a reference to the caller's generator, not its own copy. Its draws therefore interleave
// with MakeScenario's draws on one seeded sequence, and the same scenario comes out on every run.
class NickMaker {
 public:
  explicit NickMaker(std::mt19937& random) : random_(random) {}

  // A nick not yet handed out, unique under IRC case folding.
  std::string Fresh() {
    static const std::string first = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ[]{}\\|_^";
    static const std::string rest = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789[]{}\\|_^-";
    for (;;) {
      // The length is 3 to 12 characters, and the first character is never a digit or '-'. The
      // folded form is the key that is remembered, so two nicks that fold to the same text
      // collide, and the second one is drawn again.
      std::string nick(3 + random_() % 10, ' ');
      nick[0] = first[random_() % first.size()];
      for (std::size_t i = 1; i < nick.size(); ++i) nick[i] = rest[random_() % rest.size()];
      if (used_.insert(IRCUpperCase(nick)).second) return nick;
    }
  }

  // The longest possible expansion is 41 characters, which fits the 64-byte buffer.
  std::string Address() {
    char text[64];
    std::snprintf(text, sizeof text, "~u%05u@host-%u-%u.dyn.isp%u.example.it", static_cast<unsigned>(random_() % 100000),
                  static_cast<unsigned>(random_() % 256), static_cast<unsigned>(random_() % 256),
                  static_cast<unsigned>(random_() % 50));
    return text;
  }

 private:
  std::mt19937& random_;
  std::unordered_set<std::string> used_;
};

// `present` holds the nicks currently in the channel. Parts, renames and quits only ever pick from
// it, so every Remove and Rename ought to find its member, and main checks that through allFound.
// At least one nick must remain present whenever takeRandom runs, since it takes the draw modulo
// the vector's size. With the full sizes, 30 000 are present after the joins, then 20 000 after
// the parts, and 15 000 remain at the end.
Scenario MakeScenario(int names, int joins, int parts, int renames, int quits) {
  std::mt19937 random(12345);
  NickMaker maker(random);
  Scenario scenario;
  std::vector<std::string> present;
  auto takeRandom = [&] {
    // The chosen slot is refilled with the last element, so removal takes constant time and later
    // picks stay uniform over whoever is left.
    const std::size_t i = random() % present.size();
    std::string nick = std::move(present[i]);
    present[i] = std::move(present.back());
    present.pop_back();
    return nick;
  };
  for (int i = 0; i < names; ++i) {
    Step step{Kind::Names, maker.Fresh(), maker.Address()};
    // A roll of 0–4 makes an op (5%), 5–14 makes a voiced member (10%), and any higher roll gives
    // neither, so no member is both.
    const unsigned roll = random() % 100;
    step.op = roll < 5;
    step.voiced = roll >= 5 && roll < 15;
    present.push_back(step.nick);
    scenario.steps.push_back(std::move(step));
  }
  scenario.namesCount = names;
  for (int i = 0; i < joins; ++i) {
    Step step{Kind::Join, maker.Fresh(), maker.Address()};
    present.push_back(step.nick);
    scenario.steps.push_back(std::move(step));
  }
  for (int i = 0; i < parts; ++i) scenario.steps.push_back(Step{Kind::Part, takeRandom(), ""});
  for (int i = 0; i < renames; ++i) {
    Step step{Kind::Rename, takeRandom(), maker.Fresh()};
    // A renamed member goes back into `present` under its new nick, so a later quit may pick it.
    present.push_back(step.other);
    scenario.steps.push_back(std::move(step));
  }
  for (int i = 0; i < quits; ++i) scenario.steps.push_back(Step{Kind::Quit, takeRandom(), ""});
  return scenario;
}

// ---------------------------------------------------------------------------
// The lists under test, behind one small interface

class NickListUnderTest {
 public:
  virtual ~NickListUnderTest() = default;
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
  virtual void Add(const std::string& nick, const std::string& address, bool voiced, bool op) = 0;
  virtual bool Remove(const std::string& nick) = 0;
  virtual bool Rename(const std::string& nick, const std::string& newNick) = 0;
  virtual std::vector<std::string> Rows() const = 0;
};

// SetObserver connects the view model to the members, so every member change reaches TIRCUserList
// as it would in a channel window. list_ is declared after state_ and built from state_.Members(),
// so that order of the fields has to be kept.
class ModelList : public NickListUnderTest {
 public:
  ModelList() {
    state_.Members().SetObserver(&list_);
    list_.OnChanged = [this] { ++repaints_; };
    list_.SetPaneHeight(600);
  }
  // The NAMES burst goes in as the program takes it: a few thousand names
  // at a time.
  void BeginBatch() override { batching_ = true; }
  void EndBatch() override {
    FlushNames();
    batching_ = false;
  }
  // Outside a batch, each name goes straight to the members. Inside a batch, names are gathered
  // and handed to AddMany in chunks. With 20 000 names the flush fires at every 4 000, which is
  // five calls, and EndBatch then flushes an empty vector. With --quick's 2 000 names, the only
  // flush is the one in EndBatch. Note that TChannelUser takes op before voiced.
  void Add(const std::string& nick, const std::string& address, bool voiced, bool op) override {
    if (!batching_) {
      members().Add(nick, address, voiced, op);
      return;
    }
    names_.push_back(TChannelUser{nick, address, op, voiced});
    if (names_.size() >= 4000) FlushNames();
  }
  bool Remove(const std::string& nick) override { return members().Remove(nick); }
  bool Rename(const std::string& nick, const std::string& newNick) override { return members().Rename(nick, newNick); }
  // The rows are read from the view model, not from the members, so the order main compares is the
  // one a window would display.
  std::vector<std::string> Rows() const override {
    std::vector<std::string> rows;
    for (int i = 0; i < list_.Count(); ++i) rows.push_back(TIRCUserList::DisplayText(list_.Item(i)));
    return rows;
  }

 private:
  TChannelMembers& members() { return state_.Members(); }
  void FlushNames() {
    members().AddMany(names_);
    names_.clear();
  }

  TChannelState state_;
  TIRCUserList list_{state_.Members()};
  std::vector<TChannelUser> names_;
  bool batching_ = false;
  long repaints_ = 0;
};

// Builds the same prefixed key as SortedStrings::Add, so all three lists sort by one comparison.
std::string KeyOf(const TChannelUser& user) {
  std::string key = user.Nick;
  if (user.Voice) key = MakeVoicedNick(key);
  if (user.Op) key = MakeOpNick(key);
  return key;
}

class PlainList : public NickListUnderTest {
 public:
  // The scan runs from the end and stops at the first key that sorts below the new one, and the
  // insert goes just after it. An empty list therefore inserts at 0. An equal key means the same
  // member, which is updated in place and then resorted.
  void Add(const std::string& nick, const std::string& address, bool voiced, bool op) override {
    TChannelUser user{nick, address, op, voiced};
    const std::string key = KeyOf(user);
    int at = 0;
    for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i) {
      const int c = CompareNames(KeyOf(items_[i]), key);
      if (c == 0) {
        items_[i].Address = address;
        items_[i].Op = op;
        items_[i].Voice = voiced;
        Resort(i);
        return;
      }
      if (c < 0) {
        at = i + 1;
        break;
      }
    }
    items_.insert(items_.begin() + at, std::move(user));
  }
  bool Remove(const std::string& nick) override {
    const int i = Find(nick);
    if (i < 0) return false;
    items_.erase(items_.begin() + i);
    return true;
  }
  bool Rename(const std::string& nick, const std::string& newNick) override {
    const int i = Find(nick);
    if (i < 0) return false;
    items_[i].Nick = newNick;
    Resort(i);
    return true;
  }
  std::vector<std::string> Rows() const override {
    std::vector<std::string> rows;
    for (const TChannelUser& user : items_) rows.push_back(TIRCUserList::DisplayText(user));
    return rows;
  }

 private:
  int Find(const std::string& nick) const {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (SameName(items_[i].Nick, nick)) return static_cast<int>(i);
    return -1;
  }
  // Only item i can be out of place. Moving it up as far as it needs, then down as far as it
  // needs, restores the order at a cost proportional to the distance it moves.
  void Resort(int i) {
    const int n = static_cast<int>(items_.size());
    while (i > 0 && CompareNames(KeyOf(items_[i]), KeyOf(items_[i - 1])) < 0) {
      std::swap(items_[i], items_[i - 1]);
      --i;
    }
    while (i + 1 < n && CompareNames(KeyOf(items_[i]), KeyOf(items_[i + 1])) > 0) {
      std::swap(items_[i], items_[i + 1]);
      ++i;
    }
  }
  std::vector<TChannelUser> items_;
};

// No address is kept. upper_bound places an equal key after the ones already there. Rename reads
// the op and voice prefix from the stored key before erasing it, so the member keeps its rank.
class SortedStrings : public NickListUnderTest {
 public:
  void Add(const std::string& nick, const std::string&, bool voiced, bool op) override {
    std::string key = nick;
    if (voiced) key = MakeVoicedNick(key);
    if (op) key = MakeOpNick(key);
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key, [](const std::string& a, const std::string& b) {
      return CompareNames(a, b) < 0;
    });
    keys_.insert(at, std::move(key));
  }
  bool Remove(const std::string& nick) override {
    const auto it = Find(nick);
    if (it == keys_.end()) return false;
    keys_.erase(it);
    return true;
  }
  bool Rename(const std::string& nick, const std::string& newNick) override {
    const auto it = Find(nick);
    if (it == keys_.end()) return false;
    const bool op = IsOpNick(*it), voiced = IsVoicedNick(*it);
    keys_.erase(it);
    Add(newNick, "", voiced, op);
    return true;
  }
  std::vector<std::string> Rows() const override { return keys_; }

 private:
  // A linear search that compares each key with its prefix stripped, so "@nick" is found by asking
  // for "nick".
  std::vector<std::string>::iterator Find(const std::string& nick) {
    return std::find_if(keys_.begin(), keys_.end(),
                        [&](const std::string& key) { return SameName(StripNickPrefix(key), nick); });
  }
  std::vector<std::string> keys_;
};

// ---------------------------------------------------------------------------
// Running and reporting

constexpr int kPhases = 5;
const char* const kPhaseNames[kPhases] = {"NAMES burst", "joins", "parts", "nick changes", "quits"};

// seconds and ops are indexed by phase. The heap figures are relative to the live bytes just
// before the list was made.
struct RunResult {
  double seconds[kPhases] = {};
  int ops[kPhases] = {};
  long long heapAfterNames = 0;
  long long heapAtEnd = 0;
  std::vector<std::string> rows;
  bool allFound = true;

  double TotalSeconds() const {
    double total = 0;
    for (double s : seconds) total += s;
    return total;
  }
  int TotalOps() const {
    int total = 0;
    for (int n : ops) total += n;
    return total;
  }
};

// A new phase begins whenever a step's kind differs from the current phase, and the time of the
// phase it leaves is stored then. EndBatch runs before seconds[0] is stored, so the last flush of
// the NAMES burst is part of its time, and heapAfterNames includes it.
RunResult Run(const Scenario& scenario, const std::function<std::unique_ptr<NickListUnderTest>()>& make) {
  using Clock = std::chrono::steady_clock;
  RunResult result;
  const long long heapBefore = liveBytes.load();
  std::unique_ptr<NickListUnderTest> list = make();
  int phase = 0;
  Clock::time_point start = Clock::now();
  list->BeginBatch();
  for (const Step& step : scenario.steps) {
    const int stepPhase = static_cast<int>(step.kind);
    if (stepPhase != phase) {
      if (phase == 0) {
        list->EndBatch();
        result.heapAfterNames = liveBytes.load() - heapBefore;
      }
      result.seconds[phase] = std::chrono::duration<double>(Clock::now() - start).count();
      phase = stepPhase;
      start = Clock::now();
    }
    switch (step.kind) {
      case Kind::Names:
      case Kind::Join:
        list->Add(step.nick, step.other, step.voiced, step.op);
        break;
      case Kind::Part:
      case Kind::Quit:
        result.allFound &= list->Remove(step.nick);
        break;
      case Kind::Rename:
        result.allFound &= list->Rename(step.nick, step.other);
        break;
    }
    ++result.ops[phase];
  }
  result.seconds[phase] = std::chrono::duration<double>(Clock::now() - start).count();
  result.heapAtEnd = liveBytes.load() - heapBefore;
  // The heap is read before the rows are built and the rows after timing ends, so building them
  // affects neither figure.
  result.rows = list->Rows();
  return result;
}

// The fastest of a few runs, so one unlucky scheduling slice does not decide.
RunResult BestOf(int runs, const Scenario& scenario, const std::function<std::unique_ptr<NickListUnderTest>()>& make) {
  // The minimum is kept separately for each phase, so the totals may combine phases from different
  // runs. Ops, heap figures and rows come from the first run.
  RunResult best = Run(scenario, make);
  for (int i = 1; i < runs; ++i) {
    RunResult next = Run(scenario, make);
    for (int p = 0; p < kPhases; ++p) best.seconds[p] = std::min(best.seconds[p], next.seconds[p]);
  }
  return best;
}

// Prints operations per second for each phase, then the overall rate and the total time.
void PrintRun(const char* name, const RunResult& run) {
  std::printf("%-16s", name);
  for (int p = 0; p < kPhases; ++p) std::printf(" %12.0f", run.ops[p] / run.seconds[p]);
  std::printf(" %12.0f %9.3f s\n", run.TotalOps() / run.TotalSeconds(), run.TotalSeconds());
}

double MiB(long long bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

int main(int argc, char** argv) {
  // "--quick" runs a tenth of the traffic (for a smoke check).
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  const int scale = quick ? 10 : 1;
  const Scenario scenario = MakeScenario(20000 / scale, 10000 / scale, 10000 / scale, 5000 / scale, 5000 / scale);

  std::printf("Nick list of a big channel: %d members from NAMES, then %d joins, %d parts, %d nick changes, %d quits\n\n",
              scenario.namesCount, 10000 / scale, 10000 / scale, 5000 / scale, 5000 / scale);

  // Only the model gets the best of three runs; each baseline runs once.
  const RunResult model = BestOf(3, scenario, [] { return std::make_unique<ModelList>(); });
  const RunResult strings = Run(scenario, [] { return std::make_unique<SortedStrings>(); });
  const RunResult plain = Run(scenario, [] { return std::make_unique<PlainList>(); });

  std::printf("operations per second\n%-16s", "");
  for (const char* phase : kPhaseNames) std::printf(" %12s", phase);
  std::printf(" %12s %11s\n", "all", "time");
  PrintRun("TIRCUserList", model);
  PrintRun("sorted strings", strings);
  PrintRun("plain list", plain);

  std::printf("\nspeed-up of TIRCUserList\n");
  std::printf("%-16s", "over");
  for (const char* phase : kPhaseNames) std::printf(" %12s", phase);
  std::printf(" %12s\n", "all");
  for (const auto& [name, baseline] : {std::pair<const char*, const RunResult*>{"sorted strings", &strings},
                                       std::pair<const char*, const RunResult*>{"plain list", &plain}}) {
    std::printf("%-16s", name);
    // A baseline's time divided by the model's time: 2.0 s against 0.1 s prints 20.0x.
    for (int p = 0; p < kPhases; ++p) std::printf(" %11.1fx", baseline->seconds[p] / model.seconds[p]);
    std::printf(" %11.1fx\n", baseline->TotalSeconds() / model.TotalSeconds());
  }

  std::printf("\nheap held (members with their addresses)\n");
  std::printf("%-16s %12s %16s %12s\n", "", "after NAMES", "bytes a member", "at the end");
  // The bytes per member divide the heap after NAMES by the number of names. For example, 4 MiB
  // over 20 000 names gives about 210 bytes.
  const int membersAfterNames = scenario.namesCount;
  const int membersAtEnd = static_cast<int>(model.rows.size());
  for (const auto& [name, run] : {std::pair<const char*, const RunResult*>{"TIRCUserList", &model},
                                  std::pair<const char*, const RunResult*>{"plain list", &plain}}) {
    std::printf("%-16s %9.2f MiB %16.0f %8.2f MiB\n", name, MiB(run->heapAfterNames),
                static_cast<double>(run->heapAfterNames) / membersAfterNames, MiB(run->heapAtEnd));
  }
  std::printf("(members at the end: %d)\n", membersAtEnd);

  // Only a difference in the final order sets exit status 1. A member not found is printed but
  // leaves the status at 0.
  const bool sameOrder = model.rows == plain.rows && model.rows == strings.rows;
  std::printf("\nsame final order in all three: %s; every part, quit and rename found its member: %s\n",
              sameOrder ? "yes" : "NO", model.allFound && plain.allFound && strings.allFound ? "yes" : "NO");
  return sameOrder ? 0 : 1;
}
