/*
 * The factory is registered while it lives. Each chat form gets a TChatWindowView wrapped in a
 * TQtFormView.
 */
#include "ui/qt_window_factory.h"

#include "ui/chat_window_view.h"

TQtWindowFactory::TQtWindowFactory() { SetWindowFactory(this); }
TQtWindowFactory::~TQtWindowFactory() { SetWindowFactory(nullptr); }

std::unique_ptr<TFormView> TQtWindowFactory::CreateView(TChatForm& form) {
  return std::make_unique<TQtFormView>(new TChatWindowView(form));
}
