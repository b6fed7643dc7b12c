#pragma once
// The gate every automatic CTCP reply of a link passes: other users can ask
// many questions in a short time to get the client thrown off the server for
// flooding. Two switches of the user (no replies; replies to PING only) and
// a count of recent requests decide whether a reply may go now.
#include <cstdint>
#include <vector>

class TCtcpFloodGate {
 public:
  // Answers whether the reply may be sent, and counts the request when the
  // switches let it through. `nowSeconds`: UTC seconds since 1970.
  bool Allow(bool isPing, std::int64_t nowSeconds);
  // The connection ended: the count starts again.
  void Clear() { requests_.clear(); }
  std::size_t Counted() const { return requests_.size(); }

 private:
  // Times of the requests counted since the window opened, oldest first.
  std::vector<std::int64_t> requests_;
};
