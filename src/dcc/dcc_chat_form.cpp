/*
 * Runs a DCC chat window over a TSockets connection and a server link it holds weakly. The
 * constructor wires the socket callbacks into SetConnected and DataAvailable. Incoming bytes pass
 * through the line splitter to ShowLine and AddLine. Typed text goes to the peer, or as a command
 * through TDccLinkContext. Closed clears or empties the data, close and error callbacks before it
 * drops the connection.
 */
#include "dcc/dcc_chat_form.h"

#include "config/global_data.h"
#include "config/names.h"
#include "dcc/dcc_offer_text.h"
#include "dcc/dcc_texts.h"
#include "encoding/utf8.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/server_link.h"
#include "platform/beep.h"
#include "text/highlight.h"
#include "text/message_categories.h"
#include "text/positional_format.h"

TDccLinkContext::TDccLinkContext(TIRCServerLink& link)
    : link_(&link), alive_(link.AliveToken()), nick_(link.CurrentNick()), network_(link.NetworkName()) {}

// The pointer is used only while the link's alive token has not expired; after that every call
// sees nullptr and does nothing or answers false.
TIRCServerLink* TDccLinkContext::Link() const { return alive_.expired() ? nullptr : link_; }

const std::string& TDccLinkContext::CurrentNick() const {
  // The nick is refreshed on each call while the link lives, so once the link is gone the last
  // nick seen is returned.
  if (TIRCServerLink* link = Link()) nick_ = link->CurrentNick();
  return nick_;
}

const std::string& TDccLinkContext::NetworkName() const {
  if (TIRCServerLink* link = Link()) network_ = link->NetworkName();
  return network_;
}

bool TDccLinkContext::Connected() const {
  TIRCServerLink* link = Link();
  return link && link->Connected();
}

bool TDccLinkContext::SendLine(const std::string& text) {
  TIRCServerLink* link = Link();
  return link && link->SendLine(text);
}

bool TDccLinkContext::RunCommand(const std::string& target, const std::string& line) {
  TIRCServerLink* link = Link();
  return link && link->RunCommand(target, line);
}

void TDccLinkContext::Post(std::unique_ptr<TIRCEvent> event) {
  if (TIRCServerLink* link = Link()) link->Post(std::move(event));
}

// TDccLinkHolder is the first base, so context_ exists before TChatForm keeps a reference to it.
TDCCChatForm::TDCCChatForm(TIRCServerLink& link) : TDccLinkHolder(link), TChatForm(context_) {
  socket_.NoDelay = true;
  socket_.OnDataAvailable = [this](TSockets&, int) { DataAvailable(); };
  socket_.OnSessionAvailable = [this](TSockets&, int) {
    // Only the first incoming session is taken. Listening stops once one is accepted, and a failed
    // Accept leaves the listener up for another try.
    if (connected_) return;
    if (socket_.Accept() < 0) return;
    socket_.CancelListen();
    AddLine(mcNormal, FormatPositional(dcc_texts::kConnectedTo, {socket_.GetPeerAddress(socket_.ConnectedSocket())}));
    SetConnected(true, "");
  };
  socket_.OnSessionConnected = [this](TSockets&, int) {
    AddLine(mcNormal, dcc_texts::kConnected);
    SetConnected(true, "");
  };
  socket_.OnSessionClosed = [this](TSockets&, int) {
    socket_.Disconnect(false);
    SetConnected(false, dcc_texts::kDisconnected);
  };
  socket_.OnErrorOccurred = [this](TSockets&, int, int, const std::string& msg) {
    socket_.Disconnect(true);
    SetConnected(false, FormatPositional(dcc_texts::kError, {msg}));
  };
  // The window's close box ends the chat.
  SetHandlers({}, [this](TConversationWindow&, bool) { CloseWindow(); });
}

// DropView runs before Closed, and socket_ is still alive here, so Closed can unhook and
// disconnect it.
TDCCChatForm::~TDCCChatForm() {
  DropView();
  Closed();
}

bool TDCCChatForm::Listen() {
  if (!socket_.ListenOnFreePort()) {
    // With no free port the waiting text becomes kNoFreePort, and the caller sends no offer.
    SetConnected(false, dcc_texts::kNoFreePort);
    return false;
  }
  AddLine(mcNormal, FormatPositional(dcc_texts::kListening, {socket_.Port}));
  return true;
}

void TDCCChatForm::Connect(const std::string& address, std::uint16_t port) {
  // The address is the offer's decimal text as received; only the shown line converts it to dotted
  // form.
  socket_.IPAddr = address;
  socket_.Port = std::to_string(port);
  AddLine(mcNormal, FormatPositional(dcc_texts::kConnecting, {DottedDccAddress(DecodeDccAddress(address)), socket_.Port}));
  socket_.SConnect();
}

void TDCCChatForm::SetAddressText(const std::string& text) {
  addressText_ = text;
  if (OnCaptionChanged) OnCaptionChanged();
}

std::string TDCCChatForm::BuildCaption() const { return Target() + " - " + addressText_; }

TLinkContext* TDCCChatForm::GetLink() { return context_.Link(); }

void TDCCChatForm::SendText(const std::string& text) {
  const std::string prepared = PrepareText(text);
  if (prepared.empty()) return;
  // Commands reach the server link even while the peer is not connected. Plain text is dropped
  // until connected, and the own line is shown only after it was handed to the socket with CR LF.
  if (prepared[0] == '/') {
    context_.RunCommand(Target(), prepared);
    return;
  }
  if (!connected_) return;
  socket_.Text(prepared + "\r\n");
  ShowLine(context_.CurrentNick(), prepared);
}

void TDCCChatForm::DataAvailable() {
  // The splitter keeps a half line for the next read. Each complete line is decoded from UTF-8 and
  // shown in turn, and the loop stops once a shown line has made the window close.
  for (const std::string& line : lines_.Feed(socket_.ReadChunk())) {
    ShowLine(Target(), utf8::FromBytes(line));
    if (Closing()) return;
  }
}

void TDCCChatForm::ShowLine(const std::string& nick, const std::string& line) {
  int category = mcNormal;
  std::string text;
  // A line wrapped in \x01 is a CTCP request, and only ACTION followed by a space is shown, with
  // the command matched under IRC case rules. For example, \x01ACTION waves\x01 becomes an action
  // line with text "waves". A bare \x01ACTION\x01 and other requests are dropped.
  if (line.size() > 1 && line.front() == '\x01' && line.back() == '\x01') {
    const std::string ctcp = line.substr(1, line.size() - 2);
    if (ctcp.size() < 7 || IRCUpperCase(ctcp.substr(0, 7)) != "ACTION ") return;  // other requests mean nothing here
    category = mcAction;
    text = FormatPositional(dcc_texts::kChatAction, {nick, std::string_view(ctcp).substr(7)});
  } else {
    text = FormatPositional(dcc_texts::kChatLine, {nick, line});
  }
  // Highlighting is judged on the raw line, CTCP bytes included, and it overrides the action
  // category.
  if (IsHighlighted(line)) category = mcHighlight;
  AddLine(category, text);
}

void TDCCChatForm::SetConnected(bool connected, const std::string& waiting) {
  connected_ = connected;
  // Connecting leaves the waiting text as it was, because it is shown only while not connected.
  if (!connected) waitingText_ = waiting;
  if (OnConnectionChanged) OnConnectionChanged();
}

bool TDCCChatForm::AutoLogWanted() const { return GlobalData().Read(settings::AutoPrivateDCC); }

void TDCCChatForm::LineArrived(bool active, bool) {
  // Beeps only for a line that arrives while the window is inactive and the setting asks for it.
  if (!active && GlobalData().Read(settings::BeepOnDCCChatMessages)) platform::Beep();
}

// The error callback becomes an empty one instead of null, so the window gets no close or error
// text afterwards. Listening is cancelled as well, since no peer may ever have connected.
void TDCCChatForm::Closed() {
  socket_.OnDataAvailable = nullptr;
  socket_.OnSessionClosed = nullptr;
  socket_.OnErrorOccurred = [](TSockets&, int, int, const std::string&) {};
  socket_.CancelListen();
  socket_.Disconnect(false);
}
