#pragma once
// What the engine asks of the desktop besides its windows: modal boxes.
// The Qt front end installs its own; until then (and in tests) the boxes are
// only recorded, so a test can see that one would have opened.
#include <string>
#include <vector>

class TUIServices {
 public:
  virtual ~TUIServices() = default;
  // A modal error box; returns when the user closed it.
  virtual void ErrorBox(const std::string& text) = 0;
};

class TRecordingUIServices : public TUIServices {
 public:
  void ErrorBox(const std::string& text) override { errorBoxes.push_back(text); }
  std::vector<std::string> errorBoxes;
};

// Never null.
TUIServices& UIServices();
// nullptr puts the recorder back.
void SetUIServices(TUIServices* services);
// The recorder in use while no front end is installed.
TRecordingUIServices& RecordedUIServices();
