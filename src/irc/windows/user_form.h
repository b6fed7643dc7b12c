#pragma once
// The query window's behaviour: the private conversation with one nick.
#include <memory>

#include "irc/windows/chat_form.h"
#include "irc/windows/whois_panel.h"

class TUserForm : public TChatForm {
 public:
  explicit TUserForm(TLinkContext& link);

  // The who-is panel. Its waiter holds it weakly: a window closed while a
  // request runs leaves the waiter nothing to fill, and it gives up.
  TWhoisPanel& WhoisPanel() { return *whois_; }
  const TWhoisPanel& WhoisPanel() const { return *whois_; }
  std::weak_ptr<TWhoisPanel> WhoisPanelRef() const { return whois_; }

 protected:
  bool AutoLogWanted() const override;
  void LineArrived(bool active, bool highlighted) override;
  std::string PrepareText(const std::string& text) override;

 private:
  std::shared_ptr<TWhoisPanel> whois_ = std::make_shared<TWhoisPanel>();
};
