// Pages off the network through the rich-text guard and, when it lets them
// pass, into a real QTextDocument laid out at a banner's width (offscreen):
// nothing the guard passes may crash or hang Qt's layout, and a flattened
// page is valid UTF-8 within its bound.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "encoding/utf8.h"
#include "fuzz_check.h"
#include "web/rich_text_guard.h"

namespace {

QGuiApplication& App() {
  static int argc = 1;
  static char name[] = "rich_text_fuzz";
  static char* argv[] = {name, nullptr};
  static std::unique_ptr<QGuiApplication> app = [] {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return std::make_unique<QGuiApplication>(argc, argv);
  }();
  return *app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  App();
  const std::string page(reinterpret_cast<const char*>(data), size);
  // Small bounds, so that inputs of a few kilobytes reach them.
  const TRichTextLimits limits{16, 3, 8, 200, 4096};
  const TGuardedPage guarded = GuardRichText(page, limits);
  if (!guarded.rich) {
    FUZZ_CHECK(guarded.html.empty() && !guarded.why.empty());
    FUZZ_CHECK(utf8::IsValid(guarded.text) && guarded.text.size() <= limits.maxBytes);
    return 0;
  }
  FUZZ_CHECK(guarded.html == page);
  QTextDocument document;
  document.setHtml(QString::fromUtf8(utf8::FromBytes(guarded.html)));
  document.setTextWidth(600);
  FUZZ_CHECK(document.size().width() >= 0);
  FUZZ_CHECK(!document.toPlainText().isNull());
  return 0;
}
