/*
 * Swaps the process's name resolver for one that sleeps, then answers 127.0.0.1. delay and
 * answered are process-wide and shared by every instance; answered is never reset, so counts add
 * up across instances. The destructor passes nullptr to clear the resolver set here.
 */
#include "support/slow_name_server.h"

#include <chrono>
#include <thread>

#include "net/name_lookup.h"
#include "platform/event_loop.h"

namespace {

std::atomic<int> delay{0};
std::atomic<int> answered{0};

TNameAnswer SlowLoopback(const std::string&) {
  std::this_thread::sleep_for(std::chrono::milliseconds(delay.load()));
  TNameAnswer answer;
  answer.addresses.push_back(*NumericAddress("127.0.0.1"));
  ++answered;
  return answer;
}

}  // namespace

SlowNameServer::SlowNameServer(int delayMs) {
  delay = delayMs;
  SetNameResolver(&SlowLoopback);
}

SlowNameServer::~SlowNameServer() { SetNameResolver(nullptr); }

int SlowNameServer::Answered() { return answered.load(); }

bool SlowNameServer::WaitForAnswers(int count, int timeoutMs) {
  if (!platform::RunLoopUntil([count] { return answered.load() >= count; }, timeoutMs)) return false;
  // The worker hands its answer to the loop just after counting it.
  platform::RunLoopUntil([] { return false; }, 200);
  return true;
}
