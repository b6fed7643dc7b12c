#pragma once
// The provider's message of the day ("Due parole da Orb..."): a few
// seconds after a connection's own message of the day, the text named by
// the web settings is fetched from the provider's base address. An error
// page (the server's HTML instead of the text) or a failed download shows
// nothing; one attempt only.
#include <functional>
#include <string>

#include "platform/platform_timer.h"
#include "web/http_get.h"

class TProviderMotd {
 public:
  static constexpr int kDelayMs = 5000;
  // A shown message closes by itself this long after it arrived.
  static constexpr int kLifetimeMs = 60000;

  explicit TProviderMotd(THTTPGet::TLimits limits = {});

  // Arms the delay; the download starts when it runs out.
  void Start();
  // The message arrived: its text, as UTF-8.
  std::function<void(const std::string& text)> OnReady;
  // Nothing to show (no address, a failure, an error page): the window
  // that waits for the message may go.
  std::function<void()> OnGone;

  // Whether a downloaded text is an error page rather than a message.
  static bool IsErrorPage(const std::string& text);
  // The downloaded bytes as text: UTF-8 when they are, else Windows-1252;
  // carriage returns dropped.
  static std::string MessageText(const std::string& bytes);

 private:
  void Fetch();
  void Gone();

  THTTPGet download_;
  platform::PlatformTimer delay_;
};
