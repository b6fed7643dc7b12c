/*
 * Implements the conversation window shared by channel and query windows. Every shown line enters
 * through AddLine, which raises the news level when the window is not being watched, stores the
 * line through the overridable AddToView, and logs it. Typed text passes through PrepareText,
 * which a subclass may extend, before the typed-text handler gets it with the window's target. A
 * log pause reported during a line is held and shown as an error line right after that line.
 */
#include "irc/windows/chat_form.h"

#include <cstdlib>

#include "config/names.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/link_context.h"
#include "text/message_categories.h"
#include "text/text_effects.h"

TChatForm::TChatForm(TLinkContext& link) : link_(link) {
  // Told in the middle of writing a line: the window says it once that line
  // is done.
  log_.OnPaused = [this](const std::string& why) { logPausedWhy_ = why; };
}

TChatForm::~TChatForm() = default;

void TChatForm::AddLine(int category, const std::string& text) {
  // Only the highlight category marks a line as highlighted; it raises the news level to 3 instead
  // of 1.
  const bool highlighted = category == mcHighlight;
  if (IsActive() && !IsMinimized()) {
    LineArrived(true, highlighted);
  } else {
    SetNewsLevel(highlighted ? 3 : 1);
    LineArrived(false, highlighted);
  }
  // Cleared before AddToView so a subclass that stores nothing leaves it null and the log falls
  // back to category and text.
  lastStored_ = nullptr;
  AddToView(category, text);
  if (IsLogging()) {
    if (lastStored_) log_.Log(*lastStored_);
    else log_.Log(category, text);
  }
  // The reason is taken out and cleared before the recursive AddLine, so the error line itself
  // does not report the pause again.
  if (!logPausedWhy_.empty()) {
    const std::string why = std::move(logPausedWhy_);
    logPausedWhy_.clear();
    AddLine(mcError, irc_texts::Text(irc_texts::etLogPaused, {log_.File().FileName(), why}));
  }
}

void TChatForm::AddToView(int category, const std::string& text) { lastStored_ = &view_.AddLine(category, text); }

void TChatForm::SetTarget(const std::string& name) {
  target_ = name;
  if (OnCaptionChanged) OnCaptionChanged();
  // The log is named after the new target, network and identity before the auto-log setting is
  // applied to it.
  log_.SetWindowName(name, link_.NetworkName(), link_.Identity());
  log_.ApplySettings(AutoLogWanted());
}

void TChatForm::SetSubtitle(const std::string& text) {
  subtitle_ = text;
  if (OnCaptionChanged) OnCaptionChanged();
}

std::string TChatForm::BuildCaption() const {
  const std::string network = link_.CaptionNetwork();
  // With target "#chan", network "net" and subtitle "topic", the caption is "#chan (net) - topic";
  // an empty network drops the parenthesis.
  return target_ + (network.empty() ? "" : " (" + network + ")") + " - " + subtitle_;
}

namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix) {
  std::size_t n = std::char_traits<char>::length(prefix);
  // Only the text's prefix is uppercased, so "/me hi" matches the prefix "/ME ".
  return text.size() >= n && IRCUpperCase(text.substr(0, n)) == prefix;
}

}  // namespace

std::string TChatForm::PrepareText(const std::string& text) {
  // "/ME waves" becomes a CTCP ACTION message, the text wrapped in \x01 bytes.
  if (StartsWithNoCase(text, "/ME ")) return "\x01" "ACTION " + text.substr(4) + "\x01";
  if (StartsWithNoCase(text, "/CLEAR")) {
    view_.Clear();
    return {};
  }
  if (StartsWithNoCase(text, "/LUME ")) {
    std::string rest = Trim(text.substr(6));
    int effect = 0;
    // A leading digit counts as an effect only when a space and at least one more character
    // follow: "3 hi" gives effect 3 on "hi".
    if (rest.size() >= 3 && rest[1] == ' ' && rest[0] >= '0' && rest[0] <= '9') {
      effect = rest[0] - '0';
      rest = rest.substr(2);
    }
    // No digit, or 0, picks an effect from 1 to 7 at random.
    if (effect < 1 || effect > 9) effect = 1 + std::rand() % 7;
    return ApplyTextEffect(effect, rest);
  }
  return text;
}

void TChatForm::SetHandlers(TypedTextHandler typed, CloseHandler closing) {
  onTypedText_ = std::move(typed);
  onClose_ = std::move(closing);
}

void TChatForm::SendText(const std::string& text) {
  if (!onTypedText_) return;
  std::string prepared = PrepareText(text);
  // An empty preparation, as after /CLEAR, sends nothing.
  if (!prepared.empty()) onTypedText_(*this, target_, prepared);
}

void TChatForm::Close() {
  const bool keepTarget = CloseAction();
  if (!onClose_) return;
  auto handler = onClose_;       // a copy: the handler frees this window and with it the original
  handler(*this, keepTarget);    // nothing may follow
}

void ApplyLogSettingsToOpenWindows() {
  for (TIRCFormBase* form : AllIRCForms())
    if (auto* chat = dynamic_cast<TChatForm*>(form)) chat->ApplyLogSettings();
}

TCompletionWords TChatForm::CompletionWords() const {
  TCompletionWords words = link_.CompletionWords();
  // A query window adds its partner's name to the nicks.
  if (!target_.empty()) words.nicks.push_back(target_);
  return words;
}
