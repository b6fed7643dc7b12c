#pragma once
// What the main bar's behaviour asks of the main window and of the other
// top-level windows: taskbar flashing, arranging windows, minimising or
// ending the program, the web search of its search field, and a server
// window for each link that comes and goes.
class TIRCServerLink;

class TMainWindowPort {
 public:
  virtual ~TMainWindowPort() = default;
  // The taskbar entry starts (true) or stops flashing.
  virtual void FlashChanged(bool flashing) = 0;
  virtual void Cascade() = 0;
  virtual void Tile(bool vertically) = 0;
  virtual void ArrangeIcons() = 0;
  // The links were already asked to quit; the program ends.
  virtual void Exit() = 0;
  // Every window of the program goes to the taskbar.
  virtual void Minimize() = 0;
  // "CERCA": the web search for the text of the main bar's search field,
  // which only the window holds.
  virtual void WebSearch() = 0;
  // A new link wants its server window ...
  virtual void LinkCreated(TIRCServerLink& link) = 0;
  // ... which goes just before the link does.
  virtual void LinkClosing(TIRCServerLink& link) = 0;
  // The user turned to this connection (connected it from the connection
  // dialog): its server window comes to the front and takes the keyboard, so
  // that what the user types next goes to the server, not to whatever window
  // the dialog left active.
  virtual void ShowServerWindow(TIRCServerLink& link) = 0;
};
