#pragma once
// How the engine gets windows for its targets. The desktop installs a
// factory that also attaches a Qt view; without one (tests, benchmarks) the
// windows are behaviour only.
#include <memory>

class TChannelForm;
class TUserForm;
class TIRCCommChanUser;

class TWindowFactory {
 public:
  virtual ~TWindowFactory() = default;
  // Null when the window could not be made.
  virtual std::unique_ptr<TChannelForm> CreateChannelForm(TIRCCommChanUser& target);
  virtual std::unique_ptr<TUserForm> CreateUserForm(TIRCCommChanUser& target);
};

// Never null.
TWindowFactory& WindowFactory();
// nullptr puts back the factory of behaviour-only windows.
void SetWindowFactory(TWindowFactory* factory);
