#pragma once
// The DCC chat window's behaviour: a private conversation over a direct
// connection, in a chat window like a query's. Lines end with CR LF and carry
// the same formatting codes as IRC messages. The offering end listens, the
// accepting end connects; typed commands (a leading "/") still go to the
// server link the chat was negotiated on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dcc/chat_line_splitter.h"
#include "dcc/dcc_window.h"
#include "irc/protocol/link_context.h"
#include "irc/windows/chat_form.h"
#include "net/sockets.h"

class TIRCServerLink;

// The chat's view of its server link. The link may be closed while the chat
// goes on: the chat then keeps the nick and network it last saw, and its
// commands go nowhere.
class TDccLinkContext : public TLinkContext {
 public:
  explicit TDccLinkContext(TIRCServerLink& link);
  TIRCServerLink* Link() const;
  const std::string& CurrentNick() const override;
  const std::string& NetworkName() const override;
  bool Connected() const override;
  bool SendLine(const std::string& text) override;
  bool RunCommand(const std::string& target, const std::string& line) override;
  void Post(std::unique_ptr<TIRCEvent> event) override;
  // The chat speaks for the server link it was offered on.
  const void* Identity() const override { return link_; }

 private:
  TIRCServerLink* link_;
  std::weak_ptr<int> alive_;
  mutable std::string nick_, network_;
};

// Made before the chat form's bases, which keep a reference to it.
struct TDccLinkHolder {
  explicit TDccLinkHolder(TIRCServerLink& link) : context_(link) {}
  TDccLinkContext context_;
};

class TDCCChatForm : private TDccLinkHolder, public TChatForm, public TDccWindow {
 public:
  explicit TDCCChatForm(TIRCServerLink& link);
  ~TDCCChatForm() override;

  // The offering end: a free port, announced in the text.
  bool Listen();
  // The accepting end: the offer's address (decimal text) and its port, as
  // the offer's reader checked it.
  void Connect(const std::string& address, std::uint16_t port);

  const std::string& AddressText() const { return addressText_; }
  void SetAddressText(const std::string& text);
  std::string BuildCaption() const override;
  // The listening port, once listening.
  const std::string& Port() const { return socket_.Port; }
  bool IsConnected() const { return connected_; }
  // Shown while not connected: "In attesa di connessione...",
  // "Disconnesso!" or "Errore: ...".
  const std::string& WaitingText() const { return waitingText_; }
  // The view shows or hides the input line with the connection.
  std::function<void()> OnConnectionChanged;

  TLinkContext* GetLink() override;
  // Commands go to the server link; other text to the peer.
  void SendText(const std::string& text) override;

 protected:
  bool AutoLogWanted() const override;
  void LineArrived(bool active, bool highlighted) override;
  void Closed() override;

 private:
  void DataAvailable();
  void ShowLine(const std::string& nick, const std::string& line);
  void SetConnected(bool connected, const std::string& waiting);

  TSockets socket_;
  TChatLineSplitter lines_;  // each chat keeps its own half line
  std::string addressText_;
  std::string waitingText_ = "In attesa di connessione...";
  bool connected_ = false;
};
