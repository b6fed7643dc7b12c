#pragma once
// The send window's behaviour: one file offered to one user. It listens on
// a free port, waits for the receiver, then sends the file block by block,
// each block only once the receiver has acknowledged everything before it,
// and closes when the whole file is acknowledged. Once the receiver is
// there, the sending runs on the transfer's own thread. Like the receive
// window it belongs to no server link.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dcc/dcc_window.h"
#include "dcc/transfer_loops.h"
#include "net/sockets.h"
#include "platform/platform_timer.h"

class TTransferThread;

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
  std::uint64_t Sent() const { return counts_.bytes; }
  std::uint64_t Acknowledged() const { return counts_.acknowledged; }
  std::size_t BlockSize() const { return blockSize_; }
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
  // How often the view hears of progress while the transfer runs.
  static constexpr int kRefreshMs = 100;
  // The largest file whose every count fits the 32-bit acknowledgements.
  static constexpr std::uint64_t kLargestFile = 0xFFFFFFFFull;

 protected:
  void Closed() override;

 private:
  void TryToListen();
  void SessionAvailable();
  void Ended(TTransferEnd end);
  void Interrupted();
  void Changed();

  std::string fileName_, nick_;
  std::uint64_t size_ = 0;
  std::uint64_t sentAtLastTick_ = 0;
  std::uint64_t sentAtLastRefresh_ = 0;
  std::size_t blockSize_;
  TTransferCounts counts_;
  bool connected_ = false;
  bool complete_ = false;
  bool minimized_ = false;
  bool figuresShown_ = false;
  bool busy_ = false;
  std::string waitingText_ = "In attesa di connessione...";
  std::string speedText_, timeText_;
  int fd_ = -1;
  TSockets socket_;
  std::unique_ptr<TTransferThread> transfer_;
  platform::PlatformTimer speedTimer_;
  platform::PlatformTimer refreshTimer_;
};
