#pragma once
// The send window's behaviour: one file offered to one user. It listens on
// a free port, waits for the receiver, then sends the file block by block,
// each block only once the receiver has acknowledged everything before it,
// and closes when the whole file is acknowledged. Like the receive window it
// belongs to no server link.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "dcc/dcc_window.h"
#include "net/sockets.h"
#include "platform/platform_timer.h"

class TDCCSendForm : public TDccWindow {
 public:
  // The block size is the PacketSize setting of now.
  TDCCSendForm();
  ~TDCCSendForm() override;

  // Takes the file to send and measures it. A file that cannot be read, or
  // is too large for the protocol's 32-bit counts, shows its error box and
  // answers false (the offer must not be sent). Listens once file and nick
  // are both known.
  bool SetFile(const std::string& path);
  void SetNick(const std::string& nick);

  const std::string& FileName() const { return fileName_; }
  const std::string& Nick() const { return nick_; }
  std::uint64_t Size() const { return size_; }
  std::uint64_t Sent() const { return sent_; }
  std::uint64_t Acknowledged() const { return acknowledged_; }
  std::size_t BlockSize() const { return buffer_.size(); }
  bool Listening() const { return socket_.ListeningSocket() >= 0; }
  bool Connected() const { return connected_; }
  // The listening port, once listening.
  const std::string& Port() const { return socket_.Port; }

  int Progress() const;
  std::string Caption() const;
  // "In attesa di connessione...", "Connesso!" or "Trasferimento
  // interrotto!!", shown until the speed timer's first figures.
  const std::string& WaitingText() const { return waitingText_; }
  bool WaitingShown() const { return !figuresShown_; }
  const std::string& SpeedText() const { return speedText_; }
  const std::string& TimeText() const { return timeText_; }
  bool FiguresShown() const { return figuresShown_; }
  bool Busy() const { return busy_; }
  bool Complete() const { return complete_; }

  void SetMinimized(bool minimized);
  void SpeedTick();

  std::function<void()> OnChanged;

  static constexpr int kSpeedIntervalMs = 2500;
  // The largest file whose every count fits the 32-bit acknowledgements.
  static constexpr std::uint64_t kLargestFile = 0xFFFFFFFFull;

 protected:
  void Closed() override;

 private:
  void TryToListen();
  void SessionAvailable();
  void AcknowledgementArrived();
  void PeerClosed();
  void SendBlock();
  void Interrupted();
  void Changed();

  std::string fileName_, nick_;
  std::uint64_t size_ = 0;
  std::uint64_t sent_ = 0;
  std::uint64_t acknowledged_ = 0;
  std::uint64_t sentAtLastTick_ = 0;
  std::vector<char> buffer_;
  std::string ackBytes_;  // an acknowledgement that came in pieces
  bool connected_ = false;
  bool complete_ = false;
  bool minimized_ = false;
  bool figuresShown_ = false;
  bool busy_ = false;
  std::string waitingText_ = "In attesa di connessione...";
  std::string speedText_, timeText_;
  int fd_ = -1;
  TSockets socket_;
  platform::PlatformTimer speedTimer_;
};
